/*
 * A window drawn over an optional background picture that the player can drag with the left
 * button. A press inside it makes it active, marks the event handled and stops its siblings, and,
 * when the window is movable, records the grab point as the drag anchor. Later moves with a button
 * held shift the window by the pointer's travel, clamped to the screen. A release clears the
 * anchor.
 */
#include "ui/controls.h"

namespace ui {

FrameWindow::FrameWindow(Window* parent, const Region& rectangle, int32_t bank, int32_t picture, bool isTransparent)
    : Window(parent, rectangle), backgroundBank(bank), backgroundPicture(picture), transparent(isTransparent) {
    // A window made without a parent is not activated here.
    if (parent != nullptr) Activate(this);
}

void FrameWindow::Draw() {
    Window::Draw();
    // Bank and picture both zero mean no background. A transparent window uses the keyed blit.
    if (backgroundBank != 0 || backgroundPicture != 0)
        DrawBlit(0, 0, Width(), Height(), 0, 0, backgroundBank, backgroundPicture, transparent ? kBlitKeyed : kBlitOpaque,
                 0);
}

bool FrameWindow::HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) {
    if (!Window::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
    const bool hit = HitTest(Point(x, y));
    if (code == kMouseDown && hit) {
        Activate(this);
        SetHandled(true);
        StopSiblings(ParentWindow());
        if (detail == kLeftButton && movable) {
            anchorX = x;
            anchorY = y;
        } else {
            anchorX = anchorY = kNoAnchor;
        }
    } else if (code == kMouseMove && hit && IsOnActiveChain(this)) {
        SetHandled(true);
        if (anchorX != kNoAnchor && detail != 0 && movable) {
            int32_t dx = x - anchorX;
            int32_t dy = y - anchorY;
            // With keepAboveBar the bottom edge stops at the panel bar's top instead of the
            // screen's bottom.
            const int32_t lowest = keepAboveBar ? kPanelBarTop : kScreenHeight;
            if (right + dx > kScreenWidth) dx = kScreenWidth - right;
            if (bottom + dy > lowest) dy = lowest - bottom;
            if (left < 0) {
                // Pulled back whole before the step, so the window can always be reached again.
                right -= left;
                left = 0;
            }
            if (left + dx < 0) dx = -left;
            if (top + dy < 0) dy = -top;
            MoveBy(dx, dy);
            // Setting the anchor to x minus the step actually taken means a step cut short at an
            // edge is not made up later: a pointer 25 past the anchor with dx cut to 10 leaves the
            // new anchor 15 further on.
            anchorX = x - dx;
            anchorY = y - dy;
        }
    } else if (code == kMouseUp) {
        anchorX = anchorY = kNoAnchor;
    }
    return true;
}

}  // namespace ui
