// The spell and skill pages of the main panel: a strip of icons (spells only once known), an
// inspector for the icon last activated, and the levels. An icon drags to the quick bar with a left
// click and becomes the current action with a right click.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/controls.h"
#include "ui/drag_and_drop.h"
#include "ui/icon_slot.h"
#include "ui/scroll.h"
#include "ui/text_list.h"
#include "windows/magic/magic_state.h"

namespace magic {

inline constexpr int32_t kPanelBank = 0;
inline constexpr int32_t kSpellPagePicture = 121, kSkillPagePicture = 122;
inline constexpr int32_t kPageSourceY = 40;
inline constexpr int32_t kSpellIconBank = 8, kSkillIconBank = 7, kSkillIconBase = 100;
inline constexpr int32_t kIconSize = 32;

// The spell page.
inline const ui::Region kStripArea(6, 220, 1, 105);
inline constexpr int32_t kStripContentWidth = 855;
inline constexpr int32_t kSpellsPerRow = 6, kRowsPerGroup = 3, kGroupStep = 214, kIconStep = 35;
inline const ui::Region kInspectorSlot(228, 260, 3, 35);
inline const ui::Region kNameLabel(265, 440, 3, 18);
inline const ui::Region kWordsLabel(265, 440, 19, 34);
inline const ui::Region kSpellLevelLabel(365, 384, 4, 24);
inline const ui::Region kManaLabel(441, 461, 81, 101);
inline const ui::Region kDescriptionArea(227, 359, 38, 103);
inline constexpr int32_t kSchoolButtons = 6;
inline constexpr int32_t kSchoolButtonPicture = 155;
inline constexpr float kSchoolScrollStep = 33.333336f;
// The school buttons stand in two rows of three right of the description; each shows the left
// 24 columns of its picture.
inline constexpr int32_t kSchoolLeft = 362, kSchoolTop = 40, kSchoolColumnStep = 26, kSchoolRowStep = 34,
                         kSchoolButtonWidth = 24;
inline ui::Region SchoolButtonArea(int32_t school) {
    const int32_t left = kSchoolLeft + (school % 3) * kSchoolColumnStep, top = kSchoolTop + (school / 3) * kSchoolRowStep;
    return ui::Region(left, left + kSchoolButtonWidth, top, top + kIconSize);
}
inline constexpr const char* kSpellHint =
    "Right click a spell icon to activate it, and then right click a target to use it. For faster access to a "
    "spell, left click the icon and move it to the quick access bar on the right.";
inline constexpr const char* kSkillHint =
    "Right click a skill icon to activate it, and then right click a target to use it. For faster access to a "
    "skill, left click the icon and move it to the quick access bar on the right.";

// The skill page: icons with their fractional level beside them, three to a row.
inline constexpr int32_t kSkillsPerRow = 3, kSkillCellWidth = 70, kSkillLabelWidth = 36;
inline const ui::Region kSkillSumLabel(365, 460, 84, 100);
inline const ui::Region kRankLabel(265, 360, 19, 34);
inline const ui::Region kSkillLevelLabel(365, 460, 4, 24);

class SpellIcon : public ui::Button, public ui::DragSource {
public:
    SpellIcon(ui::Window* parent, const ui::Region& area, int32_t spell);
    void Draw() override;
    void OnClick() override;
    bool GetDragPicture(int32_t& width, int32_t& height, int32_t& bank, int32_t& picture) override;
    void Activate() override;
    int32_t GetDragId() override { return kSpellDragIdBase + spell; }
    int32_t spell;
};

class SkillIcon : public ui::Button, public ui::DragSource {
public:
    SkillIcon(ui::Window* parent, const ui::Region& area, int32_t skill);
    void Draw() override;
    void OnClick() override;
    bool GetDragPicture(int32_t& width, int32_t& height, int32_t& bank, int32_t& picture) override;
    void Activate() override;
    int32_t GetDragId() override { return kSkillDragIdBase + skill; }
    int32_t skill;
};

class SpellPage : public ui::Window {
public:
    SpellPage(ui::Window* parent, const ui::Region& area);
    ~SpellPage() override;
    void Draw() override;
    // Shows and places the icon of every known spell (every spell before the levels arrive).
    void LayOut();
    void Inspect(int32_t spell);
    // The strip's position of a school button.
    void ScrollToSchool(int32_t school);

    ui::ScrollPane* strip = nullptr;
    std::vector<SpellIcon*> icons;  // by spell number - 1; hidden while the spell is not known
    ui::Window* stripEnd = nullptr;  // marks the strip's content width
    ui::IconSlot* inspector = nullptr;
    ui::Label* name = nullptr;
    ui::Label* words = nullptr;
    ui::Label* level = nullptr;
    ui::Label* mana = nullptr;
    ui::TextList* description = nullptr;
    int32_t inspected = 0;
};

class SkillPage : public ui::Window {
public:
    SkillPage(ui::Window* parent, const ui::Region& area);
    ~SkillPage() override;
    void Draw() override;
    void Refresh();
    void Inspect(int32_t skill);

    ui::ScrollPane* strip = nullptr;
    std::vector<SkillIcon*> icons;   // by skill number - 1
    std::vector<ui::Label*> levels;  // beside each icon
    ui::IconSlot* inspector = nullptr;
    ui::Label* name = nullptr;
    ui::Label* rank = nullptr;
    ui::Label* level = nullptr;
    ui::Label* sum = nullptr;
    ui::TextList* description = nullptr;
    int32_t inspected = 0;
};

SpellPage* CurrentSpellPage();
SkillPage* CurrentSkillPage();
// The icons the quick bar holds by drag id (2000 + n, 3000 + n); null without a page.
ui::DragSource* IconForDragId(int32_t dragId);
// Lays both pages out again after a levels message.
void RefreshPages();

}  // namespace magic

namespace magic {

// The target prompt's request over the top left of the view while the prompt is active.
inline const ui::Region kPromptArea(5, 205, 5, 37);
inline constexpr uint32_t kPromptColour = 0xFFDFBF;
inline constexpr int32_t kPromptFont = 1;
class PromptNote : public ui::Window {
public:
    explicit PromptNote(ui::Window* parent);
    ~PromptNote() override;
    bool HitTest(ui::Point) const override { return false; }
    void Draw() override;
};
PromptNote* CurrentPromptNote();
PromptNote* OpenPromptNote(ui::Window* desktop);

}  // namespace magic
