// The game's keys: the key table for the keys no window took, the movement bits and the running
// flag that the movement control reads, the action slots kept in quorin.ini [Hotkeys], and the
// quick bar saved and loaded per character in [Hotkey].
#pragma once

#include <cstdint>
#include <string>

namespace ui {
class DragSource;
}

namespace client {

// Movement bits, one per direction key pair.
inline constexpr uint8_t kMoveLeft = 0x80, kMoveRight = 0x40, kMoveUp = 0x20, kMoveDown = 0x10;
inline constexpr uint8_t kMoveUpLeft = 0x08, kMoveDownRight = 0x04, kMoveUpRight = 0x02, kMoveDownLeft = 0x01;

// Scan codes of the key table.
namespace scan {
inline constexpr int32_t kEsc = 1, kA = 30, kZ = 44, kFirstDigit = 2, kLastDigit = 9;
inline constexpr int32_t kLeftBracket = 26, kRightBracket = 27, kEnter = 28, kKeypadEnter = 156, kNumLock = 69;
inline constexpr int32_t kSemicolon = 39, kApostrophe = 40, kBackslash = 43, kComma = 51, kSlash = 53;
inline constexpr int32_t kLeftShift = 42, kRightShift = 54, kLeftAlt = 56, kRightAlt = 184;
inline constexpr int32_t kLeftCtrl = 29, kRightCtrl = 157, kTab = 15, kKeypadFive = 76;
inline constexpr int32_t kKeypadStar = 55, kSpace = 57, kKeypadDot = 83;
inline constexpr int32_t kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF8 = 66, kF9 = 67, kF10 = 68;
inline constexpr int32_t kApplication = 221;
}  // namespace scan

// The current action (0 none, 1-1023 a spell, 1024-2047 a skill): what a right click in the world
// uses and what the action slots store.
inline constexpr int32_t kLastAction = 2047;
int32_t CurrentAction();
void SetCurrentAction(int32_t action);

inline constexpr const char* kActionSlotSection = "Hotkeys";
inline constexpr const char* kActionSlotKeys[2][4] = {{"SOS_F5", "SOS_F6", "SOS_F7", "SOS_F8"},
                                                      {"SOS_ShiftF5", "SOS_ShiftF6", "SOS_ShiftF7", "SOS_ShiftF8"}};
inline constexpr const char* kQuickBarSection = "Hotkey";
inline constexpr int32_t kEmptyQuickSlot = -1;

inline constexpr uint8_t kRunText = 'Q';
inline constexpr uint8_t kPickUpCode = 'Z';

// What the keys reach in the neighbours that come with later work. Each empty slot makes its key
// do nothing, which the key table documents.
struct HotkeySlots {
    // Whether the keys are suspended. Empty: while a plug-in is active.
    bool (*keysSuspended)() = nullptr;
    // The position of the last item lying on the player's own tile and level (the entity list's
    // last ground item there); false when there is none or the player has no entity.
    bool (*groundItemAtFeet)(int32_t* x, int32_t* y) = nullptr;
    // True while the player is paralysed: nothing is picked up.
    bool (*paralysed)() = nullptr;
    // Uses the current action on the player's own entity and tile (the skills' right-click rule
    // without its own-tile test, which is for mouse clicks).
    void (*useActionOnSelf)(int32_t action) = nullptr;
    // True while the own character stands still; the right button held in the previous frame.
    bool (*standingStill)() = nullptr;
    bool (*rightHeldLastFrame)() = nullptr;
    // The world view's hover label on or off.
    void (*toggleHoverLabel)() = nullptr;
    // The market (Shift+F4) and mailbox (F4) windows.
    void (*openMarket)() = nullptr;
    void (*openMailbox)() = nullptr;
    // The map editor (F9, with Ctrl too) and the script editor (Shift+F9), after the server granted access.
    bool (*editorAccess)() = nullptr;
    void (*openMapEditor)() = nullptr;
    void (*openScriptEditor)() = nullptr;
    // The spawn editor (Ctrl+F9).
    void (*openSpawnEditor)() = nullptr;
    // The quick bar's objects: the drag source of an inventory item (1000-1999), spell (2001-2999)
    // or skill (3001-3999) drag id, or null; whether the inventory and the spell levels have arrived.
    ui::DragSource* (*dragSourceFor)(int32_t dragId) = nullptr;
    bool (*quickBarObjectsReady)() = nullptr;
    // The magic windows: the spell grid (Ctrl+[), the magic book (Shift+[) and the skills list (Shift+]).
    void (*openSpellGrid)() = nullptr;
    void (*openMagicBook)() = nullptr;
    void (*openSkillsList)() = nullptr;
    // The own player's name in the player-name table. Empty: the name of the accepted character login.
    std::string (*ownPlayerName)() = nullptr;
};
HotkeySlots& HotkeySlotsFor();

// The key-down handler of the game loop.
void HandleGameKey(int32_t scan);
// Once a frame: movement bits of released keys, the stop message, the hold-position flag.
void UpdateHeldKeys();
// Uses what quick-bar slot `index` (0-7) holds; nothing for an empty slot.
void UseQuickSlot(int32_t index);
// Picks up the last ground item at the player's feet (Enter, or Enter in an empty chat entry).
void PickUpAtFeet();

uint8_t MovementBits();
bool HoldPosition();
bool Running();
// Back to a fresh process's state (bits, running, current action, the quick bar's load and name).
void ResetHotkeys();

// An action-slot or quick-bar value read as a whole decimal number; anything else (empty, letters,
// trailing junk) gives `fallback`.
int32_t ParseSlotValue(const std::string& text, int32_t fallback);

// The quick bar in quorin.ini: "KEY_" + name + "_" + slot.
std::string QuickBarKey(const std::string& name, int32_t slot);
// Once per run, when the panel exists and the quick bar's objects have arrived.
bool LoadQuickBarOnce();
// Writes every slot (its drag id, or -1) when the quick bar was loaded this run.
void SaveQuickBar();

// The held-key action the game loop runs each frame while the player's entity exists and Ctrl (29
// or 157), keypad / (181) or Insert (82) is held. No action is defined for these keys: the hook
// does nothing on purpose, so the loop's call has a named place to grow into.
inline constexpr int32_t kHeldActionScans[] = {29, 157, 181, 82};
void HeldKeyAction(int32_t scan);

}  // namespace client
