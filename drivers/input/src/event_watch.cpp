// The driver sees SDL's events as they enter SDL's queue, beside the platform's pump that takes
// them out for the windows: the driver never takes an event away from a window.
#include <SDL.h>

#include <algorithm>
#include <iterator>

#include "input_state.h"
#include "platform/codepage.h"
#include "platform/keyboard.h"

namespace input {
namespace {

bool ForOurWindow(const Driver& driver, Uint32 windowId) {
    // Events pushed without a window go to the window with the keyboard, which is the game's.
    return windowId == 0 || windowId == driver.sdlWindowId;
}

int32_t ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        default: return -1;
    }
}

ScriptEvent Stamped(const Driver& driver, ScriptEventKind kind) {
    ScriptEvent event;
    // What arrives before the client first polls is recorded at the start of the script's time.
    event.time = driver.polled ? Now() - driver.startTime : 0;
    event.kind = kind;
    return event;
}

void OnKey(Driver& driver, const SDL_KeyboardEvent& key) {
    // Held keys repeat in SDL; the client counts presses, as a device buffer has them.
    if (key.repeat != 0 || !ForOurWindow(driver, key.windowID)) return;
    const platform::KeyboardKey* known = platform::KeyFromSdlScancode(key.keysym.scancode);
    if (known == nullptr) return;  // the game has no number for this key
    const bool down = key.type == SDL_KEYDOWN;
    // Alt+Enter belongs to the game window itself (full screen and back); the game never hears
    // that Enter, neither its press nor, later, its release.
    const bool altOnly = (key.keysym.mod & KMOD_ALT) != 0 && (key.keysym.mod & KMOD_CTRL) == 0;
    bool& withheld = driver.keyboard.withheld[known->scanCode];
    if (down && altOnly && (known->scanCode == kScanEnter || known->scanCode == kScanKeypadEnter)) {
        withheld = true;
        return;
    }
    if (!down && withheld) {
        withheld = false;
        return;
    }
    NoteKey(driver.keyboard, known->scanCode, down);
    ScriptEvent event = Stamped(driver, down ? ScriptEventKind::KeyDown : ScriptEventKind::KeyUp);
    event.scanCode = known->scanCode;
    Record(driver, event);
}

void OnMotion(Driver& driver, const SDL_MouseMotionEvent& motion) {
    if (!ForOurWindow(driver, motion.windowID)) return;
    int32_t x = 0, y = 0;
    WindowToScreen(CurrentScreenRect(driver), motion.x, motion.y, &x, &y);
    NoteMouseMotion(driver.mouse, x, y, motion.x, motion.y);
    ScriptEvent event = Stamped(driver, ScriptEventKind::Move);
    event.x = driver.mouse.liveX;
    event.y = driver.mouse.liveY;
    Record(driver, event);
}

void OnButton(Driver& driver, const SDL_MouseButtonEvent& button) {
    const int32_t index = ButtonIndex(button.button);
    if (index < 0 || !ForOurWindow(driver, button.windowID)) return;
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    NoteMouseButton(driver.mouse, index, down);
    ScriptEvent event = Stamped(driver, down ? ScriptEventKind::ButtonDown : ScriptEventKind::ButtonUp);
    event.button = index;
    Record(driver, event);
}

void OnWheel(Driver& driver, const SDL_MouseWheelEvent& wheel) {
    if (wheel.y == 0 || !ForOurWindow(driver, wheel.windowID)) return;
    const int32_t notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    NoteMouseWheel(driver.mouse, notches * kWheelUnitsPerNotch);
    ScriptEvent event = Stamped(driver, ScriptEventKind::Wheel);
    event.notches = notches;
    Record(driver, event);
}

void OnText(Driver& driver, const SDL_TextInputEvent& text) {
    if (!ForOurWindow(driver, text.windowID)) return;
    ScriptEvent event = Stamped(driver, ScriptEventKind::Text);
    // Bounded by the event's own array, should a sender leave out the terminator.
    event.text.assign(std::begin(text.text), std::find(std::begin(text.text), std::end(text.text), '\0'));
    if (event.text.empty()) return;
    NoteKeyText(driver.keyboard, platform::Utf8ToUtf16(event.text));
    Record(driver, event);
}

void OnWindow(Driver& driver, const SDL_WindowEvent& window) {
    if (window.windowID != driver.sdlWindowId) return;
    switch (window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            driver.focused = true;
            Record(driver, Stamped(driver, ScriptEventKind::FocusGained));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            driver.focused = false;
            Record(driver, Stamped(driver, ScriptEventKind::FocusLost));
            break;
        case SDL_WINDOWEVENT_CLOSE: Record(driver, Stamped(driver, ScriptEventKind::Close)); break;
        default: break;
    }
}

int Watch(void* user, SDL_Event* event) {
    Driver& driver = *static_cast<Driver*>(user);
    if (!driver.started) return 1;
    switch (event->type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: OnKey(driver, event->key); break;
        case SDL_TEXTINPUT: OnText(driver, event->text); break;
        case SDL_MOUSEMOTION: OnMotion(driver, event->motion); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: OnButton(driver, event->button); break;
        case SDL_MOUSEWHEEL: OnWheel(driver, event->wheel); break;
        case SDL_WINDOWEVENT: OnWindow(driver, event->window); break;
        default: break;
    }
    return 1;  // the return value of a watch is ignored; the event always goes on to the queue
}

}  // namespace

void StartEventWatch(Driver& driver) { SDL_AddEventWatch(&Watch, &driver); }

void StopEventWatch(Driver& driver) { SDL_DelEventWatch(&Watch, &driver); }

}  // namespace input
