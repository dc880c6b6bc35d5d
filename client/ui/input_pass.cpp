/*
 * Turns the input driver's polled mouse state into desktop events once per pass. Keys and typed
 * text go first to the desktop, then to the dialog hook, then to the game hook. RouteMouse
 * compares the new buttons and wheel with the file-level MouseState and routes downs, a wheel
 * event, a move and ups in that order; the move's handled result tells whether the pointer is over
 * the interface. The key callbacks and TypedTextPass stop at the first layer that takes the input.
 * UpdateInputMethod calls the platform switch only when the deepest active window's wish changes.
 */
#include "ui/input_pass.h"

#include <algorithm>

#include "core/client_state.h"
#include "ui/desktop.h"
#include "ui/window.h"

namespace ui {
namespace {

MouseState mouse;
bool inputMethodOn = false;
void (*inputMethodSwitch)(bool on) = nullptr;
KeyHooks keyHooks;

// Returns whether Dispatch reports the event handled.
bool RouteSimple(int32_t code, int32_t x, int32_t y = 0, int32_t detail = 0, int32_t rightHeld = 0) {
    WindowEvent event;
    event.code = code;
    event.x = x;
    event.y = y;
    event.detail = detail;
    event.rightHeld = rightHeld;
    return Dispatch(event);
}

}  // namespace

const MouseState& CurrentMouse() { return mouse; }
void ResetMouse() { mouse = MouseState(); }

void RouteMouse(int32_t x, int32_t y, bool left, bool right, int32_t wheel) {
    const bool wasLeft = mouse.left, wasRight = mouse.right;
    // The first poll only sets the wheel base, so a driver whose wheel already reads 360 does not
    // produce a 360-unit wheel event at once.
    const int32_t wheelMoved = mouse.polled ? wheel - mouse.wheel : 0;
    mouse.x = x;
    mouse.y = y;
    mouse.left = left;
    mouse.right = right;
    mouse.wheel = wheel;
    mouse.polled = true;
    // Downs are routed before the move and ups after it. A press and its release in the same pass
    // still reach windows as down, move, up.
    if (left && !wasLeft) RouteSimple(kMouseDown, x, y, kLeftButton);
    if (right && !wasRight) RouteSimple(kMouseDown, x, y, kRightButton);
    if (wheelMoved != 0) RouteSimple(kMouseWheel, x, y, wheelMoved);
    mouse.overInterface = RouteSimple(kMouseMove, x, y, left ? 1 : 0, right ? 1 : 0);
    if (!left && wasLeft) RouteSimple(kMouseUp, x, y, kLeftButton);
    if (!right && wasRight) RouteSimple(kMouseUp, x, y, kRightButton);
}

void MousePass() {
    const auto poll = client::g_client.drivers.input.mouse;
    if (poll == nullptr) return;
    int32_t b0 = 0, b1 = 0, b2 = 0, b3 = 0, x = 0, y = 0, z = 0;
    poll(&b0, &b1, &b2, &b3, &x, &y, &z);
    // Only bit 0 of b0 and b1 is read, as left and right; z is the wheel position.
    RouteMouse(x, y, (b0 & 1) != 0, (b1 & 1) != 0, z);
}

bool InputMethodOn() { return inputMethodOn; }

void UpdateInputMethod() {
    const Window* deepest = DeepestActiveWindow();
    const bool wanted = deepest != nullptr && deepest->WantsTextInput();
    if (wanted == inputMethodOn) return;
    inputMethodOn = wanted;
    if (inputMethodSwitch != nullptr) inputMethodSwitch(wanted);
}

void SetInputMethodSwitch(void (*switchInputMethod)(bool on)) { inputMethodSwitch = switchInputMethod; }

KeyHooks& KeyHooksFor() { return keyHooks; }

bool OfferKeyDown(int32_t scan) {
    const auto toChar = client::g_client.drivers.input.keyScanToChar;
    const int32_t character = toChar != nullptr ? toChar(scan) : 0;
    // When the desktop takes the key down, the key's character goes to the desktop too. Otherwise
    // the character alone may still be taken there.
    if (RouteSimple(kKeyDown, scan)) {
        if (character > 0) RouteSimple(kKeyChar, character);
        return true;
    }
    return character > 0 && RouteSimple(kKeyChar, character);
}

bool OfferKeyUp(int32_t scan) { return RouteSimple(kKeyUp, scan); }

bool OfferTypedText(const char16_t* characters, int32_t count, bool* taken) {
    bool any = false;
    for (int32_t i = 0; i < count; ++i) {
        const bool took = RouteSimple(kTextChar, characters[i]);
        if (taken != nullptr) taken[i] = took;
        any |= took;
    }
    return any;
}

void KeyDownCallback(int32_t scan) {
    if (OfferKeyDown(scan)) return;
    if (keyHooks.dialogKeyDown != nullptr && keyHooks.dialogKeyDown(scan)) return;
    if (keyHooks.gameKeyDown != nullptr) keyHooks.gameKeyDown(scan);
}

void KeyUpCallback(int32_t scan) {
    if (OfferKeyUp(scan)) return;
    if (keyHooks.dialogKeyUp != nullptr && keyHooks.dialogKeyUp(scan)) return;
    if (keyHooks.gameKeyUp != nullptr) keyHooks.gameKeyUp(scan);
}

void TypedTextPass() {
    const auto fetch = client::g_client.drivers.display.getUnicodeBuffer;
    if (fetch == nullptr) return;
    drivers::UnicodeBuffer buffer{};
    fetch(&buffer);
    // The count is capped at the buffer's capacity, so a larger reported count cannot overrun
    // taken or rest.
    const int32_t count = static_cast<int32_t>(std::min<uint32_t>(buffer.count, drivers::kUnicodeBufferCapacity));
    if (count == 0) return;
    bool taken[drivers::kUnicodeBufferCapacity] = {};
    OfferTypedText(buffer.units, count, taken);
    // What a desktop window typed is gone; the rest goes on as one piece.
    char16_t rest[drivers::kUnicodeBufferCapacity];
    int32_t restCount = 0;
    for (int32_t i = 0; i < count; ++i)
        if (!taken[i]) rest[restCount++] = buffer.units[i];
    if (restCount == 0) return;
    // The dialog hook sees the leftover characters as one run and, when it takes them, the game
    // sees none. Otherwise the game gets them one character at a time.
    if (keyHooks.dialogText != nullptr && keyHooks.dialogText(rest, restCount)) return;
    if (keyHooks.gameText != nullptr)
        for (int32_t i = 0; i < restCount; ++i) keyHooks.gameText(rest[i]);
}

}  // namespace ui
