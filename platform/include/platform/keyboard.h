// Keyboard numbering: set-1 scan codes (extended keys as 0x80 + the base code, as the game's key
// tables number them), the virtual-key numbers of key messages, and SDL2's scan codes.
//
// The window layer turns SDL key events into key messages through this table, and the input driver
// reads the keyboard state through it, so both agree on every key.
#pragma once

#include <cstdint>

namespace platform {

// Scan codes at or above this value are extended keys; in a key message's lParam the base code
// (scan code - kExtendedScanCodeBase) goes in bits 16-23 and bit 24 is set.
constexpr uint8_t kExtendedScanCodeBase = 0x80;

struct KeyboardKey {
    uint8_t scanCode;    // set-1, 0x80 + base for extended keys
    uint8_t virtualKey;  // virtual-key number carried in wParam of key messages
    int sdlScancode;     // SDL_Scancode value
    const char* name;    // short English name, for logs and settings dialogs
};

// The key with this SDL scan code, or nullptr when the game has no number for it.
const KeyboardKey* KeyFromSdlScancode(int sdlScancode);
// The key with this set-1 scan code (0x80 + base for extended keys), or nullptr.
const KeyboardKey* KeyFromScanCode(uint8_t scanCode);

// The whole table, for settings dialogs and tests.
const KeyboardKey* KeyboardTable(int* count);

// Virtual-key numbers the layer itself relies on.
enum : uint8_t {
    kVirtualKeyBack = 0x08,
    kVirtualKeyTab = 0x09,
    kVirtualKeyReturn = 0x0D,
    kVirtualKeyShift = 0x10,
    kVirtualKeyControl = 0x11,
    kVirtualKeyMenu = 0x12,  // Alt
    kVirtualKeyEscape = 0x1B,
    kVirtualKeySpace = 0x20,
    kVirtualKeyF10 = 0x79,
};

// lParam of a key message: repeat count 1, scan code, extended flag, the previous-state bit for key-up
// and auto-repeated key-down, and the transition bit for key-up.
intptr_t KeyMessageLParam(uint8_t scanCode, bool keyUp, bool repeat = false);

}  // namespace platform
