// SDL events turned into window messages for the window they belong to.
#include <SDL.h>

#include <string>

#include "platform/codepage.h"
#include "platform/keyboard.h"
#include "window_internal.h"

namespace platform {
namespace {

// Button and modifier flags in wParam of mouse messages.
constexpr uintptr_t kMouseFlagLeft = 0x0001;
constexpr uintptr_t kMouseFlagRight = 0x0002;
constexpr uintptr_t kMouseFlagShift = 0x0004;
constexpr uintptr_t kMouseFlagControl = 0x0008;
constexpr uintptr_t kMouseFlagMiddle = 0x0010;

// One wheel notch.
constexpr int kWheelDelta = 120;

// Characters of keys for which SDL sends no text.
constexpr uintptr_t kCharBackspace = 8;
constexpr uintptr_t kCharTab = 9;
constexpr uintptr_t kCharReturn = 13;
constexpr uintptr_t kCharEscape = 27;

intptr_t PackPair(int low, int high) {
    // Each coordinate keeps its low 16 bits, x low and y high; e.g. (-1, 2) packs to 0x0002FFFF,
    // so a negative position survives as 16-bit two's complement.
    return static_cast<intptr_t>((static_cast<uint32_t>(low) & 0xFFFFu) | ((static_cast<uint32_t>(high) & 0xFFFFu) << 16));
}

// Events pushed without a window id (or for a window SDL no longer knows) go to the focus window.
WindowHandle TargetOf(uint32_t sdlWindowId) {
    if (sdlWindowId != 0) {
        if (WindowHandle window = WindowFromSdlId(sdlWindowId); window != nullptr) return window;
    }
    // FocusWindow may be null, and every caller then drops the event.
    return FocusWindow();
}

uintptr_t ModifierFlags() {
    // The modifier state is read when the event is translated, not taken from the event itself.
    const SDL_Keymod mods = SDL_GetModState();
    uintptr_t flags = 0;
    if ((mods & KMOD_SHIFT) != 0) flags |= kMouseFlagShift;
    if ((mods & KMOD_CTRL) != 0) flags |= kMouseFlagControl;
    return flags;
}

uintptr_t ButtonFlags(Uint32 state) {
    uintptr_t flags = ModifierFlags();
    if ((state & SDL_BUTTON_LMASK) != 0) flags |= kMouseFlagLeft;
    if ((state & SDL_BUTTON_RMASK) != 0) flags |= kMouseFlagRight;
    if ((state & SDL_BUTTON_MMASK) != 0) flags |= kMouseFlagMiddle;
    return flags;
}

// Only these four keys get a character here; other typed characters come from SDL text events
// through OnText.
uintptr_t CharacterOfKey(uint8_t virtualKey) {
    switch (virtualKey) {
        case kVirtualKeyBack: return kCharBackspace;
        case kVirtualKeyTab: return kCharTab;
        case kVirtualKeyReturn: return kCharReturn;
        case kVirtualKeyEscape: return kCharEscape;
        default: return 0;
    }
}

void OnKey(const SDL_KeyboardEvent& event) {
    WindowHandle window = TargetOf(event.windowID);
    if (window == nullptr) return;
    const KeyboardKey* key = KeyFromSdlScancode(event.keysym.scancode);
    if (key == nullptr) return;  // the game has no number for it
    const bool down = event.type == SDL_KEYDOWN;
    // Alt combinations and F10 are system keys, as menus of the desktop see them.
    const bool altHeld = (event.keysym.mod & KMOD_ALT) != 0 && (event.keysym.mod & KMOD_CTRL) == 0;
    const bool system = key->virtualKey == kVirtualKeyMenu || key->virtualKey == kVirtualKeyF10 || altHeld;
    uint32_t message = down ? kMsgKeyDown : kMsgKeyUp;
    if (system) message = down ? kMsgSysKeyDown : kMsgSysKeyUp;
    // The repeat flag is set only on a key-down that SDL marks as auto-repeat; on key-up the
    // second argument marks the release.
    PostToQueue(window, message, key->virtualKey, KeyMessageLParam(key->scanCode, !down, down && event.repeat != 0));
    // The character follows its key-down message, and system keys get none, so Alt+Backspace posts
    // no backspace character.
    if (down && !system) {
        if (uintptr_t character = CharacterOfKey(key->virtualKey); character != 0) {
            PostToQueue(window, kMsgChar, character, KeyMessageLParam(key->scanCode, false));
        }
    }
}

void OnText(const SDL_TextInputEvent& event) {
    WindowHandle window = TargetOf(event.windowID);
    if (window == nullptr) return;
    const std::u16string text = Utf8ToUtf16(event.text);
    // Wide windows get UTF-16 units directly, so a character outside the BMP arrives as two
    // messages, a surrogate pair.
    if (window->wideClass) {
        for (char16_t unit : text) PostToQueue(window, kMsgChar, unit, 1);
        return;
    }
    // An input code page of 0 falls back to the system ANSI code page.
    uint32_t codePage = CurrentInputCodePage();
    if (codePage == 0) codePage = SystemAnsiCodePage();
    // Lead byte first, as a double-byte character is typed on such a keyboard.
    for (char byte : WideToCodePage(codePage, text)) {
        PostToQueue(window, kMsgChar, static_cast<uint8_t>(byte), 1);
    }
}

void OnMouseButton(const SDL_MouseButtonEvent& event) {
    WindowHandle window = TargetOf(event.windowID);
    if (window == nullptr) return;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    uint32_t message = 0;
    switch (event.button) {
        case SDL_BUTTON_LEFT:
            message = down ? kMsgLeftButtonDown : kMsgLeftButtonUp;
            // A double click needs SDL's click count of two or more and a window that takes double
            // clicks; otherwise it stays a plain down.
            if (down && event.clicks >= 2 && window->doubleClicks) message = kMsgLeftButtonDoubleClick;
            break;
        case SDL_BUTTON_RIGHT: message = down ? kMsgRightButtonDown : kMsgRightButtonUp; break;
        case SDL_BUTTON_MIDDLE: message = down ? kMsgMiddleButtonDown : kMsgMiddleButtonUp; break;
        default: return;
    }
    NotePointer(window, event.x, event.y);
    // The button flags come from SDL's current mouse state rather than from the event.
    PostToQueue(window, message, ButtonFlags(SDL_GetMouseState(nullptr, nullptr)), PackPair(event.x, event.y));
}

void OnWheel(const SDL_MouseWheelEvent& event) {
    WindowHandle window = TargetOf(event.windowID);
    // Wheel events with no vertical movement are dropped.
    if (window == nullptr || event.y == 0) return;
    // Each notch counts 120, and a flipped direction reverses the sign; e.g. y = -1 gives -120,
    // which goes into the high word as 0xFF88 above the button flags.
    int delta = event.y * kWheelDelta;
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
    const uintptr_t wParam = ((static_cast<uintptr_t>(static_cast<uint32_t>(delta)) & 0xFFFFu) << 16) |
                             ButtonFlags(SDL_GetMouseState(nullptr, nullptr));
    PostToQueue(window, kMsgMouseWheel, wParam, PackPair(event.mouseX, event.mouseY));
}

void OnWindowEvent(const SDL_WindowEvent& event) {
    // Unlike input events, these have no fallback to the focus window: an unknown id is dropped.
    WindowHandle window = WindowFromSdlId(event.windowID);
    if (window == nullptr) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_MOVED: PostToQueue(window, kMsgMove, 0, PackPair(event.data1, event.data2)); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            PostToQueue(window, kMsgSize, kSizeRestored, PackPair(event.data1, event.data2));
            break;
        case SDL_WINDOWEVENT_MINIMIZED: PostToQueue(window, kMsgSize, kSizeMinimized, 0); break;
        case SDL_WINDOWEVENT_RESTORED:
        // These events carry no size, so the current window size is read; a window without an SDL
        // window reports 0 by 0.
        case SDL_WINDOWEVENT_MAXIMIZED: {
            int width = 0, height = 0;
            if (window->sdl != nullptr) SDL_GetWindowSize(window->sdl, &width, &height);
            PostToQueue(window, kMsgSize, kSizeRestored, PackPair(width, height));
            break;
        }
        case SDL_WINDOWEVENT_HIDDEN: PostToQueue(window, kMsgShowWindow, 0, 0); break;
        case SDL_WINDOWEVENT_SHOWN: PostToQueue(window, kMsgShowWindow, 1, 0); break;
        case SDL_WINDOWEVENT_EXPOSED:
            // At most one paint message waits in the queue, so a burst of expose events costs one
            // repaint.
            if (!IsQueued(window, kMsgPaint, 0)) PostToQueue(window, kMsgPaint, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Focus is set before the messages are queued, so events without a window id are
            // already routed to this window.
            SetFocusWindow(window);
            PostToQueue(window, kMsgActivate, 1, 0);
            PostToQueue(window, kMsgSetFocus, 0, 0);
            AskScreenSaverPermission(window);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            PostToQueue(window, kMsgKillFocus, 0, 0);
            PostToQueue(window, kMsgActivate, 0, 0);
            // Focus is cleared and the screen saver setting restored only while this window still
            // holds the focus.
            if (FocusWindow() == window) {
                SetFocusWindow(nullptr);
                RestoreScreenSaverPermission();
            }
            break;
        case SDL_WINDOWEVENT_CLOSE: PostToQueue(window, kMsgClose, 0, 0); break;
        default: break;
    }
}

void OnKeymapChanged() {
    // A language of 0 is ignored, and an unchanged language makes no request.
    const uint16_t language = LanguageOfEnvironmentLocale();
    if (language != 0 && language != CurrentInputLanguage()) RequestInputLanguage(language);
}

void Translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: OnKey(event.key); break;
        case SDL_TEXTINPUT: OnText(event.text); break;
        case SDL_MOUSEMOTION: {
            WindowHandle window = TargetOf(event.motion.windowID);
            if (window == nullptr) break;
            NotePointer(window, event.motion.x, event.motion.y);
            PostToQueue(window, kMsgMouseMove, ButtonFlags(event.motion.state), PackPair(event.motion.x, event.motion.y));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: OnMouseButton(event.button); break;
        case SDL_MOUSEWHEEL: OnWheel(event.wheel); break;
        case SDL_WINDOWEVENT: OnWindowEvent(event.window); break;
        case SDL_KEYMAPCHANGED: OnKeymapChanged(); break;
        default: break;  // SDL_QUIT too: each window gets its own close message instead
    }
}

}  // namespace

void PumpSdlEvents() {
    // Does nothing until SdlVideoReady reports true; after that each call drains every pending
    // event and translates them in arrival order.
    if (!SdlVideoReady()) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Translate(event);
}

}  // namespace platform
