// The guild windows' pictures in group 0 (the guild list, creation, the guild window in its member
// and officer layouts, join requests, halls, relations, titles) with their button captions drawn in,
// the religion page, and in group 7 the board game's board and its pieces in two colours.
#include <string>

#include "canvas.h"
#include "datakit.h"
#include "interface_style.h"

namespace {

using datakit::Canvas;
using datakit::Colour;
using datakit::Mix;
using datakit::Scale;
using namespace datakit::style;

constexpr int kInterfaceGroup = 0, kBoardGroup = 7;

struct Box {
    int left, right, top, bottom;
};
struct Place {
    Box box;
    const char* caption;
};

void Caption(Canvas& c, int x, int y, const std::string& text) { c.Text(x, y, text, 1, kGoldLight, kOutline); }

// A window of planks with a title; panes and buttons where the client puts its lists and clicks.
Canvas Window(int width, int height, const std::string& title, std::initializer_list<Box> panes,
              std::initializer_list<Place> buttons) {
    Canvas c(width, height);
    Planks(c, 0, height);
    c.Bevel(0, 0, width, height, kGoldLight, kOutline);
    Caption(c, 10, 8, title);
    for (const Box& pane : panes) Pane(c, pane.left, pane.right, pane.top, pane.bottom);
    for (const Place& button : buttons)
        ButtonFace(c, button.box.left, button.box.right, button.box.top, button.box.bottom, button.caption);
    c.Frame(0, 0, width, height, kOutline);
    return c;
}

// Boxes the client reads its labels and tick boxes over.
void Label(Canvas& c, int x, int y, const std::string& text) { Caption(c, x, y, text); }

Canvas GuildList() {
    return Window(434 - 206, 254 - 66, "GUILDS", {{9, 219, 25, 160}},
                  {{{10, 58, 166, 178}, "JOIN"}, {{63, 111, 166, 178}, "INFO"}, {{116, 164, 166, 178}, "NEW"},
                   {{169, 217, 166, 178}, "CLOSE"}});
}

Canvas Creation() {
    Canvas c = Window(430 - 206, 196 - 125, "NEW GUILD", {{63, 217, 27, 42}},
                      {{{10, 58, 49, 60}, "OK"}, {{169, 217, 49, 60}, "CLOSE"}});
    Label(c, 10, 31, "NAME");
    return c;
}

Canvas MemberLayout() {
    Canvas c = Window(520 - 147, 265 - 55, "GUILD", {{150, 364, 9, 30}, {39, 197, 33, 51}, {9, 192, 76, 199}, {204, 361, 56, 182}},
                      {{{204, 257, 188, 200}, "LEAVE"}, {{311, 363, 188, 200}, "CLOSE"}});
    Label(c, 9, 38, "HALL");
    Label(c, 9, 64, "RELATIONS");
    Label(c, 204, 44, "MEMBERS");
    return c;
}

Canvas OfficerLayout() {
    Canvas c = Window(522 - 146, 279 - 41, "GUILD", {{150, 364, 9, 30}, {39, 197, 33, 51}, {9, 192, 96, 210}, {204, 361, 56, 190}},
                      {{{204, 257, 216, 228}, "LEAVE"},
                       {{311, 363, 216, 228}, "CLOSE"},
                       {{9, 96, 56, 68}, "HALLS"},
                       {{102, 195, 56, 68}, "SELL HALL"},
                       {{9, 96, 216, 228}, "RELATE"},
                       {{102, 195, 216, 228}, "END"},
                       {{311, 363, 198, 209}, "REMOVE"},
                       {{204, 256, 198, 209}, "TITLE"},
                       {{263, 304, 198, 209}, "ASKS"}});
    Label(c, 9, 38, "HALL");
    Label(c, 9, 82, "RELATIONS");
    Label(c, 204, 44, "MEMBERS");
    return c;
}

Canvas MemberRequests() {
    return Window(405 - 234, 228 - 93, "JOIN REQUESTS", {{8, 163, 25, 107}},
                  {{{10, 56, 113, 125}, "YES"}, {{62, 109, 113, 125}, "NO"}, {{116, 162, 113, 125}, "CLOSE"}});
}

Canvas Halls() {
    return Window(432 - 208, 226 - 95, "GUILD HALLS", {{8, 214, 25, 103}},
                  {{{10, 56, 110, 121}, "BUY"}, {{167, 213, 110, 121}, "CLOSE"}});
}

Canvas Relations() {
    return Window(405 - 234, 237 - 84, "RELATIONS", {{7, 163, 25, 103}},
                  {{{10, 56, 131, 143}, "OK"}, {{116, 162, 131, 143}, "CLOSE"}});
}

Canvas Titles() {
    Canvas c = Window(406 - 235, 236 - 84, "TITLE", {{7, 163, 43, 124}},
                      {{{10, 56, 131, 143}, "OK"}, {{116, 162, 131, 143}, "CLOSE"}});
    Label(c, 22, 31, "RULE");
    Label(c, 106, 31, "BANK");
    return c;
}

// The religion page below its tab bar (the panel shows the top 40 rows as the tab bar; that part
// keeps the panel writer's tabs, drawn here the same way).
Canvas ReligionPage() {
    constexpr int kWidth = 565 - 96, kHeight = 150, kTabBar = 40;
    constexpr int kTabs[7][2] = {{3, 66}, {69, 132}, {135, 198}, {202, 265}, {269, 330}, {336, 396}, {402, 466}};
    constexpr const char* kTabNames[7] = {"CHAT", "ITEMS", "SPELLS", "SKILLS", "FAITH", "SELF", "OPTIONS"};
    Canvas c(kWidth, kHeight);
    Planks(c, 0, kHeight);
    c.Rect(0, 0, kWidth, 17, Scale(kWood, 0.6), Scale(kWood, 0.8));
    for (int tab = 0; tab < 7; ++tab) ButtonFace(c, kTabs[tab][0], kTabs[tab][1], 19, 36, kTabNames[tab]);
    c.Bevel(kTabs[4][0], 19, kTabs[4][1] - kTabs[4][0], 17, {255, 255, 220}, kGoldDeep);
    const int y = kTabBar;
    Caption(c, 10, y + 25, "DEVOTION");
    Pane(c, 202, 313, y + 19, y + 38);
    Caption(c, 10, y + 48, "RANK");
    Pane(c, 202, 313, y + 42, y + 60);
    Caption(c, 10, y + 69, "NEXT RANK");
    Pane(c, 221, 313, y + 63, y + 82);
    Caption(c, 10, y + 91, "TITHED");
    Pane(c, 242, 313, y + 85, y + 103);
    ButtonFace(c, 319, 464, y + 19, y + 44, "LEAVE OR JOIN");
    ButtonFace(c, 319, 464, y + 49, y + 60, "BLESS");
    Caption(c, 319, y + 63, "NAME");
    Pane(c, 351, 435, y + 60, y + 75);
    ButtonFace(c, 319, 464, y + 78, y + 89, "TITHE");
    Caption(c, 319, y + 92, "GOLD");
    Pane(c, 351, 435, y + 89, y + 104);
    c.Frame(0, 0, kWidth, kHeight, kOutline);
    return c;
}

// The board: 8 x 8 squares at the client's geometry on a wooden frame.
Canvas Board() {
    Canvas c(400, 260);
    Planks(c, 0, 260);
    c.Bevel(0, 0, 400, 260, kGoldLight, kOutline);
    Caption(c, 12, 8, "DRAUGHTS");
    const Colour light{222, 200, 160}, dark{70, 44, 26};
    for (int column = 0; column < 8; ++column)
        for (int row = 0; row < 8; ++row) {
            const int x0 = 60 + static_cast<int>(35.25 * column), x1 = 60 + static_cast<int>(35.25 * (column + 1));
            const int y0 = 32 + static_cast<int>(22.75 * row), y1 = 32 + static_cast<int>(22.75 * (row + 1));
            const Colour face = (column + row) % 2 == 0 ? light : dark;  // pieces stand on the odd, dark squares
            c.Rect(x0, y0, x1 - x0, y1 - y0, face, Scale(face, 0.85));
        }
    c.Frame(59, 31, 284, 184, kOutline);
    return c;
}

// A piece: a flat disc seen from the side, 36 x 30.
Canvas Piece(Colour light, Colour shade) {
    Canvas c(36, 30);
    c.Ball(18, 19, 15, 8, Scale(shade, 0.8), Scale(shade, 0.5));
    c.Ball(18, 15, 15, 8, light, shade);
    return c;
}

bool WriteGuildArt(const datakit::DemoPaths& paths, std::string* error) {
    struct Entry {
        int group, number;
        const char* what;
        Canvas canvas;
    };
    const Entry entries[] = {
        {kInterfaceGroup, 200, "guild list", GuildList()},
        {kInterfaceGroup, 201, "guild creation", Creation()},
        {kInterfaceGroup, 202, "guild window, member layout", MemberLayout()},
        {kInterfaceGroup, 203, "guild window, officer layout", OfficerLayout()},
        {kInterfaceGroup, 204, "join requests", MemberRequests()},
        {kInterfaceGroup, 205, "guild halls", Halls()},
        {kInterfaceGroup, 206, "guild relations", Relations()},
        {kInterfaceGroup, 207, "guild titles", Titles()},
        {kInterfaceGroup, 217, "religion page", ReligionPage()},
        {kBoardGroup, 225, "board", Board()},
        {kBoardGroup, 226, "light piece", Piece({250, 240, 220}, {170, 150, 120})},
        {kBoardGroup, 227, "dark piece", Piece({200, 60, 50}, {110, 20, 20})},
    };
    for (const Entry& entry : entries)
        if (!datakit::SavePicture(paths.installation, entry.group, entry.number, entry.canvas, entry.what, error))
            return false;
    return true;
}

}  // namespace

// After the panel's pictures: the religion page here replaces the panel writer's plain one.
QUORIN_DEMO_WRITER(guild_art, 24, &WriteGuildArt);
