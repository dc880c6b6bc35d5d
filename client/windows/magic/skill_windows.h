// The skill windows a skill's extension file describes: "<name>.ext" in the game directory names a
// style in [Class] style; 51 is the crafting window, 50 the spellbook copy dialog. Any other style,
// or no file at all, leaves a note in quorin.ini [Debug] LastValue and opens nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/edit_box.h"
#include "ui/icon_slot.h"
#include "ui/text_list.h"

namespace ui {
class Dialog;
}

namespace magic {

inline constexpr int32_t kCopyDialogStyle = 50, kCraftingStyle = 51;
inline constexpr const char* kExtensionFormat = "%s.ext";
inline constexpr const char* kInvalidStyleNote = "ShowSkillWindowExt[Class[style]] invalid!";
inline constexpr const char* kDebugSection = "Debug";
inline constexpr const char* kLastValueKey = "LastValue";

// The crafting window's recipes.
inline constexpr int32_t kMaximumRecipes = 256;
inline constexpr int32_t kRequiredSkills = 3;
inline constexpr int32_t kHiddenBelow = -10;
inline constexpr uint32_t kShortColour = 0x9FFF9F, kMetColour = 0xFFFFFF;
inline constexpr const char* kDefaultRecipeName = "unknown";
inline constexpr int32_t kCraftingCentreX = 320, kCraftingCentreY = 160;
inline constexpr int32_t kSmallestCraftingWidth = 160, kSmallestCraftingHeight = 100;
inline constexpr uint8_t kCopyRequest = 47;
inline constexpr int32_t kCountDigits = 3;
inline constexpr const char* kNoBookLine = "You do not have a book selected.";
inline constexpr const char* kMissingSkillsLine = "You do not have all the needed skills.";

struct Recipe {
    std::string name;
    int32_t skill[kRequiredSkills] = {};
    int32_t level[kRequiredSkills] = {};
    uint8_t request[2] = {};
    int32_t picture = 0;
};

// What a crafting extension file describes: the window's picture and size, whether it copies
// (a negative tile number) and its recipes.
struct CraftingPlan {
    int32_t bank = 0, picture = 0;
    bool copyMode = false;
    int32_t width = 0, height = 0;
    std::vector<Recipe> recipes;
};

// The number of recipes a count key gives: none below 0, at most 256.
int32_t RecipeCount(int32_t count);
// The style of an extension file; 0 for a missing file or key.
int32_t ExtensionStyle(const std::string& fileName);
// Reads the crafting keys (integer keys that read as their default are written back). Counts below
// 0 read as 0 and above 256 are cut; the size is kept inside the screen; a recipe whose request
// bytes lie outside 0-255 is left out.
CraftingPlan ReadCraftingPlan(const std::string& fileName);

// The sum of a recipe's shortfalls: for each required skill the player's level minus the required
// level where that is negative. Surplus in one skill never makes up for another.
int32_t ShortfallSum(const Recipe& recipe);
bool RecipeHidden(const Recipe& recipe);
// The recipe's line: its name, and for each unmet requirement "\n   <level> <skill>".
std::string RecipeText(const Recipe& recipe);

class CraftingWindow;

// The crafting window's book slot: an inventory item's drag source (slots 1-24).
class BookSlot : public ui::IconSlot {
public:
    using ui::IconSlot::IconSlot;
    bool Accepts(ui::DragSource* source) override;
    // The inventory slot held (1-24), or 0.
    int32_t InventorySlot() const;
};

class CraftingWindow : public ui::FrameWindow {
public:
    CraftingWindow(ui::Window* parent, const CraftingPlan& plan);
    ~CraftingWindow() override;

    // The make button: one attempt, counting the repetitions down.
    void Make();
    // A result line arrived: the next attempt while the count lasts.
    void ResultLine();
    int32_t Count() const;
    void SetCount(int32_t count);
    // The recipe of the selected list line, or -1.
    int32_t SelectedRecipe() const;
    void Select(int32_t recipe);

    CraftingPlan plan;
    ui::TextList* list = nullptr;
    std::vector<int32_t> lineRecipes;  // recipe index per list line
    ui::EditBox* count = nullptr;
    BookSlot* book = nullptr;
};
CraftingWindow* CurrentCraftingWindow();

// The spellbook copy dialog.
inline constexpr int32_t kCopyX = 220, kCopyY = 60, kCopyWidth = 200, kCopyHeight = 200;
inline constexpr int32_t kCopyBank = 9, kCopyPicture = 244, kItemPictureBank = 5;
inline constexpr int32_t kCopySlotX = 78, kCopySlotY = 70, kCopySlotSize = 48;
inline constexpr int32_t kCopyButtonX = 12, kCopyButtonY = 142, kCloseButtonY = 167, kCopyButtonWidth = 178,
                         kCopyButtonHeight = 22;
inline constexpr const char* kDropFromInventoryLine = "Drop a spellbook to copy from your inventory.";
inline constexpr const char* kMayCopyLine = "You may now copy.";
inline constexpr const char* kOnlySpellbooksLine = "You may only scribe spellbooks.";
inline constexpr const char* kSelectBookLine = "Select a book before attempting to copy.";
ui::Dialog* CurrentCopyDialog();
// The inventory slot (1-24) the copy dialog holds, or 0.
int32_t CopyDialogSlot();

// Opens the extension window of a skill; false when nothing opened.
bool OpenSkillWindowExtension(const std::string& name);
// The status lines' word that a skill attempt ended (success or failure).
void SkillAttemptEnded();

}  // namespace magic
