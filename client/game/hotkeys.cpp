/*
 * Turns game key presses into movement bits, run start and stop requests, page and window
 * openings, quick-bar and action-slot use, and pick-up requests. HandleGameKey acts on each key
 * press. UpdateHeldKeys is called separately: it clears the bits of released direction keys, sends
 * the run stop once Shift is up and recomputes the hold flag. Module state holds the movement
 * bits, the running and hold flags, the current action and the quick bar's loaded flag and owner,
 * and ResetHotkeys clears all of it. The quick bar is loaded once per owner name from the config
 * file and saved under that same name.
 */
#include "game/hotkeys.h"

#include <charconv>

#include "core/client_state.h"
#include "core/config_file.h"
#include "game/key_hooks.h"
#include "game/player_position.h"
#include "game/plugins.h"
#include "protocol/channels.h"
#include "protocol/connection_state.h"
#include "protocol/number_encodings.h"
#include "protocol/send_path.h"
#include "ui/drag_and_drop.h"
#include "ui/icon_slot.h"
#include "windows/panel/character_record.h"
#include "windows/panel/main_panel.h"

namespace client {
namespace {

// A keypad key and an arrow key share one movement bit.
struct MovementKey {
    int32_t keypad;
    int32_t arrow;
    uint8_t bit;
};
constexpr MovementKey kMovementKeys[] = {
    {71, 199, kMoveUpLeft}, {72, 200, kMoveUp},   {73, 201, kMoveUpRight},  {75, 203, kMoveLeft},
    {77, 205, kMoveRight},  {79, 207, kMoveDownLeft}, {80, 208, kMoveDown}, {81, 209, kMoveDownRight},
};

struct PageKey {
    int32_t scan;
    int32_t tab;
};
constexpr PageKey kPageKeys[] = {
    {scan::kSlash, panel::kChatTab},      {scan::kBackslash, panel::kInventoryTab}, {scan::kLeftBracket, panel::kSpellsTab},
    {scan::kRightBracket, panel::kSkillsTab}, {scan::kSemicolon, panel::kReligionTab}, {scan::kApostrophe, panel::kCharacterTab},
    {scan::kApplication, panel::kOptionsTab},
};

// Drag id ranges the quick bar keeps. 2000 and 3000 fall outside them and are discarded on load.
constexpr int32_t kFirstItemDragId = 1000, kLastItemDragId = 1999;
constexpr int32_t kFirstSpellDragId = 2001, kLastSpellDragId = 2999;
constexpr int32_t kFirstSkillDragId = 3001, kLastSkillDragId = 3999;

// One bit per direction; several can be set at once.
uint8_t movementBits = 0;
bool running = false;
bool holdPosition = false;
int32_t currentAction = 0;
bool quickBarLoaded = false;
// The name the bar was loaded under. Saving uses this name, not whatever name holds now.
std::string quickBarOwner;

bool AltHeld() { return KeyHeld(scan::kLeftAlt) || KeyHeld(scan::kRightAlt); }

// A set keysSuspended slot takes precedence over the plug-in check.
bool Suspended() {
    const HotkeySlots& slots = HotkeySlotsFor();
    return slots.keysSuspended != nullptr ? slots.keysSuspended() : PluginActive();
}

void SendRun(const protocol::channel::Channel& channel) {
    // A one-byte payload; the channel alone tells start from stop.
    const uint8_t text = kRunText;
    protocol::SendPacket(channel, 1, &text);
}

void ActionSlot(int32_t index) {
    // Shift picks the second row of keys; F5..F8 give index 0..3.
    const char* key = kActionSlotKeys[ShiftHeld() ? 1 : 0][index];
    // Alt stores the current action into the slot. Without Alt the slot is read with "0" as the
    // default, and SetCurrentAction turns a stored out-of-range value into 0.
    if (AltHeld()) {
        WriteConfigNumber(kActionSlotSection, key, currentAction);
        return;
    }
    const int32_t value = ParseSlotValue(ReadConfigText(kActionSlotSection, key, "0"), 0);
    SetCurrentAction(value);
}

void UseOnSelf() {
    // Only a spell or skill is used, with the player standing still and the right button not held
    // the frame before (a right click in the world takes that frame).
    const HotkeySlots& slots = HotkeySlotsFor();
    if (currentAction < 1 || currentAction > kLastAction) return;
    if (slots.standingStill != nullptr && !slots.standingStill()) return;
    if (slots.rightHeldLastFrame != nullptr && slots.rightHeldLastFrame()) return;
    if (slots.useActionOnSelf != nullptr) slots.useActionOnSelf(currentAction);
}

bool ValidQuickBarId(int32_t id) {
    return (id >= kFirstItemDragId && id <= kLastItemDragId) || (id >= kFirstSpellDragId && id <= kLastSpellDragId) ||
           (id >= kFirstSkillDragId && id <= kLastSkillDragId);
}

std::string OwnName() {
    const HotkeySlots& slots = HotkeySlotsFor();
    if (slots.ownPlayerName != nullptr) return slots.ownPlayerName();
    return protocol::Connection().characterName;
}

}  // namespace

int32_t CurrentAction() { return currentAction; }
// Anything outside 0..kLastAction becomes 0. For example, -3 gives 0.
void SetCurrentAction(int32_t action) { currentAction = action >= 0 && action <= kLastAction ? action : 0; }

HotkeySlots& HotkeySlotsFor() {
    static HotkeySlots slots;
    return slots;
}

uint8_t MovementBits() { return movementBits; }
bool HoldPosition() { return holdPosition; }
bool Running() { return running; }

void ResetHotkeys() {
    movementBits = 0;
    running = false;
    holdPosition = false;
    currentAction = 0;
    quickBarLoaded = false;
    quickBarOwner.clear();
}

// " 42 " gives 42. "4x", an empty or blank text, and a number too large for int32 all give the
// fallback.
int32_t ParseSlotValue(const std::string& text, int32_t fallback) {
    // Blanks around the number are the profile file's; anything else makes it no number.
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos) return fallback;
    int32_t value = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end) return fallback;
    return value;
}

void HandleGameKey(int32_t key) {
    // A plug-in holds every key but the screenshot and exit keys.
    if (Suspended() && key != scan::kF2 && key != scan::kF10) return;
    const HotkeySlots& slots = HotkeySlotsFor();
    for (const MovementKey& movement : kMovementKeys)
        if (key == movement.keypad || key == movement.arrow) {
            // Returns at once, so a direction key never reaches the page or function-key checks.
            movementBits |= movement.bit;
            return;
        }
    // With Ctrl or Shift the bracket keys open the magic windows instead of the pages.
    const bool ctrl = KeyHeld(scan::kLeftCtrl) || KeyHeld(scan::kRightCtrl);
    // Ctrl is checked before Shift, so Ctrl+Shift+[ opens the spell grid.
    if (key == scan::kLeftBracket && ctrl) {
        if (slots.openSpellGrid != nullptr) slots.openSpellGrid();
        return;
    }
    if (key == scan::kLeftBracket && ShiftHeld()) {
        if (slots.openMagicBook != nullptr) slots.openMagicBook();
        return;
    }
    if (key == scan::kRightBracket && ShiftHeld()) {
        if (slots.openSkillsList != nullptr) slots.openSkillsList();
        return;
    }
    // The bracket keys get here only without the modifiers above; Ctrl+] still shows the skills
    // page.
    for (const PageKey& page : kPageKeys)
        if (key == page.scan) {
            panel::ShowPage(page.tab);
            return;
        }
    if (key >= scan::kFirstDigit && key <= scan::kLastDigit) {
        // The digit key's offset from kFirstDigit is the quick-bar index.
        UseQuickSlot(key - scan::kFirstDigit);
        return;
    }
    if (key >= scan::kF5 && key <= scan::kF8) {
        ActionSlot(key - scan::kF5);
        return;
    }
    switch (key) {
        case scan::kEsc:
            // Esc toggles the panel only while A and Z are both held.
            if (KeyHeld(scan::kA) && KeyHeld(scan::kZ)) panel::TogglePanel();
            break;
        case scan::kEnter:
        case scan::kKeypadEnter:
        case scan::kNumLock:
            PickUpAtFeet();
            break;
        case scan::kLeftShift:
        case scan::kRightShift:
            // A repeated Shift press does not send a second run start while running.
            if (!running) {
                SendRun(protocol::channel::kRunStart);
                running = true;
            }
            break;
        case scan::kComma:
            if (slots.toggleHoverLabel != nullptr) slots.toggleHoverLabel();
            break;
        case scan::kKeypadStar:
        case scan::kSpace:
        case scan::kKeypadDot:
            UseOnSelf();
            break;
        case scan::kF2:
            RequestScreenshots(ShiftHeld() ? kScreenshotBurst : kSingleScreenshot);
            break;
        case scan::kF3:
            panel::RequestGuildList();
            break;
        case scan::kF4:
            if (ShiftHeld()) {
                if (slots.openMarket != nullptr) slots.openMarket();
            } else if (slots.openMailbox != nullptr) {
                slots.openMailbox();
            }
            break;
        case scan::kF9:
            // With no access slot, or access denied, every F9 combination does nothing.
            if (slots.editorAccess == nullptr || !slots.editorAccess()) break;
            if (ShiftHeld()) {
                if (slots.openScriptEditor != nullptr) slots.openScriptEditor();
            } else if (KeyHeld(scan::kLeftCtrl) || KeyHeld(scan::kRightCtrl)) {
                if (slots.openSpawnEditor != nullptr) slots.openSpawnEditor();
            } else if (slots.openMapEditor != nullptr) {
                slots.openMapEditor();
            }
            break;
        case scan::kF10:
            panel::OpenExitWindow();
            break;
        default:
            break;
    }
}

void UpdateHeldKeys() {
    for (const MovementKey& movement : kMovementKeys)
        if (!KeyHeld(movement.keypad) && !KeyHeld(movement.arrow)) movementBits &= static_cast<uint8_t>(~movement.bit);
    if (running && !ShiftHeld()) {
        SendRun(protocol::channel::kRunStop);
        running = false;
    }
    // Recomputed on every call, so the flag follows Alt or keypad 5 as held now.
    holdPosition = AltHeld() || KeyHeld(scan::kKeypadFive);
}

void UseQuickSlot(int32_t index) {
    ui::IconSlot* slot = panel::QuickSlot(index);
    // Empty or missing slots are ignored.
    if (slot == nullptr || slot->Held() == nullptr) return;
    slot->Held()->Activate();
    slot->OnUsed();
}

void PickUpAtFeet() {
    if (Suspended()) return;
    const HotkeySlots& slots = HotkeySlotsFor();
    int32_t x = 0, y = 0;
    // Nothing is sent unless the slot reports a ground item at the feet, or while paralysed.
    if (slots.groundItemAtFeet == nullptr || !slots.groundItemAtFeet(&x, &y)) return;
    if (slots.paralysed != nullptr && slots.paralysed()) return;
    // Five bytes: the pick-up code, then x and y written by WriteLe16 at offsets 1 and 3.
    uint8_t request[5] = {kPickUpCode};
    protocol::WriteLe16(static_cast<uint32_t>(x), request + 1);
    protocol::WriteLe16(static_cast<uint32_t>(y), request + 3);
    protocol::SendPacket(protocol::channel::kItemRequest, sizeof request, request);
}

// For example, name "Name" and slot 3 give "KEY_Name_3".
std::string QuickBarKey(const std::string& name, int32_t slot) { return "KEY_" + name + "_" + std::to_string(slot); }

bool LoadQuickBarOnce() {
    // Returns false and can be retried until the panel exists, the objects are ready and a name is
    // known. After one load it always returns false.
    if (quickBarLoaded || panel::CurrentPanel() == nullptr) return false;
    const HotkeySlots& slots = HotkeySlotsFor();
    if (slots.quickBarObjectsReady == nullptr || !slots.quickBarObjectsReady()) return false;
    quickBarOwner = OwnName();
    if (quickBarOwner.empty()) return false;
    // Marked loaded before the loop, so a bar with some unusable slots still counts as loaded and
    // is saved later.
    quickBarLoaded = true;
    for (int32_t i = 0; i < panel::kQuickSlotCount; ++i) {
        const std::string key = QuickBarKey(quickBarOwner, i);
        // A missing key reads as "-1", and any id outside the three ranges leaves that slot as it
        // is.
        const int32_t id = ParseSlotValue(ReadConfigText(kQuickBarSection, key.c_str(), "-1"), kEmptyQuickSlot);
        if (!ValidQuickBarId(id) || slots.dragSourceFor == nullptr) continue;
        ui::DragSource* source = slots.dragSourceFor(id);
        ui::IconSlot* slot = panel::QuickSlot(i);
        // A source is held only if the slot accepts it.
        if (source != nullptr && slot != nullptr && slot->Accepts(source)) slot->Hold(source);
    }
    return true;
}

void SaveQuickBar() {
    // A quick bar that was never loaded this run holds nothing of the player's: writing it would wipe
    // the one stored.
    if (!quickBarLoaded || quickBarOwner.empty()) return;
    // All slots in one write: a bar saved key by key and cut short would come back half old.
    std::vector<std::pair<std::string, int32_t>> keys;
    for (int32_t i = 0; i < panel::kQuickSlotCount; ++i) {
        ui::IconSlot* slot = panel::QuickSlot(i);
        // An empty slot is saved as kEmptyQuickSlot.
        const int32_t id = slot != nullptr && slot->Held() != nullptr ? slot->Held()->GetDragId() : kEmptyQuickSlot;
        keys.emplace_back(QuickBarKey(quickBarOwner, i), id);
    }
    WriteConfigNumbers(kQuickBarSection, keys);
}

void HeldKeyAction(int32_t) {}

}  // namespace client
