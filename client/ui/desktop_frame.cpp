/*
 * Chains the desktop's layout, mouse, tick and draw passes into the calls a frame makes;
 * PointerPass tells the caller whether the pointer ended over a window.
 */
#include "ui/desktop_frame.h"

#include "ui/desktop.h"
#include "ui/drag_and_drop.h"
#include "ui/input_pass.h"

namespace ui {

bool PointerPass() {
    LayoutAll();
    MousePass();
    UpdateInputMethod();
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
