/*
 * Opens the windows a skill's extension file describes and sends their copy and make requests to
 * the server. OpenSkillWindowExtension reads the file's style: the copy style opens a dialog-layer
 * dialog with a drop slot and two hot areas, and the crafting style builds a CraftingWindow on the
 * desktop from ReadCraftingPlan, first closing any open one. The file-scope craftingWindow,
 * copyDialog and copySlot track the single open instance of each. Both windows send two-byte
 * requests on the use-skill channel, and repetitions are driven from outside: SkillAttemptEnded
 * calls ResultLine, which re-runs Make while the count stays above 0.
 */
#include "windows/magic/skill_windows.h"

#include <algorithm>
#include <cstdio>

#include "core/client_state.h"
#include "core/config_file.h"
#include "data/game_data.h"
#include "data/objects_file.h"
#include "platform/profile.h"
#include "protocol/channels.h"
#include "protocol/send_path.h"
#include "ui/desktop.h"
#include "ui/dialog_layer.h"
#include "ui/drag_and_drop.h"
#include "windows/magic/magic_state.h"
#include "windows/magic/upward_slots.h"

namespace magic {
namespace {

namespace data = client::data;

// The open crafting window or null: its constructor sets it, its destructor clears it, and
// OpenSkillWindowExtension closes it before building a new one.
CraftingWindow* craftingWindow = nullptr;
// The last copy dialog created; it may point at a dialog that has since closed, so every reader
// checks ui::IsOpen first.
ui::Dialog* copyDialog = nullptr;
// Inventory slot (1-24) of the book dropped on the copy dialog, 0 for none; reset when the dialog
// opens and when its close area closes it.
int32_t copySlot = 0;

constexpr const char* kClassSection = "Class";
constexpr const char* kOptionsSection = "Opts";
// Valid inventory slots, used both for dialog drop arguments and for drag ids.
constexpr int32_t kFirstInventorySlot = 1, kLastInventorySlot = 24;
// The crafting window's own controls, placed from its edges.
constexpr int32_t kMargin = 8, kButtonHeight = 20, kMakeWidth = 60, kCountWidth = 30, kCloseSize = 16;
// Side of the square book slot that a copy-mode crafting window shows at its top-left corner, in
// place of the recipe list.
constexpr int32_t kBookSize = 48;

// Without a plugged-in statusLine slot, the message is silently dropped.
void Say(const char* text) {
    const MagicSlots& slots = MagicSlotsFor();
    if (slots.statusLine != nullptr) slots.statusLine(text);
}

// Both kinds of request share this form: (kCopyRequest, slot) for copying, or a recipe's two
// request bytes; true only when SendPacket returns nonzero.
bool Send(uint8_t a, uint8_t b) {
    const uint8_t request[2] = {a, b};
    return protocol::SendPacket(protocol::channel::kUseSkill, sizeof request, request) != 0;
}

// Existence is judged by opening for reading, so a file that exists but cannot be opened counts as
// missing.
bool FileExists(const std::string& fileName) {
    std::FILE* file = std::fopen(client::ProgramFilePath(fileName).c_str(), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

// The item type in an inventory slot, 0 for none (or without an inventory).
int32_t ItemTypeIn(int32_t slot) {
    const MagicSlots& slots = MagicSlotsFor();
    return slots.inventoryItemType != nullptr ? slots.inventoryItemType(slot) : 0;
}

// False for type 0 and for any number the item table does not know.
bool IsSpellbook(int32_t type) {
    const data::ItemType* item = data::ItemTypeByNumber(type);
    return item != nullptr && item->typeCode == data::item_code::kSpellbook;
}

class CraftingList : public ui::TextList {
public:
    CraftingList(ui::Window* parent, const ui::Region& area) : ui::TextList(parent, area) {}
};

// Draws its box first, then its children (the "Make" label); a click runs the owning window's
// Make.
class MakeButton : public ui::Button {
public:
    MakeButton(CraftingWindow* window, const ui::Region& area) : ui::Button(window, area), window(window) {
        ui::TextStyle style;
        style.horizontalAlignment = ui::kTextAlignCentre;
        new ui::Label(this, ui::Region(0, area.Width(), 3, area.Height()), "Make", style);
    }
    void Draw() override {
        ui::DrawBox(0, 0, Width(), Height(), 0x402810);
        ui::Window::Draw();
    }
    void OnClick() override { window->Make(); }
    CraftingWindow* window;
};

class CloseButton : public ui::Button {
public:
    CloseButton(ui::Window* parent, const ui::Region& area) : ui::Button(parent, area) {
        ui::TextStyle style;
        style.horizontalAlignment = ui::kTextAlignCentre;
        new ui::Label(this, ui::Region(0, area.Width(), 2, area.Height()), "x", style);
    }
    // Closes the window the button sits on, the crafting window.
    void OnClick() override { ui::Close(ParentWindow()); }
};

// The shared pointer and slot are cleared only when this is the recorded dialog, so closing an
// older dialog cannot forget a newer one.
void CloseCopyDialog(ui::DialogControl& control) {
    if (control.dialog == copyDialog) {
        copyDialog = nullptr;
        copySlot = 0;
    }
    ui::CloseDialogAtFrameEnd(control.dialog);
}

ui::Dialog* OpenCopyDialog() {
    // A second open returns the dialog already showing instead of stacking another.
    if (copyDialog != nullptr && ui::IsOpen(copyDialog)) return copyDialog;
    copySlot = 0;
    copyDialog = ui::CreateDialog(kCopyX, kCopyY, kCopyWidth, kCopyHeight);
    copyDialog->hasBackground = true;
    copyDialog->backgroundBank = kCopyBank;
    copyDialog->backgroundPicture = kCopyPicture;
    // The drop slot reacts only to item drops; the argument minus kDialogDropBase is the inventory
    // slot (kDialogDropBase + 5 gives slot 5), and it must be 1-24 and hold a spellbook before it
    // is recorded and its picture shown.
    ui::DialogPictureButton* slot = copyDialog->AddPictureButton(
        kCopySlotX, kCopySlotY, kCopySlotSize, kCopySlotSize, [](ui::DialogControl& control, int32_t event, int32_t argument) {
            if (event != ui::kDialogEventItemDropped) return;
            auto& button = static_cast<ui::DialogPictureButton&>(control);
            const int32_t inventorySlot = argument - ui::kDialogDropBase;
            if (inventorySlot < kFirstInventorySlot || inventorySlot > kLastInventorySlot) {
                Say(kDropFromInventoryLine);
                return;
            }
            const int32_t type = ItemTypeIn(inventorySlot);
            if (!IsSpellbook(type)) {
                Say(kOnlySpellbooksLine);
                return;
            }
            copySlot = inventorySlot;
            // ItemTypeByNumber cannot return null here because IsSpellbook has just accepted the
            // same type.
            button.SetPicture(kItemPictureBank, data::ItemTypeByNumber(type)->inventoryPicture);
            Say(kMayCopyLine);
        });
    // The slot shows no picture until a book has been accepted.
    slot->hasPicture = false;
    // The copy area requires a recorded slot; the slot (at most 24) always fits the request's
    // second byte.
    copyDialog->AddHotArea(kCopyButtonX, kCopyButtonY, kCopyButtonWidth, kCopyButtonHeight,
                           [](ui::DialogControl&, int32_t event, int32_t) {
                               if (event != ui::kDialogEventLeftClick) return;
                               if (copySlot == 0) {
                                   Say(kSelectBookLine);
                                   return;
                               }
                               // The book may have left the slot since it was dropped.
                               if (!IsSpellbook(ItemTypeIn(copySlot))) {
                                   Say(kOnlySpellbooksLine);
                                   return;
                               }
                               // copySlot stays set after sending, so the same book can be copied
                               // again without dropping it anew.
                               Send(kCopyRequest, static_cast<uint8_t>(copySlot));
                           });
    // The close area shares the copy area's x, width and height, one row lower.
    copyDialog->AddHotArea(kCopyButtonX, kCloseButtonY, kCopyButtonWidth, kCopyButtonHeight,
                           [](ui::DialogControl& control, int32_t event, int32_t) {
                               if (event == ui::kDialogEventLeftClick) CloseCopyDialog(control);
                           });
    return copyDialog;
}

}  // namespace

// Example: -3 gives 0, 300 gives 256.
int32_t RecipeCount(int32_t count) { return std::clamp(count, 0, kMaximumRecipes); }

int32_t ExtensionStyle(const std::string& fileName) {
    // A missing file is not made: only an existing one is read (and gets its defaults written).
    if (!FileExists(fileName)) return 0;
    // A file without the key reads as 0, which no style matches.
    return client::ReadFileNumber(fileName.c_str(), kClassSection, "style", 0);
}

CraftingPlan ReadCraftingPlan(const std::string& fileName) {
    const char* file = fileName.c_str();
    // Every integer key defaults to 0.
    const auto number = [file](const char* section, const char* key) { return client::ReadFileNumber(file, section, key, 0); };
    CraftingPlan plan;
    const int32_t count = RecipeCount(number(kOptionsSection, "count"));
    plan.bank = number(kOptionsSection, "pic_grp");
    const int32_t tile = number(kOptionsSection, "pic_tile");
    // A negative tile number selects copy mode and the picture uses its magnitude: pic_tile -244
    // gives copy mode with picture 244.
    plan.copyMode = tile < 0;
    plan.picture = tile < 0 ? -tile : tile;
    // A window too small to show its list and buttons could be neither used nor closed.
    plan.width = std::clamp(number(kOptionsSection, "width"), kSmallestCraftingWidth, ui::kScreenWidth);
    plan.height = std::clamp(number(kOptionsSection, "height"), kSmallestCraftingHeight, ui::kScreenHeight);
    // The recipe names are read through the full program path, while the numbers are read by the
    // bare file name.
    const std::string path = client::ProgramFilePath(fileName);
    // Sections run Inf0 to Inf(count-1); with count at most 256 the name needs at most "Inf255",
    // which fits the 16-byte buffer.
    for (int32_t i = 0; i < count; ++i) {
        char section[16];
        std::snprintf(section, sizeof section, "Inf%d", i);
        Recipe recipe;
        recipe.name = platform::ProfileGetString(section, "name", kDefaultRecipeName, path);
        static const char* const kSkillKeys[kRequiredSkills] = {"skill0", "skill1", "skill2"};
        static const char* const kLevelKeys[kRequiredSkills] = {"skill0val", "skill1val", "skill2val"};
        for (int32_t s = 0; s < kRequiredSkills; ++s) {
            recipe.skill[s] = number(section, kSkillKeys[s]);
            recipe.level[s] = number(section, kLevelKeys[s]);
        }
        const int32_t first = number(section, "char1"), second = number(section, "char2");
        recipe.picture = number(section, "picture");
        // A request byte that does not fit a byte would send another recipe's id.
        if (first < 0 || first > 255 || second < 0 || second > 255) continue;
        recipe.request[0] = static_cast<uint8_t>(first);
        recipe.request[1] = static_cast<uint8_t>(second);
        // A skipped recipe leaves no gap, so plan indices can differ from the Inf numbers: if Inf1
        // is skipped, Inf2 becomes recipe 1.
        plan.recipes.push_back(recipe);
    }
    return plan;
}

// Skill 0 marks an unused requirement. Example: level 5 against 8 adds -3, level 10 against 4 adds
// 0, so the sum is -3.
int32_t ShortfallSum(const Recipe& recipe) {
    int32_t sum = 0;
    for (int32_t s = 0; s < kRequiredSkills; ++s) {
        if (recipe.skill[s] == 0) continue;
        sum += std::min(0, SkillLevel(recipe.skill[s]) - recipe.level[s]);
    }
    return sum;
}

// A recipe is hidden only when it falls short by more than 10 in total; a sum of exactly -10 is
// still listed.
bool RecipeHidden(const Recipe& recipe) { return ShortfallSum(recipe) < kHiddenBelow; }

std::string RecipeText(const Recipe& recipe) {
    std::string text = recipe.name;
    for (int32_t s = 0; s < kRequiredSkills; ++s) {
        if (recipe.skill[s] == 0 || SkillLevel(recipe.skill[s]) >= recipe.level[s]) continue;
        const data::Skill* skill = data::SkillByNumber(recipe.skill[s]);
        // A skill number missing from the table is shown as "?".
        text += "\n   " + std::to_string(recipe.level[s]) + " " + (skill != nullptr ? skill->name : std::string("?"));
    }
    return text;
}

// A null source is refused, and so is any drag id that does not map to inventory slots 1-24.
bool BookSlot::Accepts(ui::DragSource* source) {
    if (source == nullptr) return false;
    const int32_t slot = source->GetDragId() - ui::kInventoryDragIdBase;
    return slot >= kFirstInventorySlot && slot <= kLastInventorySlot;
}

// Recomputed on every call from whatever the slot holds, so an item leaving or an out-of-range id
// gives 0.
int32_t BookSlot::InventorySlot() const {
    if (held == nullptr) return 0;
    const int32_t slot = held->GetDragId() - ui::kInventoryDragIdBase;
    return slot >= kFirstInventorySlot && slot <= kLastInventorySlot ? slot : 0;
}

// Centred on (320, 160): a width of 200 spans x 220 to 420, and the height is placed the same way
// around y 160.
CraftingWindow::CraftingWindow(ui::Window* parent, const CraftingPlan& plan)
    : ui::FrameWindow(parent,
                      ui::Region(kCraftingCentreX - plan.width / 2, kCraftingCentreX - plan.width / 2 + plan.width,
                                 kCraftingCentreY - plan.height / 2, kCraftingCentreY - plan.height / 2 + plan.height),
                      plan.bank, plan.picture),
      plan(plan) {
    // The window registers itself as the current one; nothing else sets craftingWindow.
    craftingWindow = this;
    const int32_t w = plan.width, h = plan.height;
    int32_t listTop = kMargin + kCloseSize;
    // In copy mode no list is made; list stays null, so SelectedRecipe returns -1 and Select does
    // nothing.
    if (plan.copyMode) {
        book = new BookSlot(this, ui::Region(0, kBookSize, 0, kBookSize));
        listTop = kBookSize + kMargin;
    } else {
        // The list fills the window between the margins, from below the close button to above the
        // button row.
        list = new CraftingList(this, ui::Region(kMargin, w - kMargin, listTop, h - kButtonHeight - 2 * kMargin));
        for (size_t i = 0; i < plan.recipes.size(); ++i) {
            const Recipe& recipe = plan.recipes[i];
            // lineRecipes maps each list line to its plan index, so selections still reach the
            // right recipe with hidden ones skipped: if recipe 1 of 0-2 is hidden, the lines map
            // to {0, 2}.
            if (RecipeHidden(recipe)) continue;
            const bool short_ = ShortfallSum(recipe) < 0;
            list->AddLine(RecipeText(recipe), static_cast<int32_t>(short_ ? kShortColour : kMetColour));
            lineRecipes.push_back(static_cast<int32_t>(i));
        }
    }
    ui::TextStyle countStyle;
    // The repeat count sits bottom-left, takes up to 3 digits only and starts at 1.
    count = new ui::EditBox(this, ui::Region(kMargin, kMargin + kCountWidth, h - kMargin - kButtonHeight, h - kMargin),
                            kCountDigits, countStyle);
    count->numericMode = ui::kNumericDigits;
    count->SetText("1");
    new MakeButton(this, ui::Region(kMargin * 2 + kCountWidth, kMargin * 2 + kCountWidth + kMakeWidth,
                                    h - kMargin - kButtonHeight, h - kMargin));
    // The close button sits 2 pixels in from the top-right corner.
    new CloseButton(this, ui::Region(w - kCloseSize - 2, w - 2, 2, 2 + kCloseSize));
}

CraftingWindow::~CraftingWindow() {
    // Cleared only when this is the registered window, so a newer window's registration survives.
    if (craftingWindow == this) craftingWindow = nullptr;
}

// Only digit characters count and any others are skipped; empty text gives 0, and "12" gives 12.
int32_t CraftingWindow::Count() const {
    int32_t value = 0;
    for (char c : count->GetText())
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    return value;
}

// Negative values are shown as 0.
void CraftingWindow::SetCount(int32_t value) { count->SetText(std::to_string(std::max(value, 0))); }

int32_t CraftingWindow::SelectedRecipe() const {
    if (list == nullptr || list->selected < 0 || list->selected >= static_cast<int32_t>(lineRecipes.size())) return -1;
    return lineRecipes[static_cast<size_t>(list->selected)];
}

// Any earlier selection is cleared first; a recipe that has no line (hidden or unknown) leaves
// nothing selected.
void CraftingWindow::Select(int32_t recipe) {
    if (list == nullptr) return;
    list->selected = ui::kNoSelection;
    for (size_t line = 0; line < lineRecipes.size(); ++line)
        if (lineRecipes[line] == recipe) list->selected = static_cast<int32_t>(line);
}

// One attempt per call: a count of 0 or less does nothing, and this is what stops the repetitions.
void CraftingWindow::Make() {
    const int32_t times = Count();
    if (times <= 0) return;
    if (plan.copyMode) {
        const int32_t slot = book != nullptr ? book->InventorySlot() : 0;
        if (slot == 0) {
            Say(kNoBookLine);
            return;
        }
        if (!Send(kCopyRequest, static_cast<uint8_t>(slot))) return;
    } else {
        const int32_t index = SelectedRecipe();
        if (index < 0) return;
        const Recipe& recipe = plan.recipes[static_cast<size_t>(index)];
        // A recipe that is listed but still short is refused here rather than sent.
        if (ShortfallSum(recipe) < 0) {
            Say(kMissingSkillsLine);
            return;
        }
        if (!Send(recipe.request[0], recipe.request[1])) return;
    }
    // The count drops only after a successful send: 3 becomes 2 now, and each later result line
    // repeats this until it reaches 0.
    SetCount(times - 1);
}

// Each result line starts the next attempt through Make, which stops once the count reaches 0.
void CraftingWindow::ResultLine() { Make(); }

CraftingWindow* CurrentCraftingWindow() { return craftingWindow; }
// Null once the recorded dialog has closed, even though copyDialog may still point at it.
ui::Dialog* CurrentCopyDialog() { return copyDialog != nullptr && ui::IsOpen(copyDialog) ? copyDialog : nullptr; }
// The slot is reported only while the dialog is open.
int32_t CopyDialogSlot() { return CurrentCopyDialog() != nullptr ? copySlot : 0; }

bool OpenSkillWindowExtension(const std::string& name) {
    char fileName[64];
    // The file name is "<name>.ext"; snprintf cuts names too long for the 64-byte buffer.
    std::snprintf(fileName, sizeof fileName, kExtensionFormat, name.c_str());
    switch (ExtensionStyle(fileName)) {
        case kCopyDialogStyle:
            return OpenCopyDialog() != nullptr;
        case kCraftingStyle: {
            ui::Window* desktop = ui::GetDesktop();
            if (desktop == nullptr) return false;
            // The old window is closed before the new one registers itself in its constructor.
            if (craftingWindow != nullptr) ui::Close(craftingWindow);
            new CraftingWindow(desktop, ReadCraftingPlan(fileName));
            return true;
        }
        default:
            // Style 0 (missing file or key) and any unknown style both write the debug note.
            client::WriteConfigText(kDebugSection, kLastValueKey, kInvalidStyleNote);
            return false;
    }
}

// Called when an attempt's result arrives; it does nothing without an open crafting window.
void SkillAttemptEnded() {
    if (craftingWindow != nullptr) craftingWindow->ResultLine();
}

}  // namespace magic
