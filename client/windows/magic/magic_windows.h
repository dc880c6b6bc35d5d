// The magic windows on the dialog layer: the spell grid, the magic book and the skills list. Each
// opens with its key and closes with the next press (at the end of that frame). The parental
// NoMagic switch refuses the two spell windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {
class Dialog;
}

namespace magic {

inline constexpr const char* kSpellGridRefusal = "No magic for you.";
inline constexpr const char* kMagicBookRefusal = "You are not permitted to cast spells.";
inline constexpr const char* kNoSkillsListSize = "The skills list cannot open: maindata.rdb gives it no size.";

// The spell grid: 20 icons to a row at the screen's top left.
inline constexpr int32_t kGridColumns = 20, kGridCell = 32, kGridFullWidth = 640, kGridWidestRow = 608;
inline constexpr uint32_t kGridHoverColour = 0xFFE0C0;
// The magic book: two sides of 5 x 6 icons over its picture.
inline constexpr int32_t kBookX = 100, kBookY = 20, kBookWidth = 440, kBookHeight = 300;
inline constexpr int32_t kBookBank = 9, kBookPicture = 210;
inline constexpr int32_t kBookCloseX = 256, kBookCloseY = 0, kBookCloseWidth = 40, kBookCloseHeight = 32;
inline constexpr int32_t kBookColumns = 5, kBookRows = 6, kBookLeftX = 44, kBookRightX = 236, kBookTopY = 44;

// maindata.rdb: "section(name:key)=" followed by a decimal number; 0 when absent.
inline constexpr const char* kRdbName = "maindata";
int32_t RdbValue(const std::string& text, const std::string& section, const std::string& name, const std::string& key);

struct SkillsListLayout {
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t transparent = 0, tile = 0, group = 0;
    int32_t closeX = 0, closeY = 0, closeWidth = 0, closeHeight = 0;
    int32_t listX = 0, listY = 0, listWidth = 0, listHeight = 0;
    uint32_t textColour = 0, selectionColour = 0;  // 0x00RRGGBB
};
SkillsListLayout ReadSkillsListLayout(const std::string& rdbText);

// The skills list's lines: highest [Active Skill Layer] value first (by the order of the table
// among equals), each "name\tlevel" with two decimals, or "name\t " at level 1 or less. `order`
// gives the value of a skill by name.
struct SkillLine {
    int32_t skill = 0;
    std::string text;
};
std::vector<SkillLine> SkillsListLines(int32_t (*order)(const std::string& skillName));

// The hover text of a book icon: name, school, words, level and mana.
std::string BookHoverText(int32_t spell);

// The toggles; each returns the dialog it opened, or null when it closed one or was refused.
ui::Dialog* OpenSpellGrid();
ui::Dialog* OpenMagicBook();
ui::Dialog* OpenSkillsList();
ui::Dialog* CurrentSpellGrid();
ui::Dialog* CurrentMagicBook();
ui::Dialog* CurrentSkillsList();

}  // namespace magic
