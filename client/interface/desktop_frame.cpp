/*
 * Runs the window system's per-frame passes; the pointer pass reports whether a window took the
 * pointer.
 */
#include "interface/desktop_frame.h"

#include "interface/desktop.h"
#include "interface/drag_and_drop.h"
#include "interface/input_pass.h"

namespace ui {

bool PointerPass() {
    LayoutAll();
    MousePass();
    UpdateInputMethod();
    // The mouse pass's verdict, read after the input method update.
    return CurrentMouse().overInterface;
}

void AnimationPass(float seconds) { TickAll(seconds); }

void DrawPass() {
    DrawAll();
    DrawPointer();
    LayoutAll();
}

void DrawPointer() { DrawPointerAt(CurrentMouse().x, CurrentMouse().y); }

}  // namespace ui
