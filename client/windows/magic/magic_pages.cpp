/*
 * Builds the magic window's spell and skill pages and the note shown while the server's target
 * prompt is active. Each page, like the note, records itself in a file-level pointer when
 * constructed and clears it when destroyed. That is how icons, IconForDragId and RefreshPages
 * reach whichever page exists. Icons are buttons in a scrolling strip: a right click inspects the
 * icon and sets the current action through the upward slot, and a left click starts a drag. Once
 * the levels message has arrived, spell icons of unknown spells are hidden, and RefreshPages
 * re-lays the spell strip and rewrites the skill labels.
 */
#include "windows/magic/magic_pages.h"

#include <algorithm>
#include <cstdio>

#include "data/description_files.h"
#include "data/game_data.h"
#include "windows/magic/upward_slots.h"
#include "world/entities/titles.h"

namespace magic {
namespace {

namespace data = client::data;

// Set by each page's constructor and cleared by its destructor only if it still points at that
// page.
SpellPage* spellPage = nullptr;
SkillPage* skillPage = nullptr;

constexpr uint32_t kLabelWhite = 0xFFFFFF;
constexpr int32_t kNameFont = 1;

// Starts empty; Inspect and Refresh fill in the text.
ui::Label* WhiteLabel(ui::Window* parent, const ui::Region& area, int32_t font = 0) {
    ui::TextStyle style;
    style.colour = kLabelWhite;
    style.font = font;
    style.wordWrap = false;
    return new ui::Label(parent, area, "", style);
}

// The list is 12 pixels narrower than its scroll pane.
ui::TextList* DescriptionList(ui::Window* parent) {
    ui::ScrollPane* pane = new ui::ScrollPane(parent, kDescriptionArea);
    return new ui::TextList(pane, ui::Region(0, kDescriptionArea.Width() - 12, 0, kDescriptionArea.Height()));
}

// Does nothing without the slot, so the icon is still inspected but the current action stays as it
// was.
void SetAction(int32_t action) {
    const MagicSlots& slots = MagicSlotsFor();
    if (slots.setCurrentAction != nullptr) slots.setCurrentAction(action);
}

// Two decimals, rounded by printf: 3.456 becomes "3.46".
std::string Fraction(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Shows picture kSchoolButtonPicture + school and scrolls the strip to that school's position.
class SchoolButton : public ui::Button {
public:
    SchoolButton(SpellPage* page, int32_t school) : ui::Button(page, SchoolButtonArea(school)), page(page), school(school) {}
    void Draw() override {
        ui::Window::Draw();
        ui::DrawBlit(0, 0, Width(), Height(), 0, 0, kPanelBank, kSchoolButtonPicture + school, ui::kBlitKeyed, 0);
    }
    void OnClick() override { page->ScrollToSchool(school); }
    SpellPage* page;
    int32_t school;
};

}  // namespace

SpellIcon::SpellIcon(ui::Window* parent, const ui::Region& area, int32_t spell) : ui::Button(parent, area), spell(spell) {}

void SpellIcon::Draw() {
    ui::Window::Draw();
    const data::Spell* s = data::SpellByNumber(spell);
    if (s == nullptr) return;
    // Until the levels message arrives every spell is drawn; after it, unknown spells are skipped.
    if (TheLevels().spellsReceived && !SpellKnown(spell)) return;
    ui::DrawBlit(0, 0, kIconSize, kIconSize, 0, 0, kSpellIconBank, s->icon, ui::kBlitKeyed, 0);
}

// A left click starts a drag only under the same rule that decides whether the icon is drawn.
void SpellIcon::OnClick() {
    if (ui::LastButtons() == ui::kRightButton)
        Activate();
    else if (!TheLevels().spellsReceived || SpellKnown(spell))
        BeginDrag();
}

// Returning false refuses the drag for a spell that is missing or hidden.
bool SpellIcon::GetDragPicture(int32_t& width, int32_t& height, int32_t& bank, int32_t& picture) {
    const data::Spell* s = data::SpellByNumber(spell);
    if (s == nullptr || (TheLevels().spellsReceived && !SpellKnown(spell))) return false;
    width = height = kIconSize;
    bank = kSpellIconBank;
    picture = s->icon;
    return true;
}

// A spell's action number is the spell number itself, the range UseCurrentActionOnTarget sends to
// CastSpell.
void SpellIcon::Activate() {
    if (data::SpellByNumber(spell) == nullptr) return;
    if (spellPage != nullptr) spellPage->Inspect(spell);
    SetAction(spell);
}

SkillIcon::SkillIcon(ui::Window* parent, const ui::Region& area, int32_t skill) : ui::Button(parent, area), skill(skill) {}

void SkillIcon::Draw() {
    ui::Window::Draw();
    // The picture is kSkillIconBase + skill and is drawn whether or not the skill exists in the
    // data.
    ui::DrawBlit(0, 0, kIconSize, kIconSize, 0, 0, kSkillIconBank, kSkillIconBase + skill, ui::kBlitKeyed, 0);
}

void SkillIcon::OnClick() {
    if (ui::LastButtons() == ui::kRightButton)
        Activate();
    else
        BeginDrag();
}

bool SkillIcon::GetDragPicture(int32_t& width, int32_t& height, int32_t& bank, int32_t& picture) {
    if (data::SkillByNumber(skill) == nullptr) return false;
    width = height = kIconSize;
    bank = kSkillIconBank;
    picture = kSkillIconBase + skill;
    return true;
}

void SkillIcon::Activate() {
    if (data::SkillByNumber(skill) == nullptr) return;
    if (skillPage != nullptr) skillPage->Inspect(skill);
    // Offset by kFirstSkillAction; UseCurrentActionOnTarget subtracts it again before calling
    // UseSkill.
    SetAction(kFirstSkillAction + skill);
}

// The children must exist before LayOut and Inspect use them. Spell numbers start at 1, so
// Inspect(0) shows the empty inspector with the hint.
SpellPage::SpellPage(ui::Window* parent, const ui::Region& area) : ui::Window(parent, area) {
    spellPage = this;
    strip = new ui::ScrollPane(this, kStripArea);
    inspector = new ui::IconSlot(this, kInspectorSlot);
    name = WhiteLabel(this, kNameLabel, kNameFont);
    words = WhiteLabel(this, kWordsLabel);
    level = WhiteLabel(this, kSpellLevelLabel);
    mana = WhiteLabel(this, kManaLabel);
    description = DescriptionList(this);
    for (int32_t school = 0; school < kSchoolButtons; ++school) new SchoolButton(this, school);
    LayOut();
    Inspect(0);
}

SpellPage::~SpellPage() {
    if (spellPage == this) spellPage = nullptr;
}

void SpellPage::Draw() {
    ui::Window::Draw();
    ui::DrawBlit(0, 0, Width(), Height(), 0, kPageSourceY, kPanelBank, kSpellPagePicture, ui::kBlitOpaque, 0);
}

void SpellPage::LayOut() {
    // Each spell keeps its one icon for the page's life: the quick bar and the inspector hold it, and
    // a new levels message only moves it or hides it.
    const size_t count = data::g_gameData.spells.size();
    // Icons are only ever appended, so icons[i] always holds spell i + 1, even when the spell list
    // grows.
    while (icons.size() < count) {
        const int32_t spell = static_cast<int32_t>(icons.size()) + 1;
        icons.push_back(new SpellIcon(strip, ui::Region(0, kIconSize, 0, kIconSize), spell));
    }
    const ui::Point offset = strip->contentOffset;
    int32_t placed = 0;
    for (size_t i = 0; i < icons.size(); ++i) {
        SpellIcon* icon = icons[i];
        const bool shown = !TheLevels().spellsReceived || SpellKnown(icon->spell);
        icon->visible = shown;
        if (!shown) continue;
        // Shown icons fill groups of kSpellsPerRow × kRowsPerGroup cells, row by row, and each
        // group starts kGroupStep further right. Hidden icons take no cell.
        const int32_t group = placed / (kSpellsPerRow * kRowsPerGroup);
        const int32_t inGroup = placed % (kSpellsPerRow * kRowsPerGroup);
        const int32_t left = group * kGroupStep + (inGroup % kSpellsPerRow) * kIconStep + 2;
        const int32_t top = (inGroup / kSpellsPerRow) * kIconStep + 1;
        // Positions are shifted by the strip's current scroll offset, so re-laying the icons keeps
        // the view where it was.
        icon->SetRectangle(ui::Region(left - offset.x, left - offset.x + kIconSize, top - offset.y, top - offset.y + kIconSize));
        ++placed;
    }
    // The strip is as wide as its groups need, at least the page's fixed content width.
    const int32_t groups = (placed + kSpellsPerRow * kRowsPerGroup - 1) / (kSpellsPerRow * kRowsPerGroup);
    // groups is a ceiling division, so one icon in a new group adds a whole kGroupStep.
    const int32_t width = std::max(kStripContentWidth, groups * kGroupStep);
    // An empty one-pixel child placed at the last column of the computed width, so the strip's
    // content reaches that far even where no icon does.
    if (stripEnd == nullptr) stripEnd = new ui::Window(strip, ui::Region(0, 1, 0, 1));
    stripEnd->SetRectangle(ui::Region(width - 1 - offset.x, width - offset.x, -offset.y, 1 - offset.y));
    // Re-inspecting refreshes the level and mana and drops the inspector's icon if that spell is
    // now hidden.
    if (inspected != 0) Inspect(inspected);
}

void SpellPage::Inspect(int32_t spell) {
    const data::Spell* s = data::SpellByNumber(spell);
    description->Clear();
    if (s == nullptr) {
        inspected = 0;
        inspector->Hold(nullptr);
        name->text = words->text = level->text = mana->text = "";
        description->AddLine(kSpellHint);
        return;
    }
    inspected = spell;
    // The index is guarded, and a hidden icon is not handed to the inspector.
    SpellIcon* icon = icons.size() >= static_cast<size_t>(spell) ? icons[static_cast<size_t>(spell - 1)] : nullptr;
    inspector->Hold(icon != nullptr && icon->visible ? icon : nullptr);
    const int32_t effective = EffectiveSpellLevel(spell);
    name->text = s->name;
    words->text = s->words;
    level->text = std::to_string(effective);
    // The mana shown is the cost at the effective level, the same figure CastSpell checks.
    mana->text = std::to_string(data::ManaCost(*s, effective));
    description->AddLine(data::SpellDescription(s->name));
}

void SpellPage::ScrollToSchool(int32_t school) {
    // School n scrolls to n × kSchoolScrollStep, whatever spells are currently shown.
    strip->horizontalBar->SetTarget(static_cast<float>(school) * kSchoolScrollStep);
}

SkillPage::SkillPage(ui::Window* parent, const ui::Region& area) : ui::Window(parent, area) {
    skillPage = this;
    strip = new ui::ScrollPane(this, kStripArea);
    // Skills are laid out once, kSkillsPerRow to a row, with each level label to the right of its
    // icon. Unlike spells, they are never re-laid.
    for (int32_t skill = 1; skill <= static_cast<int32_t>(data::g_gameData.skills.size()); ++skill) {
        const int32_t index = skill - 1;
        const int32_t left = (index % kSkillsPerRow) * kSkillCellWidth + 2;
        const int32_t top = (index / kSkillsPerRow) * kIconStep + 1;
        icons.push_back(new SkillIcon(strip, ui::Region(left, left + kIconSize, top, top + kIconSize), skill));
        levels.push_back(WhiteLabel(strip, ui::Region(left + kIconSize + 2, left + kIconSize + 2 + kSkillLabelWidth,
                                                      top + 10, top + 24)));
    }
    inspector = new ui::IconSlot(this, kInspectorSlot);
    name = WhiteLabel(this, kNameLabel, kNameFont);
    rank = WhiteLabel(this, kRankLabel);
    level = WhiteLabel(this, kSkillLevelLabel);
    sum = WhiteLabel(this, kSkillSumLabel);
    description = DescriptionList(this);
    Refresh();
    Inspect(0);
}

SkillPage::~SkillPage() {
    if (skillPage == this) skillPage = nullptr;
}

void SkillPage::Draw() {
    ui::Window::Draw();
    ui::DrawBlit(0, 0, Width(), Height(), 0, kPageSourceY, kPanelBank, kSkillPagePicture, ui::kBlitOpaque, 0);
}

void SkillPage::Refresh() {
    // Label i belongs to skill i + 1.
    for (size_t i = 0; i < levels.size(); ++i) levels[i]->text = Fraction(FractionalSkillLevel(static_cast<int32_t>(i + 1)));
    sum->text = Fraction(FractionalSkillSum());
    if (inspected != 0) Inspect(inspected);
}

void SkillPage::Inspect(int32_t skill) {
    const data::Skill* s = data::SkillByNumber(skill);
    description->Clear();
    if (s == nullptr) {
        inspected = 0;
        inspector->Hold(nullptr);
        name->text = rank->text = level->text = "";
        description->AddLine(kSkillHint);
        return;
    }
    inspected = skill;
    inspector->Hold(icons[static_cast<size_t>(skill - 1)]);
    name->text = s->name;
    // The rank word comes from the whole-number level, while the level label shows the fractional
    // one.
    rank->text = world::LevelWord(SkillLevel(skill));
    level->text = Fraction(FractionalSkillLevel(skill));
    description->AddLine(s->name);
    description->AddLine("");
    description->AddLine(data::SkillDescription(s->name));
}

SpellPage* CurrentSpellPage() { return spellPage; }
SkillPage* CurrentSkillPage() { return skillPage; }

// Drag ids are the base plus the spell or skill number, so kSpellDragIdBase + 3 maps to icons[2],
// spell 3. A hidden spell icon gives null. Skill ids are bounded only by the icon count.
ui::DragSource* IconForDragId(int32_t dragId) {
    if (spellPage != nullptr && dragId > kSpellDragIdBase && dragId < kSkillDragIdBase) {
        const size_t index = static_cast<size_t>(dragId - kSpellDragIdBase - 1);
        return index < spellPage->icons.size() && spellPage->icons[index]->visible ? spellPage->icons[index] : nullptr;
    }
    if (skillPage != nullptr && dragId > kSkillDragIdBase) {
        const size_t index = static_cast<size_t>(dragId - kSkillDragIdBase - 1);
        return index < skillPage->icons.size() ? skillPage->icons[index] : nullptr;
    }
    return nullptr;
}

// Called after new levels; a page that is not open is skipped.
void RefreshPages() {
    if (spellPage != nullptr) spellPage->LayOut();
    if (skillPage != nullptr) skillPage->Refresh();
}

}  // namespace magic

namespace magic {
namespace {
PromptNote* promptNote = nullptr;
}

// Records itself like the pages do; OpenPromptNote relies on this to keep only one note.
PromptNote::PromptNote(ui::Window* parent) : ui::Window(parent, kPromptArea) { promptNote = this; }

PromptNote::~PromptNote() {
    if (promptNote == this) promptNote = nullptr;
}

void PromptNote::Draw() {
    ui::Window::Draw();
    const TargetPrompt& prompt = ThePrompt();
    // Draws nothing while no prompt is active; the text depends on whether the prompt wants a
    // location or an entity.
    if (!prompt.active) return;
    ui::TextStyle style;
    style.font = kPromptFont;
    style.colour = kPromptColour;
    ui::DrawText(prompt.LocationMode() ? kPromptLocationText : kPromptEntityText, ui::Region(0, Width(), 0, Height()), style);
}

PromptNote* CurrentPromptNote() { return promptNote; }

// Returns the existing note when there is one; with a null desktop and no note it returns null.
PromptNote* OpenPromptNote(ui::Window* desktop) {
    if (promptNote != nullptr) return promptNote;
    return desktop != nullptr ? new PromptNote(desktop) : nullptr;
}

}  // namespace magic
