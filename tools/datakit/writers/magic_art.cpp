// Skills and magic: the spell and skill pages of the main panel (group 0) with the strip, the
// inspector's socket, the school buttons and the label panes; an icon per spell (group 8, by the
// spell's icon number) and per skill (group 7, 100 + skill number); the magic book, the copy
// dialog, the crafting window and the skills list (group 9); maindata.rdb with the skills list's
// layout; the blacksmith's smithing.ext (three recipes: one the demo character meets, one 5 levels
// beyond it, one 15 beyond) and the scribe's scribing.ext.
#include <cmath>
#include <string>

#include "canvas.h"
#include "datakit.h"
#include "formats/whole_file.h"
#include "interface_style.h"
#include "platform/paths.h"

namespace {

using datakit::Canvas;
using datakit::Colour;
using datakit::Mix;
using datakit::Scale;
using namespace datakit::style;

constexpr int kInterfaceGroup = 0, kSkillIconGroup = 7, kSpellIconGroup = 8;
constexpr int kSpellPagePicture = 121, kSkillPagePicture = 122;
constexpr int kSkillIconBase = 100, kIconSize = 32;
// The page's layout as the client places its controls (client/windows/magic), shifted by the 40
// rows of the tab bar above the page part.
constexpr int kPageWidth = 565 - 96, kPageHeight = 150, kTabBarHeight = 40, kTabTop = 19, kTabBottom = 36;
constexpr int kTabs[7][2] = {{3, 66}, {69, 132}, {135, 198}, {202, 265}, {269, 330}, {336, 396}, {402, 466}};
constexpr const char* kTabNames[7] = {"CHAT", "ITEMS", "SPELLS", "SKILLS", "FAITH", "SELF", "OPTIONS"};
constexpr int kSpellCount = 7, kSkillCount = 10;

Canvas Page(int litTab) {
    Canvas c(kPageWidth, kPageHeight);
    Planks(c, 0, kPageHeight);
    c.Rect(0, 0, kPageWidth, kTabTop - 2, Scale(kWood, 0.6), Scale(kWood, 0.8));
    for (int tab = 0; tab < 7; ++tab) ButtonFace(c, kTabs[tab][0], kTabs[tab][1], kTabTop, kTabBottom, kTabNames[tab]);
    c.Bevel(kTabs[litTab][0], kTabTop, kTabs[litTab][1] - kTabs[litTab][0], kTabBottom - kTabTop, {255, 255, 220}, kGoldDeep);
    c.Frame(0, 0, kPageWidth, kPageHeight, kOutline);
    return c;
}

void PanePage(Canvas& c, int left, int right, int top, int bottom) { Pane(c, left, right, top + kTabBarHeight, bottom + kTabBarHeight); }

Canvas SpellPage() {
    Canvas c = Page(2);
    PanePage(c, 5, 221, 0, 106);     // the strip
    PanePage(c, 227, 261, 2, 36);    // the inspector's socket
    PanePage(c, 263, 362, 2, 35);    // name and words
    PanePage(c, 363, 386, 3, 25);    // level
    PanePage(c, 226, 360, 37, 104);  // description
    PanePage(c, 439, 463, 79, 102);  // mana
    c.Text(392, kTabBarHeight + 10, "LEVEL", 1, kGoldLight, kOutline);
    c.Text(436, kTabBarHeight + 68, "MANA", 1, kGoldLight, kOutline);
    return c;
}

Canvas SkillPage() {
    Canvas c = Page(3);
    PanePage(c, 5, 221, 0, 106);
    PanePage(c, 227, 261, 2, 36);
    PanePage(c, 263, 362, 2, 35);
    PanePage(c, 363, 462, 3, 25);
    PanePage(c, 226, 360, 37, 104);
    PanePage(c, 363, 462, 82, 102);
    c.Text(370, kTabBarHeight + 72, "TOTAL", 1, kGoldLight, kOutline);
    return c;
}

// A school button: the school's seal on its own.
Canvas SchoolButton(int school) {
    Canvas c(kIconSize, kIconSize);
    SchoolSeal(c, school, 0, 0);
    return c;
}

// A spell icon: a framed tile with a shape per spell.
Canvas SpellIcon(int n) {
    static const Colour kTints[kSpellCount] = {{240, 90, 20}, {80, 220, 120}, {255, 250, 170}, {120, 170, 255},
                                               {150, 90, 170}, {90, 230, 230}, {200, 120, 200}};
    const Colour tint = kTints[(n - 1) % kSpellCount];
    Canvas c(kIconSize, kIconSize);
    c.Rect(0, 0, kIconSize, kIconSize, Scale(tint, 0.35), Scale(tint, 0.15));
    c.Bevel(0, 0, kIconSize, kIconSize, kGoldLight, kOutline);
    switch (n) {
        case 1:  // a bolt of fire
            c.Ball(20, 12, 7, 7, {255, 240, 120}, tint);
            c.Line(6, 26, 18, 14, 3, tint);
            break;
        case 4:  // a forked lightning
            c.Line(8, 4, 16, 14, 2, tint);
            c.Line(16, 14, 10, 18, 2, tint);
            c.Line(10, 18, 24, 28, 2, tint);
            break;
        default:
            c.Ball(15.5, 15.5, 9, 9, Mix(tint, {255, 255, 255}, 0.5), tint);
            break;
    }
    return c;
}

// A skill icon: a round badge with the skill's number in pips.
Canvas SkillIcon(int n) {
    Canvas c(kIconSize, kIconSize);
    c.Rect(0, 0, kIconSize, kIconSize, Scale(kBronzeLight, 0.8), kBronzeDark);
    c.Bevel(0, 0, kIconSize, kIconSize, kGoldLight, kOutline);
    c.Ball(15.5, 15.5, 11, 11, Mix(kGoldLight, kBronzeLight, 0.3 + 0.05 * n), kBronzeDark);
    const std::string number = std::to_string(n);
    c.Text(16 - Canvas::TextWidth(number, 1) / 2, 12, number, 1, kInk, kGoldLight);
    return c;
}


constexpr int kWindowGroup = 9;
constexpr int kBookPicture = 210, kBookWidth = 440, kBookHeight = 300;
constexpr int kCopyPicture = 244, kCopySize = 200;
constexpr int kCraftingPicture = 245, kCraftingWidth = 300, kCraftingHeight = 200;
constexpr int kSkillsListPicture = 246, kSkillsListWidth = 220, kSkillsListHeight = 260;
constexpr Colour kParchment{232, 214, 170}, kParchmentDark{196, 170, 120};

// Two parchment pages in a leather cover, a clasp at the top middle that closes the book.
Canvas MagicBook() {
    Canvas c(kBookWidth, kBookHeight);
    c.Rect(0, 0, kBookWidth, kBookHeight, {110, 50, 30}, {60, 24, 12});
    c.Frame(0, 0, kBookWidth, kBookHeight, kOutline);
    for (int side = 0; side < 2; ++side) {
        const int left = side == 0 ? 24 : 222;
        c.Rect(left, 24, 194, 252, kParchment, kParchmentDark);
        c.Frame(left, 24, 194, 252, Scale(kParchmentDark, 0.6));
    }
    c.Line(220, 24, 220, 276, 2, Scale(kParchmentDark, 0.5));
    ButtonFace(c, 256, 296, 0, 32, "X");
    c.Text(60, 30, "SPELLS", 1, kInk, kParchment);
    return c;
}

Canvas CopyDialog() {
    Canvas c(kCopySize, kCopySize);
    Planks(c, 0, kCopySize);
    c.Frame(0, 0, kCopySize, kCopySize, kOutline);
    c.Text(50, 12, "COPY A BOOK", 1, kGoldLight, kOutline);
    c.Text(26, 40, "DROP A SPELLBOOK", 1, kGoldLight, kOutline);
    Pane(c, 76, 128, 68, 120);
    ButtonFace(c, 12, 190, 142, 164, "COPY");
    ButtonFace(c, 12, 190, 167, 189, "CLOSE");
    return c;
}

Canvas CraftingWindow() {
    Canvas c(kCraftingWidth, kCraftingHeight);
    Planks(c, 0, kCraftingHeight);
    c.Frame(0, 0, kCraftingWidth, kCraftingHeight, kOutline);
    c.Text(10, 6, "THE FORGE", 1, kGoldLight, kOutline);
    Pane(c, 6, kCraftingWidth - 6, 22, kCraftingHeight - 34);
    Pane(c, 6, 40, kCraftingHeight - 30, kCraftingHeight - 6);
    return c;
}

Canvas SkillsList() {
    Canvas c(kSkillsListWidth, kSkillsListHeight);
    Planks(c, 0, kSkillsListHeight);
    c.Frame(0, 0, kSkillsListWidth, kSkillsListHeight, kOutline);
    c.Text(10, 8, "SKILLS", 1, kGoldLight, kOutline);
    ButtonFace(c, kSkillsListWidth - 24, kSkillsListWidth - 4, 4, 22, "X");
    Pane(c, 8, kSkillsListWidth - 8, 28, kSkillsListHeight - 8);
    return c;
}

// The skills list's layout: the picture at (400, 20), its close box and list inside it.
constexpr const char* kMainData =
    "; the layout of the interface's data-described windows\r\n"
    "skill(picture:x)=400\r\nskill(picture:y)=20\r\nskill(picture:width)=220\r\nskill(picture:height)=260\r\n"
    "skill(picture:transparent)=0\r\nskill(picture:tile)=246\r\nskill(picture:group)=9\r\n"
    "skill(close:x)=196\r\nskill(close:y)=4\r\nskill(close:width)=20\r\nskill(close:height)=18\r\n"
    "skill(list:x)=12\r\nskill(list:y)=32\r\nskill(list:width)=196\r\nskill(list:height)=218\r\n"
    "skill(list:m_red)=255\r\nskill(list:m_green)=236\r\nskill(list:m_blue)=150\r\n"
    "skill(list:s_red)=255\r\nskill(list:s_green)=90\r\nskill(list:s_blue)=40\r\n";

// Blacksmithing is skill 5 (server id 5); the demo character has level 25 in it.
constexpr const char* kSmithing =
    "[Class]\r\nstyle=51\r\n"
    "[Opts]\r\ncount=3\r\npic_grp=9\r\npic_tile=245\r\nwidth=300\r\nheight=200\r\n"
    "[Inf0]\r\nname=Iron Dagger\r\nskill0=5\r\nskill0val=20\r\nchar1=5\r\nchar2=1\r\npicture=1\r\n"
    "[Inf1]\r\nname=Steel Sword\r\nskill0=5\r\nskill0val=30\r\nchar1=5\r\nchar2=2\r\npicture=2\r\n"
    "[Inf2]\r\nname=Plate Armour\r\nskill0=5\r\nskill0val=40\r\nchar1=5\r\nchar2=3\r\npicture=3\r\n";
constexpr const char* kScribing = "[Class]\r\nstyle=50\r\n";

bool WriteText(const std::string& root, const char* name, const char* text, std::string* error) {
    const std::string path = platform::JoinPath(root, name);
    if (formats::ReplaceFile(path, std::string(text))) return true;
    *error = "cannot write " + path;
    return false;
}

bool WriteMagicArt(const datakit::DemoPaths& paths, std::string* error) {
    const std::string& root = paths.installation;
    if (!datakit::SavePicture(root, kInterfaceGroup, kSpellPagePicture, SpellPage(), "spells page", error) ||
        !datakit::SavePicture(root, kInterfaceGroup, kSkillPagePicture, SkillPage(), "skills page", error))
        return false;
    for (int school = 0; school < kSchoolCount; ++school)
        if (school != kVaultSchool && school != kJoinPartySchool && !datakit::SavePicture(root, kInterfaceGroup, kSchoolButtonPicture + school, SchoolButton(school), "school button", error))
            return false;
    for (int n = 1; n <= kSpellCount; ++n)
        if (!datakit::SavePicture(root, kSpellIconGroup, n, SpellIcon(n), "spell icon", error)) return false;
    for (int n = 1; n <= kSkillCount; ++n)
        if (!datakit::SavePicture(root, kSkillIconGroup, kSkillIconBase + n, SkillIcon(n), "skill icon", error)) return false;
    if (!datakit::SavePicture(root, kWindowGroup, kBookPicture, MagicBook(), "magic book", error) ||
        !datakit::SavePicture(root, kWindowGroup, kCopyPicture, CopyDialog(), "spellbook copy dialog", error) ||
        !datakit::SavePicture(root, kWindowGroup, kCraftingPicture, CraftingWindow(), "crafting window", error) ||
        !datakit::SavePicture(root, kWindowGroup, kSkillsListPicture, SkillsList(), "skills list", error))
        return false;
    return WriteText(root, "maindata.rdb", kMainData, error) && WriteText(root, "smithing.ext", kSmithing, error) &&
           WriteText(root, "scribing.ext", kScribing, error);
}

}  // namespace

// After the panel's pictures, whose plain spell and skill pages these replace.
QUORIN_DEMO_WRITER(magic_art, 24, &WriteMagicArt);
