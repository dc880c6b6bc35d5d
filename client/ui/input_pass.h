// Input into the desktop: the mouse state of the input driver turned into events once a frame, and
// the keyboard callbacks and typed text, each offered to the desktop first and then to the dialog
// layer's focused control and the game's own handlers.
#pragma once

#include <cstdint>

#include "ui/upward_slots.h"

namespace ui {

// The pointer as the last mouse pass saw it.
struct MouseState {
    int32_t x = 0;
    int32_t y = 0;
    bool left = false;
    bool right = false;
    int32_t wheel = 0;          // the driver's wheel position
    bool polled = false;        // a first poll has set the wheel base
    bool overInterface = false; // the MouseMove of the last pass was handled: the world gets no mouse
};
const MouseState& CurrentMouse();
// Forgets the held buttons and the wheel base (a new session, a test).
void ResetMouse();

// One pass: MouseDown for each button that went down since the last pass (1 left, 2 right),
// MouseWheel when the wheel moved, MouseMove always, MouseUp for each button that went up.
void RouteMouse(int32_t x, int32_t y, bool left, bool right, int32_t wheel);
// Polls the input driver and routes its state; nothing without an input driver.
void MousePass();

// The input-method editor follows the deepest window of the active chain; the switch itself belongs
// to the platform and is set by whoever owns the main window.
bool InputMethodOn();
void UpdateInputMethod();
void SetInputMethodSwitch(void (*switchInputMethod)(bool on));

// The key hooks (KeyHooksFor) are in upward_slots.h.

// The desktop's part: true when a window consumed the key.
bool OfferKeyDown(int32_t scan);
bool OfferKeyUp(int32_t scan);
// Routes each character as TextChar; true when the desktop took any. `taken`, when given, receives
// per character whether the desktop took it.
bool OfferTypedText(const char16_t* characters, int32_t count, bool* taken = nullptr);

// The handlers given to the input driver's keyboard poll, and the typed-text fetch of a frame: the
// desktop first, then the dialog layer, then the game.
void KeyDownCallback(int32_t scan);
void KeyUpCallback(int32_t scan);
void TypedTextPass();

}  // namespace ui
