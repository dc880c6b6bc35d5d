// Skills and magic: the spell and skill pages of the main panel (group 0) with the strip, the
// inspector's socket, the school buttons and the label panes; an icon per spell (group 8, by the
// spell's icon number) and per skill (group 7, 100 + skill number).
#include <cmath>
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

constexpr int kInterfaceGroup = 0, kSkillIconGroup = 7, kSpellIconGroup = 8;
constexpr int kSpellPagePicture = 121, kSkillPagePicture = 122, kSchoolButtonPicture = 155;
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

// A school button: a coloured seal with the school's letter.
Canvas SchoolButton(int school) {
    static const Colour kSeals[6] = {{70, 90, 220}, {230, 200, 80}, {120, 60, 140}, {220, 80, 30}, {80, 160, 80}, {160, 160, 160}};
    static const char* kLetters[6] = {"W", "T", "N", "E", "5", "6"};
    Canvas c(kIconSize, kIconSize);
    c.Ball(15.5, 15.5, 14, 14, Mix(kSeals[school], {255, 255, 255}, 0.4), Scale(kSeals[school], 0.5));
    c.Text(12, 12, kLetters[school], 1, kGoldLight, kOutline);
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

bool WriteMagicArt(const datakit::DemoPaths& paths, std::string* error) {
    const std::string& root = paths.installation;
    if (!datakit::SavePicture(root, kInterfaceGroup, kSpellPagePicture, SpellPage(), "spells page", error) ||
        !datakit::SavePicture(root, kInterfaceGroup, kSkillPagePicture, SkillPage(), "skills page", error))
        return false;
    for (int school = 0; school < 6; ++school)
        if (!datakit::SavePicture(root, kInterfaceGroup, kSchoolButtonPicture + school, SchoolButton(school), "school button", error))
            return false;
    for (int n = 1; n <= kSpellCount; ++n)
        if (!datakit::SavePicture(root, kSpellIconGroup, n, SpellIcon(n), "spell icon", error)) return false;
    for (int n = 1; n <= kSkillCount; ++n)
        if (!datakit::SavePicture(root, kSkillIconGroup, kSkillIconBase + n, SkillIcon(n), "skill icon", error)) return false;
    return true;
}

}  // namespace

// After the panel's pictures, whose plain spell and skill pages these replace.
QUORIN_DEMO_WRITER(magic_art, 24, &WriteMagicArt);
