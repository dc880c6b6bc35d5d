// The character a key gives: the layout's own character for the key from SDL's key map, changed by
// the Shift, Caps Lock, Num Lock and Ctrl states the driver follows from the key events.
#include <SDL.h>

#include <cstring>

#include "input_state.h"
#include "platform/keyboard.h"

namespace input {
namespace {

constexpr int32_t kNoCharacter = 0;
constexpr int32_t kCharLineFeed = 10;
constexpr int32_t kCharReturn = 13;
constexpr int32_t kCharEscape = 27;
constexpr int32_t kCharDelete = 127;

// SDL's key map gives the unshifted character only; for the keys outside the letters the shifted
// character is that of the common (US) pairing.
constexpr char kUnshifted[] = "`1234567890-=[]\\;',./";
constexpr char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";

bool Held(const Keyboard& keyboard, uint8_t a, uint8_t b) {
    return ((keyboard.live[a] | keyboard.live[b]) & kDownBit) != 0;
}

// Keypad keys: their characters do not depend on the layout.
bool KeypadCharacter(int sdlScancode, bool numbers, int32_t* character) {
    switch (sdlScancode) {
        case SDL_SCANCODE_KP_DIVIDE: *character = '/'; return true;
        case SDL_SCANCODE_KP_MULTIPLY: *character = '*'; return true;
        case SDL_SCANCODE_KP_MINUS: *character = '-'; return true;
        case SDL_SCANCODE_KP_PLUS: *character = '+'; return true;
        case SDL_SCANCODE_KP_ENTER: *character = kCharReturn; return true;
        case SDL_SCANCODE_KP_PERIOD: *character = numbers ? '.' : kNoCharacter; return true;
        default: break;
    }
    if (sdlScancode >= SDL_SCANCODE_KP_1 && sdlScancode <= SDL_SCANCODE_KP_9) {
        *character = numbers ? '1' + (sdlScancode - SDL_SCANCODE_KP_1) : kNoCharacter;
        return true;
    }
    if (sdlScancode == SDL_SCANCODE_KP_0) {
        *character = numbers ? '0' : kNoCharacter;
        return true;
    }
    return false;
}

bool IsLowerLetter(int32_t c) {
    // ASCII and the Latin-1 letters, whose capitals lie 0x20 lower (not the division sign).
    return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
}

int32_t WithControl(int32_t c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 1;
    switch (c) {
        case '[': return kCharEscape;
        case '\\': return 28;
        case ']': return 29;
        case kCharReturn: return kCharLineFeed;
        case '\b': return kCharDelete;
        case kCharEscape: return kCharEscape;
        default: return kNoCharacter;
    }
}

}  // namespace

int32_t TranslateKey(const Keyboard& keyboard, int32_t scanCode) {
    if (scanCode < 0 || scanCode >= kScanCodeCount) return kNoCharacter;
    const platform::KeyboardKey* key = platform::KeyFromScanCode(static_cast<uint8_t>(scanCode));
    if (key == nullptr) return kNoCharacter;
    const bool shift = Held(keyboard, kScanLeftShift, kScanRightShift);
    const bool control = Held(keyboard, kScanLeftCtrl, kScanRightCtrl);
    const bool alt = Held(keyboard, kScanLeftAlt, kScanRightAlt);
    // Ctrl with Alt picks a layout's third level, which SDL's key map does not know.
    if (control && alt) return kNoCharacter;

    int32_t character = kNoCharacter;
    if (KeypadCharacter(key->sdlScancode, keyboard.numLock && !shift, &character)) return control ? kNoCharacter : character;

    const SDL_Keycode code = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(key->sdlScancode));
    // Keys without a character (and dead keys, which SDL maps as such) give none; a character that
    // needs two UTF-16 units is not one character.
    if (code <= 0 || (code & SDLK_SCANCODE_MASK) != 0 || code > 0xFFFF) return kNoCharacter;
    if (code == SDLK_DELETE) return kNoCharacter;
    character = code;
    if (control) return WithControl(character);
    if (IsLowerLetter(character)) return shift != keyboard.capsLock ? character - 0x20 : character;
    if (shift && character < 0x80) {
        if (const char* at = std::strchr(kUnshifted, static_cast<char>(character)); at != nullptr && *at != '\0')
            return static_cast<unsigned char>(kShifted[at - kUnshifted]);
    }
    return character;
}

}  // namespace input
