/*
 * Opens three magic dialogs: a grid of known spell icons, a two-sided spell book, and a skills
 * list laid out from a .rdb text file. It keeps a pointer to each one while it is open. Calling an
 * Open function while its dialog is open closes that dialog instead and returns null. The spell
 * grid and the book are also refused, with a status message, while the player's no-magic flag is
 * on. Clicking a spell icon or a skill row hands an action number to the current-action slot of
 * MagicSlotsFor, and messages go to its status-line slot, each only when that slot is set.
 */
#include "windows/magic/magic_windows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <strings.h>

#include "core/client_state.h"
#include "core/config_file.h"
#include "data/game_data.h"
#include "formats/whole_file.h"
#include "ui/dialog_layer.h"
#include "windows/magic/magic_pages.h"
#include "windows/magic/magic_state.h"
#include "windows/magic/upward_slots.h"

namespace magic {
namespace {

namespace data = client::data;

// Each points at its dialog while it is open; the close areas and ClosedOpen reset them, and the
// Current functions also check IsOpen because a dialog may be closed elsewhere.
ui::Dialog* spellGrid = nullptr;
ui::Dialog* magicBook = nullptr;
ui::Dialog* skillsList = nullptr;

constexpr const char* kActiveSkillSection = "Active Skill Layer";
constexpr const char* kSkillSection = "skill";
constexpr int32_t kNoMagicOn = 1;

void Say(const char* text) {
    const MagicSlots& slots = MagicSlotsFor();
    if (slots.statusLine != nullptr) slots.statusLine(text);
}

void SetAction(int32_t action) {
    const MagicSlots& slots = MagicSlotsFor();
    if (slots.setCurrentAction != nullptr) slots.setCurrentAction(action);
}

// A second press closes the open one at the end of the frame; true when it did.
bool ClosedOpen(ui::Dialog*& dialog) {
    if (dialog == nullptr) return false;
    if (ui::IsOpen(dialog)) {
        ui::CloseDialogAtFrameEnd(dialog);
        dialog = nullptr;
        return true;
    }
    // The dialog was already closed some other way, so forget it and let the caller open a new
    // one.
    dialog = nullptr;
    return false;
}

bool MagicRefused(const char* refusal) {
    // Only the value 1 refuses; any other value lets the dialog open.
    if (client::g_client.player.noMagic != kNoMagicOn) return false;
    Say(refusal);
    return true;
}

// The icon of a known spell, acting as the current action when clicked.
ui::DialogPictureButton* SpellButton(ui::Dialog* dialog, int32_t spell, int32_t x, int32_t y) {
    ui::DialogPictureButton* button = dialog->AddPictureButton(
        x, y, kGridCell, kGridCell, [](ui::DialogControl& control, int32_t event, int32_t) {
            // The control's user value is the spell number, and it is used as the action directly;
            // known spells are 1-255, which lies inside the spell action range.
            if (event == ui::kDialogEventLeftClick || event == ui::kDialogEventRightClick)
                SetAction(static_cast<int32_t>(control.user));
        },
        spell);
    button->SetPicture(kSpellIconBank, data::SpellByNumber(spell)->icon);
    return button;
}

std::vector<int32_t> KnownSpells() {
    std::vector<int32_t> known;
    // Ascending by number; spells past 255 are never known because their effective level is 0.
    for (int32_t spell = 1; spell <= static_cast<int32_t>(data::g_gameData.spells.size()); ++spell)
        if (SpellKnown(spell)) known.push_back(spell);
    return known;
}

uint32_t Rgb(int32_t r, int32_t g, int32_t b) {
    // Each channel is clamped first, so (300, -5, 128) gives 0xFF0080.
    const auto channel = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

int32_t ActiveSkillOrder(const std::string& skillName) {
    // Skills with no entry rank 0.
    return client::ReadConfigNumber(kActiveSkillSection, skillName.c_str(), 0);
}

}  // namespace

int32_t RdbValue(const std::string& text, const std::string& section, const std::string& name, const std::string& key) {
    // For section skill, name picture and key x it looks for skill(picture:x)= and parses the
    // decimal number after it, so skill(picture:x)=40 gives 40. Only the first match counts, and a
    // missing entry or non-numeric text gives 0.
    const std::string entry = section + "(" + name + ":" + key + ")=";
    const size_t at = text.find(entry);
    if (at == std::string::npos) return 0;
    return static_cast<int32_t>(std::strtol(text.c_str() + at + entry.size(), nullptr, 10));
}

SkillsListLayout ReadSkillsListLayout(const std::string& text) {
    SkillsListLayout l;
    const auto v = [&](const char* name, const char* key) { return RdbValue(text, kSkillSection, name, key); };
    l.x = v("picture", "x");
    l.y = v("picture", "y");
    l.width = v("picture", "width");
    l.height = v("picture", "height");
    l.transparent = v("picture", "transparent");
    l.tile = v("picture", "tile");
    l.group = v("picture", "group");
    l.closeX = v("close", "x");
    l.closeY = v("close", "y");
    l.closeWidth = v("close", "width");
    l.closeHeight = v("close", "height");
    l.listX = v("list", "x");
    l.listY = v("list", "y");
    l.listWidth = v("list", "width");
    l.listHeight = v("list", "height");
    // Missing colour keys read as 0, so a colour with none of its keys is black.
    l.textColour = Rgb(v("list", "m_red"), v("list", "m_green"), v("list", "m_blue"));
    l.selectionColour = Rgb(v("list", "s_red"), v("list", "s_green"), v("list", "s_blue"));
    return l;
}

std::vector<SkillLine> SkillsListLines(int32_t (*order)(const std::string& skillName)) {
    struct Ranked {
        int32_t skill;
        int32_t value;
    };
    std::vector<Ranked> ranked;
    for (int32_t skill = 1; skill <= static_cast<int32_t>(data::g_gameData.skills.size()); ++skill)
        ranked.push_back({skill, order != nullptr ? order(data::SkillByNumber(skill)->name) : 0});
    // Highest order first; the stable sort keeps skills with equal orders in skill-number order,
    // and so keeps every skill in that order when order is null.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.value > b.value; });
    std::vector<SkillLine> lines;
    for (const Ranked& r : ranked) {
        const std::string& name = data::SkillByNumber(r.skill)->name;
        const double level = FractionalSkillLevel(r.skill);
        char text[64];
        // Levels of 1.00 and below show a blank after the tab, while 12.45 shows as the name, a
        // tab and 12.45; lines longer than 63 characters are cut.
        if (level <= 1.0)
            std::snprintf(text, sizeof text, "%s\t ", name.c_str());
        else
            std::snprintf(text, sizeof text, "%s\t%.2f", name.c_str(), level);
        lines.push_back({r.skill, text});
    }
    return lines;
}

std::string BookHoverText(int32_t spell) {
    const data::Spell* s = data::SpellByNumber(spell);
    // An unknown number gives empty text.
    if (s == nullptr) return std::string();
    const int32_t level = EffectiveSpellLevel(spell);
    char text[256];
    // Level and mana both use the effective level, so a held book or an equipment bonus shows
    // here; text past 255 characters is cut.
    std::snprintf(text, sizeof text, "%s\n%s\n\nWords: %s\nLevel: %d\nMana: %d", s->name.c_str(), data::SchoolName(s->school),
                  s->words.c_str(), level, data::ManaCost(*s, level));
    return text;
}

ui::Dialog* OpenSpellGrid() {
    if (ClosedOpen(spellGrid) || MagicRefused(kSpellGridRefusal)) return nullptr;
    const int32_t count = static_cast<int32_t>(data::g_gameData.spells.size());
    // The width fits every spell in one row when that row is no wider than kGridWidestRow;
    // otherwise it is the full width.
    const int32_t width = kGridCell * count > kGridWidestRow ? kGridFullWidth : kGridCell * count;
    // Rows are counted from every spell, known or not, and rounded up: 20 spells in 8 columns
    // would need 3 rows.
    const int32_t height = (count + kGridColumns - 1) / kGridColumns * kGridCell;
    spellGrid = ui::CreateDialog(0, 0, width, height);
    int32_t placed = 0;
    for (int32_t spell : KnownSpells()) {
        // placed counts only known spells, so the icons pack without gaps; with 8 columns, placed
        // 9 sits at column 1 of row 1.
        const int32_t x = placed % kGridColumns * kGridCell, y = placed / kGridColumns * kGridCell;
        SpellButton(spellGrid, spell, x, y);
        const data::Spell* s = data::SpellByNumber(spell);
        ui::DialogHoverText* hover = spellGrid->AddHoverText(x, y, kGridCell, kGridCell, s->name + " (" + s->words + ")");
        hover->colour = kGridHoverColour;
        ++placed;
    }
    return spellGrid;
}

ui::Dialog* OpenMagicBook() {
    if (ClosedOpen(magicBook) || MagicRefused(kMagicBookRefusal)) return nullptr;
    magicBook = ui::CreateDialog(kBookX, kBookY, kBookWidth, kBookHeight);
    magicBook->hasBackground = true;
    magicBook->backgroundBank = kBookBank;
    magicBook->backgroundPicture = kBookPicture;
    magicBook->AddHotArea(kBookCloseX, kBookCloseY, kBookCloseWidth, kBookCloseHeight,
                          [](ui::DialogControl& control, int32_t event, int32_t) {
                              if (event != ui::kDialogEventLeftClick) return;
                              // The pointer is cleared only when it still names the dialog being
                              // closed.
                              if (control.dialog == magicBook) magicBook = nullptr;
                              ui::CloseDialogAtFrameEnd(control.dialog);
                          });
    constexpr int32_t kPerSide = kBookColumns * kBookRows;
    int32_t placed = 0;
    for (int32_t spell : KnownSpells()) {
        // Two sides hold 60; further spells have no place in the book.
        if (placed >= 2 * kPerSide) break;
        // The left side fills first; placed kPerSide + 1 lands on the right side, in column 1 of
        // the top row.
        const int32_t side = placed / kPerSide, inSide = placed % kPerSide;
        const int32_t x = (side == 0 ? kBookLeftX : kBookRightX) + inSide % kBookColumns * kGridCell;
        const int32_t y = kBookTopY + inSide / kBookColumns * kGridCell;
        SpellButton(magicBook, spell, x, y);
        magicBook->AddHoverText(x, y, kGridCell, kGridCell, BookHoverText(spell));
        ++placed;
    }
    return magicBook;
}

ui::Dialog* OpenSkillsList() {
    if (ClosedOpen(skillsList)) return nullptr;
    // Read from the game directory like every other data file, wherever the client was started.
    const std::optional<std::vector<uint8_t>> bytes =
        formats::ReadWholeFile(client::ProgramFilePath(std::string(kRdbName) + ".rdb"));
    // A missing file leaves the text empty, so every layout value reads as 0 and the size check
    // below refuses.
    const std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    const SkillsListLayout layout = ReadSkillsListLayout(text);
    if (layout.width <= 0 || layout.height <= 0) {
        // A window of no size could be neither seen nor closed.
        Say(kNoSkillsListSize);
        return nullptr;
    }
    int32_t x = layout.x, y = layout.y, width = layout.width, height = layout.height;
    // ClipToScreen may change all four values before the dialog is made.
    ui::ClipToScreen(x, y, width, height);
    skillsList = ui::CreateDialog(x, y, width, height);
    skillsList->hasBackground = true;
    skillsList->backgroundBank = layout.group;
    skillsList->backgroundPicture = layout.tile;
    // A nonzero transparent entry selects background mode 1.
    skillsList->backgroundMode = layout.transparent != 0 ? 1 : 0;
    skillsList->AddHotArea(layout.closeX, layout.closeY, layout.closeWidth, layout.closeHeight,
                           [](ui::DialogControl& control, int32_t event, int32_t) {
                               if (event != ui::kDialogEventLeftClick) return;
                               if (control.dialog == skillsList) skillsList = nullptr;
                               ui::CloseDialogAtFrameEnd(control.dialog);
                           });
    ui::DialogListBox* list = skillsList->AddListBox(
        layout.listX, layout.listY, layout.listWidth, layout.listHeight, [](ui::DialogControl& control, int32_t event, int32_t) {
            if (event != ui::kDialogEventLeftClick) return;
            auto& box = static_cast<ui::DialogListBox&>(control);
            // A click with no valid selection does nothing.
            if (box.selected < 0 || box.selected >= static_cast<int32_t>(box.rows.size())) return;
            const std::string& row = box.rows[static_cast<size_t>(box.selected)];
            // The skill name is the row text before the tab that SkillsListLines puts in. The
            // first skill whose name matches, ignoring case, becomes action 1024 + skill, so skill
            // 1 gives 1025.
            const std::string name = row.substr(0, row.find('\t'));
            for (int32_t skill = 1; skill <= static_cast<int32_t>(data::g_gameData.skills.size()); ++skill)
                if (strcasecmp(data::SkillByNumber(skill)->name.c_str(), name.c_str()) == 0) {
                    SetAction(kFirstSkillAction + skill);
                    return;
                }
        });
    list->colour = layout.textColour;
    list->selectedColour = layout.selectionColour;
    // Rows follow the configured active skill order.
    for (const SkillLine& line : SkillsListLines(ActiveSkillOrder)) list->rows.push_back(line.text);
    return skillsList;
}

// Returns null once the dialog is closed, even when the pointer was never reset.
ui::Dialog* CurrentSpellGrid() { return spellGrid != nullptr && ui::IsOpen(spellGrid) ? spellGrid : nullptr; }
ui::Dialog* CurrentMagicBook() { return magicBook != nullptr && ui::IsOpen(magicBook) ? magicBook : nullptr; }
ui::Dialog* CurrentSkillsList() { return skillsList != nullptr && ui::IsOpen(skillsList) ? skillsList : nullptr; }

}  // namespace magic
