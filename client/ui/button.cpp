/*
 * Button turns a press on its area and a release still over it into OnClick, once the base Window
 * has accepted each event; CheckButton flips its tick in OnClick and draws the matching half of
 * the tick-box picture.
 */
#include "ui/controls.h"

namespace ui {

Button::Button(Window* parent, const Region& rectangle) : Window(parent, rectangle) {}

bool Button::HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) {
    if (!Window::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
    if (code == kMouseDown) {
        pressed = true;  // a press reaches the button only when it hits
    } else if (code == kMouseUp && pressed) {
        pressed = false;
        // A release after the button was hidden, or off its area, only ends the press.
        if (visible && HitTest(Point(x, y))) OnClick();
    }
    return true;
}

CheckButton::CheckButton(Window* parent, const Region& rectangle, bool isTicked)
    : Button(parent, rectangle), ticked(isTicked ? 1 : 0) {}

void CheckButton::Draw() {
    Window::Draw();
    DrawBlit(0, 0, kTickBoxSize, kTickBoxSize, ticked != 0 ? kTickBoxTickedSourceX : kTickBoxClearSourceX, 0,
             kTickBoxBank, kTickBoxPicture, kBlitKeyed, 0);
}

void CheckButton::OnClick() {
    const bool newState = ticked == 0;
    // An override of CanChange can refuse, leaving the tick unchanged.
    if (CanChange(newState)) ticked = newState ? 1 : 0;
}

}  // namespace ui
