// The pictures of the market and the post in group 0: the market window once per selected category
// (135-138, the chosen tab lit), the buy window (139), the sell window (132), the mailbox (130), the
// message reader (131) and the compose window (127). Every button, box and slot lies where the
// client puts its control (client/windows/market/market.h).
#include <string>

#include "canvas.h"
#include "datakit.h"
#include "interface_style.h"

namespace {

using datakit::Canvas;
using namespace datakit::style;

constexpr int kInterfaceGroup = 0;
// The market picture number is the first of four in a row: WriteMarketArt adds the category 0 to 3
// to it, so the pictures are 135 to 138.
constexpr int kMarketPicture = 135, kBuyPicture = 139, kSellPicture = 132, kMailboxPicture = 130,
              kReaderPicture = 131, kComposePicture = 127;
// Each tab's left and right x. Every tab is 47 wide with a 3-pixel gap, so tab 1 spans 149 to 196.
constexpr int kTabs[4][2] = {{99, 146}, {149, 196}, {199, 246}, {249, 296}};
// Indexed in the same order as kTabs and as the category number that Market receives.
const char* const kTabCaptions[4] = {"ARMS", "ARMOUR", "POTIONS", "GOODS"};

void Caption(Canvas& c, int x, int y, const std::string& text) { c.Text(x, y, text, 1, kGoldLight, kOutline); }

// Every window here starts from this background: planks over the whole area, a one-pixel outline,
// then a bevel one pixel inside it. The frame and bevel come after the planks so that the planks
// do not paint over them.
Canvas Body(int width, int height) {
    Canvas c(width, height);
    Planks(c, 0, height);
    c.Frame(0, 0, width, height, kOutline);
    c.Bevel(1, 1, width - 2, height - 2, kBronzeLight, kBronzeDark);
    return c;
}

// A 32 by 32 item slot, drawn as a sunken pane with its top-left corner at (x, y).
void Slot(Canvas& c, int x, int y) { Pane(c, x, x + 32, y, y + 32); }

// The chosen tab is lit gold; the others stay dark bronze.
Canvas Market(int selected) {
    Canvas c = Body(300, 240);
    Caption(c, 10, 12, "MARKET");
    for (int i = 0; i < 4; ++i) {
        const int left = kTabs[i][0], right = kTabs[i][1];
        if (i == selected) {
            c.Rect(left, 6, right - left, 22, kGoldLight, kGoldDeep);
            c.Bevel(left, 6, right - left, 22, {255, 250, 220}, kOutline);
            // Centres the caption in its tab. For a text width w, tab 0 starts it at 99 + (47 - w)
            // / 2, and integer division leaves any odd pixel on the right.
            c.Text(left + (right - left - Canvas::TextWidth(kTabCaptions[i], 1)) / 2, 13, kTabCaptions[i], 1, kOutline,
                   kGoldLight);
        } else {
            c.Rect(left, 6, right - left, 22, kBronzeDark, kOutline);
            c.Bevel(left, 6, right - left, 22, kBronzeLight, kOutline);
            c.Text(left + (right - left - Canvas::TextWidth(kTabCaptions[i], 1)) / 2, 13, kTabCaptions[i], 1,
                   kBronzeLight, kOutline);
        }
    }
    // The list pane fills the space between the tab row, which ends at y 28, and the buttons,
    // which start at y 216.
    Pane(c, 6, 292, 32, 212);
    ButtonFace(c, 5, 62, 216, 235, "CLOSE");
    ButtonFace(c, 130, 210, 216, 235, "REFRESH");
    ButtonFace(c, 210, 295, 216, 235, "SELL");
    return c;
}

Canvas Buy() {
    // The size is written as differences of screen coordinates, giving a 194 by 134 window.
    Canvas c = Body(417 - 223, 227 - 93);
    Slot(c, 8, 8);
    Caption(c, 52, 27, "COUNT");
    Pane(c, 95, 186, 23, 38);
    Pane(c, 9, 185, 42, 108);
    Caption(c, 58, 115, "GP");
    Pane(c, 88, 143, 111, 126);
    ButtonFace(c, 145, 187, 110, 128, "BUY");
    ButtonFace(c, 7, 53, 110, 128, "CLOSE");
    return c;
}

Canvas Sell() {
    // As with Buy, the size comes from screen coordinates: 210 by 180.
    Canvas c = Body(425 - 215, 270 - 90);
    Slot(c, 10, 10);
    Caption(c, 52, 13, "COUNT");
    Caption(c, 52, 29, "TAX GP");
    Caption(c, 52, 51, "PRICE");
    Pane(c, 110, 200, 46, 62);
    Pane(c, 10, 200, 70, 140);
    ButtonFace(c, 120, 200, 150, 170, "SELL");
    ButtonFace(c, 10, 90, 150, 170, "CLOSE");
    return c;
}

Canvas Mailbox() {
    Canvas c = Body(300, 240);
    Caption(c, 10, 12, "YOUR MAIL");
    Pane(c, 8, 292, 30, 208);
    ButtonFace(c, 8, 90, 214, 234, "CLOSE");
    ButtonFace(c, 210, 292, 214, 234, "WRITE");
    return c;
}

Canvas Reader() {
    Canvas c = Body(320, 240);
    Caption(c, 10, 12, "FROM");
    Caption(c, 10, 30, "SUBJECT");
    Pane(c, 8, 270, 46, 200);
    // Five slots run down the right-hand side, 36 apart, so each 32-pixel slot leaves a 4-pixel
    // gap. Their tops fall at 46, 82, 118, 154 and 190.
    for (int i = 0; i < 5; ++i) Slot(c, 278, 46 + 36 * i);
    ButtonFace(c, 8, 90, 210, 230, "CLOSE");
    ButtonFace(c, 150, 240, 210, 230, "REPLY");
    return c;
}

Canvas Compose() {
    Canvas c = Body(300, 240);
    Caption(c, 10, 12, "NEW LETTER");
    Caption(c, 8, 41, "TO");
    Pane(c, 51, 252, 37, 52);
    Caption(c, 8, 57, "ABOUT");
    Pane(c, 51, 252, 53, 68);
    Pane(c, 8, 250, 72, 210);
    // The same column of five slots as the reader's, here starting at y 37 and ending at 213.
    for (int i = 0; i < 5; ++i) Slot(c, 258, 37 + 36 * i);
    Caption(c, 68, 218, "POST");
    Pane(c, 117, 177, 213, 231);
    ButtonFace(c, 8, 60, 213, 231, "CLOSE");
    ButtonFace(c, 190, 250, 213, 231, "SEND");
    return c;
}

// Saves the four market pictures first, then the five others. It returns false at the first
// SavePicture that fails, with error left as SavePicture set it; pictures saved before that stay
// written.
bool WriteMarketArt(const datakit::DemoPaths& paths, std::string* error) {
    for (int category = 0; category < 4; ++category)
        if (!datakit::SavePicture(paths.installation, kInterfaceGroup, kMarketPicture + category, Market(category),
                                  "market window", error))
            return false;
    struct Entry {
        int number;
        const char* what;
        Canvas canvas;
    };
    // Every canvas in this table is drawn before any of them is saved.
    const Entry entries[] = {
        {kBuyPicture, "market buy window", Buy()},       {kSellPicture, "market sell window", Sell()},
        {kMailboxPicture, "mailbox", Mailbox()},         {kReaderPicture, "mail reader", Reader()},
        {kComposePicture, "mail compose window", Compose()},
    };
    for (const Entry& entry : entries)
        if (!datakit::SavePicture(paths.installation, kInterfaceGroup, entry.number, entry.canvas, entry.what, error))
            return false;
    return true;
}

}  // namespace

QUORIN_DEMO_WRITER(market_art, 24, &WriteMarketArt);
