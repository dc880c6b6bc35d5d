// The main panel's pictures in group 0: the gauges full and empty, the right strip with the quick
// bar's sockets, the minimap frame and the village's minimap, the pages with their tab bars and
// captions drawn in (inventory, spells, skills, character, options in and out of a party;
// the religion page is the guild writer's), the exit window; and the three tutorial files the options page shows.
#include <string>

#include "canvas.h"
#include "interface_style.h"
#include "datakit.h"
#include "formats/whole_file.h"
#include "platform/paths.h"
#include "village.h"

namespace {

using datakit::Canvas;
using datakit::Colour;
using datakit::Grain;
using datakit::Mix;
using datakit::Scale;

constexpr int kInterfaceGroup = 0;

// Where the client cuts these pictures (client/windows/panel).
constexpr int kGaugeFullPicture = 110, kGaugeEmptyPicture = 113, kGaugeWidth = 96, kGaugeHeight = 50;
// The three gauge bands as top and bottom y. Each band's bottom is the next band's top, so the
// heights are 22, 15 and 13 with no gap between them.
constexpr int kGaugeRows[3][2] = {{0, 22}, {22, 37}, {37, 50}};
// The strip's width comes from screen coordinates: 640 - 565 = 75.
constexpr int kStripPicture = 112, kStripWidth = 640 - 565, kStripHeight = 150;
// Eight sockets sit in two columns at x 3 and 39, with rows 36 apart. Tops fall at 5, 41, 77 and
// 113, so the last socket ends at 145, inside the 150-pixel strip.
constexpr int kSlotColumns[2] = {3, 39}, kSlotSize = 32, kSlotTop = 5, kSlotStep = 36;
constexpr int kMinimapFramePicture = 114, kMinimapFrameWidth = 96, kMinimapFrameHeight = 100;
// The minimap's picture number is this base plus the map number, as WritePanelArt does for the
// village.
constexpr int kMinimapPictureBase = 40, kMinimapWidth = 1024, kMinimapHeight = 512;
// The page width is also a screen-coordinate difference: 565 - 96 = 469. The tab bar takes the top
// 40 rows, and the tabs themselves lie between y 19 and 36.
constexpr int kPageWidth = 565 - 96, kPageHeight = 150, kTabBarHeight = 40, kTabTop = 19, kTabBottom = 36;
constexpr int kTabs[7][2] = {{3, 66}, {69, 132}, {135, 198}, {202, 265}, {269, 330}, {336, 396}, {402, 466}};
constexpr const char* kTabNames[7] = {"CHAT", "ITEMS", "SPELLS", "SKILLS", "FAITH", "SELF", "OPTIONS"};
constexpr int kExitPicture = 240, kExitWidth = 405 - 235, kExitHeight = 198 - 121;
// Left, right, top and bottom of each exit button, in the order ButtonFace takes them.
constexpr int kExitStay[4] = {6, 44, 55, 72}, kExitQuit[4] = {127, 165, 55, 72};

using namespace datakit::style;

void Caption(Canvas& c, int x, int y, const std::string& text) { c.Text(x, y, text, 1, kGoldLight, kOutline); }

// A page: the tab bar with the page's own tab lit, planks below.
Canvas Page(int litTab) {
    Canvas c(kPageWidth, kPageHeight);
    Planks(c, 0, kPageHeight);
    // Covers rows 0 to 16 above the tabs with darker wood, stopping two rows short of kTabTop.
    c.Rect(0, 0, kPageWidth, kTabTop - 2, Scale(kWood, 0.6), Scale(kWood, 0.8));
    // Every tab is first drawn unlit. The lit tab then only gets a bright bevel drawn over its
    // face, so its caption stays as drawn here.
    for (int tab = 0; tab < 7; ++tab) ButtonFace(c, kTabs[tab][0], kTabs[tab][1], kTabTop, kTabBottom, kTabNames[tab]);
    c.Bevel(kTabs[litTab][0], kTabTop, kTabs[litTab][1] - kTabs[litTab][0], kTabBottom - kTabTop, {255, 255, 220},
            kGoldDeep);
    // The outline goes on last so that nothing drawn before it can cover it.
    c.Frame(0, 0, kPageWidth, kPageHeight, kOutline);
    return c;
}

// The pages whose contents other windows bring: a framed pane with the page's name.
Canvas PlainPage(int tab, const std::string& title) {
    Canvas c = Page(tab);
    // The pane starts 4 rows below the tab bar, at y 44, and ends 6 short of the bottom, at y 144.
    Pane(c, 6, kPageWidth - 6, kTabBarHeight + 4, kPageHeight - 6);
    Caption(c, 14, kTabBarHeight + 10, title);
    return c;
}

Canvas CharacterPage() {
    Canvas c = Page(5);
    const int y = kTabBarHeight;
    // Level, experience and the next level on the first row; the values stand in panes.
    Caption(c, 8, y + 5, "LEVEL");
    Pane(c, 55, 95, y + 1, y + 16);
    Caption(c, 120, y + 5, "EXP");
    Pane(c, 183, 269, y + 1, y + 16);
    Caption(c, 300, y + 5, "NEXT");
    Pane(c, 375, 464, y + 1, y + 16);
    const char* stats[6] = {"STR", "DEF", "CON", "INT", "STA", "MAG"};
    for (int row = 0; row < 6; ++row) {
        // Rows are 14.5 pixels apart, with the fraction truncated. With y = 40 the tops are 60,
        // 74, 89, 103, 118 and 132, each 11 high, so the last row ends at 143.
        const int top = y + 20 + static_cast<int>(14.5 * row), bottom = y + 31 + static_cast<int>(14.5 * row);
        Caption(c, 10, top + 2, stats[row]);
        Pane(c, 75, 109, top, bottom);
        ButtonFace(c, 110, 122, top, bottom, "+");
    }
    const char* vitals[3] = {"HEALTH", "MANA", "STAMINA"};
    for (int i = 0; i < 3; ++i) {
        // The three vitals are 21 apart. Each caption sits 4 rows below its pane's top, so it
        // falls inside the pane's band.
        Caption(c, 150, y + 28 + 21 * i, vitals[i]);
        Pane(c, 233, 293, y + 24 + 21 * i, y + 38 + 21 * i);
    }
    Caption(c, 150, y + 91, "FORTUNE");
    Pane(c, 252, 293, y + 87, y + 101);
    const char* combat[3] = {"DAMAGE", "SPEED", "ARMOUR"};
    for (int i = 0; i < 3; ++i) {
        Caption(c, 330, y + 29 + 29 * i, combat[i]);
        Pane(c, 407, 464, y + 23 + 29 * i, y + 42 + 29 * i);
    }
    return c;
}

Canvas OptionsPage(bool inParty) {
    Canvas c = Page(6);
    const int y = kTabBarHeight;
    ButtonFace(c, 10, 151, y + 6, y + 43, "WHO IS ONLINE");
    // The party button's label is the only difference between pictures 128 and 129.
    ButtonFace(c, 10, 151, y + 61, y + 98, inParty ? "LEAVE PARTY" : "JOIN PARTY");
    ButtonFace(c, 169, 310, y + 6, y + 43, "GUILDS");
    ButtonFace(c, 169, 310, y + 61, y + 98, "QUIT");
    Caption(c, 355, y + 8, "TUTORIALS");
    ButtonFace(c, 319, 466, y + 21, y + 48, "MENU");
    ButtonFace(c, 319, 466, y + 48, y + 75, "COMMANDS");
    ButtonFace(c, 319, 466, y + 75, y + 104, "BATTLE");
    return c;
}

// The three gauges in one picture: each row band in its colour, bright when full, dark when empty.
Canvas Gauges(bool full) {
    // Red, blue and green, in the same order as the bands in kGaugeRows.
    const Colour colours[3] = {{200, 30, 30}, {40, 70, 220}, {40, 170, 60}};
    Canvas c(kGaugeWidth, kGaugeHeight);
    for (int band = 0; band < 3; ++band) {
        const int top = kGaugeRows[band][0], bottom = kGaugeRows[band][1];
        // An empty gauge uses a quarter of the band's colour. Its fill mixes in 5% white instead
        // of 30%, and both states use 70% of the face for the edge.
        const Colour face = full ? colours[band] : Scale(colours[band], 0.25);
        c.Rect(0, top, kGaugeWidth, bottom - top, Mix(face, {255, 255, 255}, full ? 0.3 : 0.05), Scale(face, 0.7));
        c.Bevel(0, top, kGaugeWidth, bottom - top, kBronzeLight, kOutline);
    }
    return c;
}

Canvas Strip() {
    Canvas c(kStripWidth, kStripHeight);
    Planks(c, 0, kStripHeight);
    for (int i = 0; i < 8; ++i) {
        // i & 1 picks the column and i / 2 the row. Socket 5 (i = 4) lands at x 3 with top 5 + 2 ×
        // 36 = 77 and is labelled 5.
        const int left = kSlotColumns[i & 1], top = kSlotTop + (i / 2) * kSlotStep;
        Pane(c, left - 1, left + kSlotSize + 1, top - 1, top + kSlotSize + 1);
        c.Text(left + 2, top + 2, std::to_string(i + 1), 1, Scale(kGoldLight, 0.6), kOutline);
    }
    c.Frame(0, 0, kStripWidth, kStripHeight, kOutline);
    return c;
}

Canvas MinimapFrame() {
    Canvas c(kMinimapFrameWidth, kMinimapFrameHeight);
    c.Rect(0, 0, kMinimapFrameWidth, kMinimapFrameHeight, kBronzeLight, kBronzeDark);
    c.Bevel(0, 0, kMinimapFrameWidth, kMinimapFrameHeight, kGoldLight, kOutline);
    // The pane is inset 4 pixels at the left and top but only 1 at the right and bottom, so it
    // ends at 95.
    Pane(c, 4, 96 - 1, 4, 96 - 1);
    return c;
}

// The village map seen from above, as the minimap places tiles: (x - y + 512, (x + y) / 2).
Canvas VillageMinimap() {
    Canvas c(kMinimapWidth, kMinimapHeight);
    const Colour dark{10, 14, 10}, grass{50, 92, 40}, road{150, 130, 90}, wall{70, 60, 60};
    // Paints every pixel dark first, so anything outside the village's tiles stays dark.
    for (int y = 0; y < kMinimapHeight; ++y)
        for (int x = 0; x < kMinimapWidth; ++x) c.Put(x, y, dark);
    const auto paint = [&c](int tx, int ty, Colour colour) {
        // Tile (100, 60), for example, goes to x 552 and y 80. Two pixels are set so that each
        // tile is two pixels wide.
        const int px = tx - ty + 512, py = (tx + ty) / 2;
        c.Put(px, py, colour);
        c.Put(px + 1, py, colour);
    };
    // last is one past the final tile, so the loops cover kVillageSide tiles on each side.
    const int first = datakit::kVillageFirst, last = datakit::kVillageFirst + datakit::kVillageSide;
    for (int ty = first; ty < last; ++ty)
        for (int tx = first; tx < last; ++tx) {
            // Grain is sampled per 4 by 4 block of tiles, so the grass shade changes in patches,
            // not per tile.
            Colour colour = Scale(grass, 0.8 + 0.3 * Grain(tx / 4, ty / 4, 5));
            // Two-tile-wide roads cross at the start tile. The gate and practice-wall checks after
            // this one override the road colour where they overlap it.
            if (tx == datakit::kStartX || tx == datakit::kStartX + 1 || ty == datakit::kStartY ||
                ty == datakit::kStartY + 1)
                colour = road;
            // The gate column covers the 12 tiles from kStartY - 5 to kStartY + 6.
            if (tx == datakit::kGateX && ty >= datakit::kStartY - 5 && ty < datakit::kStartY + 7) colour = wall;
            if (tx == datakit::kPracticeWallX && ty >= datakit::kPracticeWallFirstY && ty <= datakit::kPracticeWallLastY)
                colour = wall;
            paint(tx, ty, colour);
        }
    return c;
}

Canvas ExitWindow() {
    Canvas c(kExitWidth, kExitHeight);
    Planks(c, 0, kExitHeight);
    c.Frame(0, 0, kExitWidth, kExitHeight, kOutline);
    c.Bevel(1, 1, kExitWidth - 2, kExitHeight - 2, kBronzeLight, kBronzeDark);
    const std::string question = "LEAVE THE GAME?";
    // Centres the question horizontally: (170 - text width) / 2.
    Caption(c, (kExitWidth - Canvas::TextWidth(question, 1)) / 2, 20, question);
    ButtonFace(c, kExitStay[0], kExitStay[1], kExitStay[2], kExitStay[3], "STAY");
    ButtonFace(c, kExitQuit[0], kExitQuit[1], kExitQuit[2], kExitQuit[3], "QUIT");
    return c;
}

// Each entry pairs a file name with the text written to it. Each text opens with a title line,
// then a blank line, using CRLF breaks.
constexpr const char* kTutorials[3][2] = {
    {"menu.tut",
     "The main panel\r\n\r\nThe bars on the left show your health, mana and stamina; the map below them shows "
     "where you stand. The tabs above the page open your items, spells, skills, faith, your character and the "
     "options. The eight sockets on the right are the quick bar: drop a spell, skill or item on one and press "
     "its number to use it."},
    {"commands.tut",
     "Commands\r\n\r\nClick the ground to walk there; hold Shift to run. Click a creature to attack it, or a "
     "shopkeeper to talk. Enter picks up what lies at your feet. F2 takes a screenshot, F10 leaves the game. "
     "Alt with F5 to F8 stores your current spell or skill on that key."},
    {"battle.tut",
     "Battle\r\n\r\nWalk up to a creature and click it to strike. Each strike needs your figure to stand "
     "still; with a bow you shoot from afar when nothing stands between you. Raise your stats on the SELF "
     "page with the + buttons."},
};

// Saves the pictures first, then writes the tutorial files into the installation folder. It
// returns false at the first failure; files written before that stay.
bool WritePanelArt(const datakit::DemoPaths& paths, std::string* error) {
    struct Entry {
        int number;
        const char* what;
        Canvas canvas;
    };
    // Every canvas is drawn before the first save. Pages 117, 124, 128 and 129 are given by number
    // directly.
    const Entry entries[] = {
        {kGaugeFullPicture, "vital gauges, full", Gauges(true)},
        {kGaugeEmptyPicture, "vital gauges, empty", Gauges(false)},
        {kStripPicture, "panel's right strip with the quick bar", Strip()},
        {kMinimapFramePicture, "minimap frame", MinimapFrame()},
        {kMinimapPictureBase + datakit::kVillageMap, "minimap of the village", VillageMinimap()},
        {117, "inventory page", PlainPage(1, "YOUR ITEMS")},
        {124, "character page", CharacterPage()},
        {128, "options page", OptionsPage(false)},
        {129, "options page in a party", OptionsPage(true)},
        {kExitPicture, "exit window", ExitWindow()},
    };
    for (const Entry& entry : entries)
        if (!datakit::SavePicture(paths.installation, kInterfaceGroup, entry.number, entry.canvas, entry.what, error))
            return false;
    for (const auto& tutorial : kTutorials) {
        const std::string path = platform::JoinPath(paths.installation, tutorial[0]);
        // ReplaceFile reports only success or failure, so the error text is built here from the
        // path.
        if (!formats::ReplaceFile(path, std::string(tutorial[1]))) {
            *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace

QUORIN_DEMO_WRITER(panel_art, 23, &WritePanelArt);
