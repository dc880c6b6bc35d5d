// The character a key gives. Printable keys give the text the desktop delivered with their press
// (SDL text input): the player's own layout with its Shift and AltGr levels, dead keys and compose
// sequences, so an AZERTY or QWERTZ player types what the keycaps show. Keys that type no text
// (Enter, Tab, Backspace, Escape, Ctrl combinations) and the keypad keep their fixed characters,
// from the Ctrl and Num Lock states the driver follows from the key events.
#include <SDL.h>

#include "input_state.h"
#include "platform/keyboard.h"

namespace input {
namespace {

constexpr int32_t kNoCharacter = 0;
constexpr int32_t kCharLineFeed = 10;
constexpr int32_t kCharReturn = 13;
constexpr int32_t kCharEscape = 27;
constexpr int32_t kCharDelete = 127;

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
    // The modifiers of the press being handled; asked outside a press, those held now.
    const TypedText& text = keyboard.pressText[scanCode];
    const bool shift = text.pressed ? text.shift : Held(keyboard, kScanLeftShift, kScanRightShift);
    const bool control = text.pressed ? text.control : Held(keyboard, kScanLeftCtrl, kScanRightCtrl);
    const bool alt = text.pressed ? text.alt : Held(keyboard, kScanLeftAlt, kScanRightAlt);

    int32_t character = kNoCharacter;
    if (KeypadCharacter(key->sdlScancode, keyboard.numLock && !shift, &character)) return control ? kNoCharacter : character;

    // What the press typed, AltGr levels (Ctrl with Alt on some desktops) included.
    const bool oneCharacter = text.units == 1 && text.first >= 0x20 && text.first != kCharDelete &&
                              (text.first < 0xD800 || text.first > 0xDFFF);  // not a lone surrogate half
    if (oneCharacter) return text.first;
    if (control && alt) return kNoCharacter;

    // Which key this is on the player's layout decides only for the keys that type no text.
    const SDL_Keycode code = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(key->sdlScancode));
    if (control) {
        if (code <= 0 || (code & SDLK_SCANCODE_MASK) != 0 || code > 0x7F) return kNoCharacter;
        return WithControl(code);
    }
    switch (code) {
        case SDLK_RETURN: return kCharReturn;
        case SDLK_TAB: return '\t';
        case SDLK_BACKSPACE: return '\b';
        case SDLK_ESCAPE: return kCharEscape;
        default: break;
    }
    // A dead key, a key of a compose sequence, or a press that brought more than one character
    // gives none: the character the player meant comes with the press that completes it.
    return kNoCharacter;
}

}  // namespace input
