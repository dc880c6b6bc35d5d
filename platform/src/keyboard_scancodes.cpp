// The one table of keys: set-1 scan code, virtual key and SDL scan code side by side.
#include <SDL.h>

#include <iterator>

#include "platform/keyboard.h"

namespace platform {
namespace {

// Shorthand for the extended keys below: each is stored as kExtendedScanCodeBase plus its set-1
// code, which KeyMessageLParam splits back into that code and the extended bit. The sum is held as
// a uint8_t scan code, so it must stay below 256.
constexpr uint8_t kExtended = kExtendedScanCodeBase;

// Keys in set-1 order. Keypad keys carry their unlocked (digit) virtual keys; the game reads them by
// scan code.
constexpr KeyboardKey kKeys[] = {
    {0x01, 0x1B, SDL_SCANCODE_ESCAPE, "Esc"},
    {0x02, '1', SDL_SCANCODE_1, "1"},
    {0x03, '2', SDL_SCANCODE_2, "2"},
    {0x04, '3', SDL_SCANCODE_3, "3"},
    {0x05, '4', SDL_SCANCODE_4, "4"},
    {0x06, '5', SDL_SCANCODE_5, "5"},
    {0x07, '6', SDL_SCANCODE_6, "6"},
    {0x08, '7', SDL_SCANCODE_7, "7"},
    {0x09, '8', SDL_SCANCODE_8, "8"},
    {0x0A, '9', SDL_SCANCODE_9, "9"},
    {0x0B, '0', SDL_SCANCODE_0, "0"},
    {0x0C, 0xBD, SDL_SCANCODE_MINUS, "-"},
    {0x0D, 0xBB, SDL_SCANCODE_EQUALS, "="},
    {0x0E, 0x08, SDL_SCANCODE_BACKSPACE, "Backspace"},
    {0x0F, 0x09, SDL_SCANCODE_TAB, "Tab"},
    {0x10, 'Q', SDL_SCANCODE_Q, "Q"},
    {0x11, 'W', SDL_SCANCODE_W, "W"},
    {0x12, 'E', SDL_SCANCODE_E, "E"},
    {0x13, 'R', SDL_SCANCODE_R, "R"},
    {0x14, 'T', SDL_SCANCODE_T, "T"},
    {0x15, 'Y', SDL_SCANCODE_Y, "Y"},
    {0x16, 'U', SDL_SCANCODE_U, "U"},
    {0x17, 'I', SDL_SCANCODE_I, "I"},
    {0x18, 'O', SDL_SCANCODE_O, "O"},
    {0x19, 'P', SDL_SCANCODE_P, "P"},
    {0x1A, 0xDB, SDL_SCANCODE_LEFTBRACKET, "["},
    {0x1B, 0xDD, SDL_SCANCODE_RIGHTBRACKET, "]"},
    {0x1C, 0x0D, SDL_SCANCODE_RETURN, "Enter"},
    {0x1D, 0x11, SDL_SCANCODE_LCTRL, "Left Ctrl"},
    {0x1E, 'A', SDL_SCANCODE_A, "A"},
    {0x1F, 'S', SDL_SCANCODE_S, "S"},
    {0x20, 'D', SDL_SCANCODE_D, "D"},
    {0x21, 'F', SDL_SCANCODE_F, "F"},
    {0x22, 'G', SDL_SCANCODE_G, "G"},
    {0x23, 'H', SDL_SCANCODE_H, "H"},
    {0x24, 'J', SDL_SCANCODE_J, "J"},
    {0x25, 'K', SDL_SCANCODE_K, "K"},
    {0x26, 'L', SDL_SCANCODE_L, "L"},
    {0x27, 0xBA, SDL_SCANCODE_SEMICOLON, ";"},
    {0x28, 0xDE, SDL_SCANCODE_APOSTROPHE, "'"},
    {0x29, 0xC0, SDL_SCANCODE_GRAVE, "`"},
    {0x2A, 0x10, SDL_SCANCODE_LSHIFT, "Left Shift"},
    {0x2B, 0xDC, SDL_SCANCODE_BACKSLASH, "\\"},
    {0x2C, 'Z', SDL_SCANCODE_Z, "Z"},
    {0x2D, 'X', SDL_SCANCODE_X, "X"},
    {0x2E, 'C', SDL_SCANCODE_C, "C"},
    {0x2F, 'V', SDL_SCANCODE_V, "V"},
    {0x30, 'B', SDL_SCANCODE_B, "B"},
    {0x31, 'N', SDL_SCANCODE_N, "N"},
    {0x32, 'M', SDL_SCANCODE_M, "M"},
    {0x33, 0xBC, SDL_SCANCODE_COMMA, ","},
    {0x34, 0xBE, SDL_SCANCODE_PERIOD, "."},
    {0x35, 0xBF, SDL_SCANCODE_SLASH, "/"},
    {0x36, 0x10, SDL_SCANCODE_RSHIFT, "Right Shift"},
    {0x37, 0x6A, SDL_SCANCODE_KP_MULTIPLY, "Keypad *"},
    {0x38, 0x12, SDL_SCANCODE_LALT, "Left Alt"},
    {0x39, 0x20, SDL_SCANCODE_SPACE, "Space"},
    {0x3A, 0x14, SDL_SCANCODE_CAPSLOCK, "Caps Lock"},
    {0x3B, 0x70, SDL_SCANCODE_F1, "F1"},
    {0x3C, 0x71, SDL_SCANCODE_F2, "F2"},
    {0x3D, 0x72, SDL_SCANCODE_F3, "F3"},
    {0x3E, 0x73, SDL_SCANCODE_F4, "F4"},
    {0x3F, 0x74, SDL_SCANCODE_F5, "F5"},
    {0x40, 0x75, SDL_SCANCODE_F6, "F6"},
    {0x41, 0x76, SDL_SCANCODE_F7, "F7"},
    {0x42, 0x77, SDL_SCANCODE_F8, "F8"},
    {0x43, 0x78, SDL_SCANCODE_F9, "F9"},
    {0x44, 0x79, SDL_SCANCODE_F10, "F10"},
    {0x45, 0x90, SDL_SCANCODE_NUMLOCKCLEAR, "Num Lock"},
    {0x46, 0x91, SDL_SCANCODE_SCROLLLOCK, "Scroll Lock"},
    {0x47, 0x67, SDL_SCANCODE_KP_7, "Keypad 7"},
    {0x48, 0x68, SDL_SCANCODE_KP_8, "Keypad 8"},
    {0x49, 0x69, SDL_SCANCODE_KP_9, "Keypad 9"},
    {0x4A, 0x6D, SDL_SCANCODE_KP_MINUS, "Keypad -"},
    {0x4B, 0x64, SDL_SCANCODE_KP_4, "Keypad 4"},
    {0x4C, 0x65, SDL_SCANCODE_KP_5, "Keypad 5"},
    {0x4D, 0x66, SDL_SCANCODE_KP_6, "Keypad 6"},
    {0x4E, 0x6B, SDL_SCANCODE_KP_PLUS, "Keypad +"},
    {0x4F, 0x61, SDL_SCANCODE_KP_1, "Keypad 1"},
    {0x50, 0x62, SDL_SCANCODE_KP_2, "Keypad 2"},
    {0x51, 0x63, SDL_SCANCODE_KP_3, "Keypad 3"},
    {0x52, 0x60, SDL_SCANCODE_KP_0, "Keypad 0"},
    {0x53, 0x6E, SDL_SCANCODE_KP_PERIOD, "Keypad ."},
    {0x56, 0xE2, SDL_SCANCODE_NONUSBACKSLASH, "< >"},
    {0x57, 0x7A, SDL_SCANCODE_F11, "F11"},
    {0x58, 0x7B, SDL_SCANCODE_F12, "F12"},
    {kExtended + 0x1C, 0x0D, SDL_SCANCODE_KP_ENTER, "Keypad Enter"},
    {kExtended + 0x1D, 0x11, SDL_SCANCODE_RCTRL, "Right Ctrl"},
    {kExtended + 0x35, 0x6F, SDL_SCANCODE_KP_DIVIDE, "Keypad /"},
    {kExtended + 0x37, 0x2C, SDL_SCANCODE_PRINTSCREEN, "Print Screen"},
    {kExtended + 0x38, 0x12, SDL_SCANCODE_RALT, "Right Alt"},
    {kExtended + 0x45, 0x13, SDL_SCANCODE_PAUSE, "Pause"},
    {kExtended + 0x47, 0x24, SDL_SCANCODE_HOME, "Home"},
    {kExtended + 0x48, 0x26, SDL_SCANCODE_UP, "Up"},
    {kExtended + 0x49, 0x21, SDL_SCANCODE_PAGEUP, "Page Up"},
    {kExtended + 0x4B, 0x25, SDL_SCANCODE_LEFT, "Left"},
    {kExtended + 0x4D, 0x27, SDL_SCANCODE_RIGHT, "Right"},
    {kExtended + 0x4F, 0x23, SDL_SCANCODE_END, "End"},
    {kExtended + 0x50, 0x28, SDL_SCANCODE_DOWN, "Down"},
    {kExtended + 0x51, 0x22, SDL_SCANCODE_PAGEDOWN, "Page Down"},
    {kExtended + 0x52, 0x2D, SDL_SCANCODE_INSERT, "Insert"},
    {kExtended + 0x53, 0x2E, SDL_SCANCODE_DELETE, "Delete"},
    {kExtended + 0x5B, 0x5B, SDL_SCANCODE_LGUI, "Left Windows"},
    {kExtended + 0x5C, 0x5C, SDL_SCANCODE_RGUI, "Right Windows"},
    {kExtended + 0x5D, 0x5D, SDL_SCANCODE_APPLICATION, "Menu"},
};

// lParam bit layout of key messages.
constexpr int kScanCodeShift = 16;
// With kRepeatCountOne in the low bits and the set-1 code shifted up to bit 16, these flags
// complete the value: bit 24 marks an extended key, bit 30 a key that was already down, and bit 31
// a release.
constexpr intptr_t kExtendedBit = intptr_t{1} << 24;
constexpr intptr_t kPreviousStateBit = intptr_t{1} << 30;
// Unsigned because 1 << 31 does not fit a 32-bit int; it is only combined after the value has been
// narrowed to uint32_t.
constexpr uint32_t kTransitionBit = 1u << 31;
// Every message built here reports a single keystroke; a held key is told apart by the
// previous-state bit, not by a larger count.
constexpr intptr_t kRepeatCountOne = 1;

}  // namespace

// Linear search that returns the first entry with that SDL scan code, or nullptr for a key the
// table lacks, which callers must treat as unmapped. The pointer refers to the static table and
// stays valid for the whole run.
const KeyboardKey* KeyFromSdlScancode(int sdlScancode) {
    for (const KeyboardKey& key : kKeys) {
        if (key.sdlScancode == sdlScancode) return &key;
    }
    return nullptr;
}

// Lookup goes by scan code because virtual keys repeat in the table (both Shift keys carry 0x10,
// both Enter keys 0x0D), while each scan code appears once. Extended keys must be asked for with
// the base already added.
const KeyboardKey* KeyFromScanCode(uint8_t scanCode) {
    for (const KeyboardKey& key : kKeys) {
        if (key.scanCode == scanCode) return &key;
    }
    return nullptr;
}

// Hands out the whole static table, which is never freed; count may be null when only the pointer
// is wanted.
const KeyboardKey* KeyboardTable(int* count) {
    if (count != nullptr) *count = static_cast<int>(std::size(kKeys));
    return kKeys;
}

// scanCode uses the table's encoding, in which extended keys carry the base. Both repeat and keyUp
// set the previous-state bit, so a release always reports the key as previously down.
intptr_t KeyMessageLParam(uint8_t scanCode, bool keyUp, bool repeat) {
    const bool extended = scanCode >= kExtendedScanCodeBase;
    const uint8_t base = extended ? static_cast<uint8_t>(scanCode - kExtendedScanCodeBase) : scanCode;
    // Example: 'A' (0x1E) pressed for the first time gives 1 | 0x1E << 16 = 0x001E0001; on
    // release, bits 30 and 31 are added and it becomes 0xC01E0001.
    intptr_t value = kRepeatCountOne | (static_cast<intptr_t>(base) << kScanCodeShift);
    if (extended) value |= kExtendedBit;
    if (repeat) value |= kPreviousStateBit;
    if (keyUp) {
        value |= kPreviousStateBit;
        // Through uint32_t so that the top bit lands in bit 31 on every pointer width without a
        // signed overflow.
        value = static_cast<intptr_t>(static_cast<uint32_t>(value) | kTransitionBit);
    }
    // With a 64-bit intptr_t a release value stays positive, because the uint32_t widens with
    // zeros above bit 31.
    return value;
}

}  // namespace platform
