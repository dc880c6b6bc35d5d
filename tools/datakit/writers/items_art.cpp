// The pictures of the belongings' windows in group 0: the equipment window that rises over the
// inventory page, the amount prompt, the bank vault, the merchant's shop in both layouts, the
// conversation, the item list, and the trade window with its acceptance mark. Every button and pane lies where the client puts its control
// (client/windows/items/items.h).
#include <string>

#include "canvas.h"
#include "datakit.h"
#include "interface_style.h"

namespace {

using datakit::Canvas;
using namespace datakit::style;

constexpr int kInterfaceGroup = 0;

void Caption(Canvas& c, int x, int y, const std::string& text) { c.Text(x, y, text, 1, kGoldLight, kOutline); }

// Planks in a bronze frame: the body of every window here.
Canvas Body(int width, int height) {
    Canvas c(width, height);
    Planks(c, 0, height);
    c.Frame(0, 0, width, height, kOutline);
    c.Bevel(1, 1, width - 2, height - 2, kBronzeLight, kBronzeDark);
    return c;
}

void Slot(Canvas& c, int x, int y, int size = 32) { Pane(c, x, x + size, y, y + size); }

// 185 x 280, transparent above the figure's shelf: the worn slots in three columns, the inspector at
// the top left, the description pane beside it.
Canvas EquipmentWindow() {
    Canvas c(544 - 359, 110 + 170);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) c.Put(x, y, datakit::Scale(kWood, 0.75 + 0.2 * datakit::Grain(x / 3, y, 17)));
    c.Frame(0, 0, c.width, c.height, kOutline);
    c.Bevel(1, 1, c.width - 2, c.height - 2, kBronzeLight, kBronzeDark);
    Caption(c, 48, 14, "WORN ITEMS");
    Slot(c, 7, 7);
    Pane(c, 8, 177, 42, 132);
    for (int i = 0; i < 10; ++i) Slot(c, 7 + static_cast<int>(34.5 * (i % 3)), 142 + static_cast<int>(34.5 * (i / 3)));
    ButtonFace(c, 40, 107, 245, 276, "CLOSE");
    return c;
}

Canvas AmountPrompt() {
    Canvas c = Body(385 - 254, 199 - 121);
    Caption(c, 10, 8, "HOW MANY?");
    Pane(c, 10, 121, 24, 40);
    ButtonFace(c, 10, 45, 46, 62, "1");
    ButtonFace(c, 50, 85, 46, 62, "ALL");
    ButtonFace(c, 90, 121, 46, 62, "OK");
    return c;
}

Canvas Bank() {
    Canvas c = Body(444 - 196, 253 - 68);
    SchoolSeal(c, kVaultSchool, 0, 0);
    Caption(c, 36, 10, "YOUR VAULT");
    Pane(c, 9, 169, 29, 176);
    Caption(c, 179, 36, "GOLD");
    Pane(c, 179, 236, 46, 62);
    Caption(c, 179, 74, "AMOUNT");
    Pane(c, 179, 236, 84, 100);
    ButtonFace(c, 179, 236, 133, 145, "TAKE");
    ButtonFace(c, 179, 236, 147, 159, "STORE");
    ButtonFace(c, 179, 236, 161, 173, "CLOSE");
    return c;
}

Canvas Shop(bool second) {
    Canvas c = Body(452 - 188, 263 - 57);
    Pane(c, 9, 256, 7, 179);
    ButtonFace(c, 11, 122, 185, 198, "DESCRIBE");
    ButtonFace(c, 127, 189, 185, 198, second ? "SELL" : "DEAL");
    ButtonFace(c, 194, 256, 185, 198, "CLOSE");
    return c;
}

Canvas Conversation() {
    Canvas c = Body(470 - 170, 280 - 40);
    Caption(c, 12, 14, "SPEAKING:");
    Pane(c, 10, 292, 40, 156);
    Pane(c, 10, 292, 160, 228);
    return c;
}

Canvas ItemList() {
    Canvas c = Body(385 - 254, 278 - 43);
    Caption(c, 10, 12, "ITEMS");
    Pane(c, 10, 121, 32, 207);
    ButtonFace(c, 8, 124, 212, 228, "CLOSE");
    return c;
}

// The trade window: the own offer on the left, the partner's on the right, the accept button between
// the two acceptance marks.
Canvas Trade() {
    Canvas c = Body(206 - 12, 323 - 197);
    Caption(c, 11, 8, "YOURS");
    Caption(c, 115, 8, "THEIRS");
    for (int i = 0; i < 4; ++i) {
        Slot(c, 11 + 44 * (i % 2), 25 + 38 * (i / 2));
        Slot(c, 115 + 44 * (i % 2), 25 + 38 * (i / 2));
    }
    ButtonFace(c, 78, 120, 104, 122, "OK");
    ButtonFace(c, 172, 190, 4, 18, "X");
    return c;
}

// The acceptance mark: a green band with a tick.
Canvas Acceptance() {
    Canvas c(73 - 8, 121 - 105);
    c.Rect(0, 0, c.width, c.height, {90, 200, 90}, {30, 110, 30});
    c.Frame(0, 0, c.width, c.height, kOutline);
    c.Text(6, 4, "AGREED", 1, {240, 255, 240}, kOutline);
    return c;
}

bool WriteItemsArt(const datakit::DemoPaths& paths, std::string* error) {
    struct Entry {
        int number;
        const char* what;
        Canvas canvas;
    };
    const Entry entries[] = {
        {212, "equipment window", EquipmentWindow()},
        {213, "amount prompt", AmountPrompt()},
        {kVaultPicture, "bank vault", Bank()},
        {208, "shop", Shop(false)},
        {209, "shop, second layout", Shop(true)},
        {211, "conversation", Conversation()},
        {141, "item list", ItemList()},
        {214, "trade window", Trade()},
        {190, "trade acceptance mark", Acceptance()},
    };
    for (const Entry& entry : entries)
        if (!datakit::SavePicture(paths.installation, kInterfaceGroup, entry.number, entry.canvas, entry.what, error))
            return false;
    return true;
}

}  // namespace

QUORIN_DEMO_WRITER(items_art, 24, &WriteItemsArt);
