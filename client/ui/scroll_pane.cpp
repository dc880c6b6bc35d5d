/*
 * Scrolls a group of content children beneath two scroll bars that the constructor creates hidden.
 * Each Layout finds the children's unscrolled extent and decides which bars are needed and what
 * range each covers. It then shifts the content children by the change between the bars' values
 * and the stored contentOffset. ScrollToEnd only sets a flag, which the next Layout turns into a
 * vertical target at the bar's maximum. The wheel moves only the vertical bar's target, and the
 * content follows at a later Layout.
 */
#include <algorithm>
#include <climits>

#include "ui/scroll.h"

namespace ui {

ScrollPane::ScrollPane(Window* parent, const Region& rectangle) : Window(parent, rectangle) {
    // The bars come first among the children, so the content (attached later) is drawn below them.
    const int32_t width = Width(), height = Height();
    // Both bars start along the right and bottom edges at full length; Layout shortens them once
    // it knows which are shown.
    verticalBar = new ScrollBar(this, Region(width - kScrollBarThickness, width, 0, height), true);
    horizontalBar = new ScrollBar(this, Region(0, width, height - kScrollBarThickness, height), false);
    verticalBar->visible = false;
    horizontalBar->visible = false;
}

void ScrollPane::ScrollToEnd() { scrollToEnd = true; }

void ScrollPane::Layout(const Region& clip, const Point& origin) {
    // The content's extent where it would lie unscrolled.
    int32_t contentRight = 0, contentBottom = 0;
    bool any = false;
    for (Window* child = FirstChildWindow(); child != nullptr; child = child->NextSiblingWindow()) {
        if (child == verticalBar || child == horizontalBar) continue;
        // Children already sit moved up and left by contentOffset, so adding it back gives their
        // unscrolled edge: a bottom of 150 while scrolled by 100 counts as 250.
        contentRight = std::max(contentRight, child->right + contentOffset.x);
        contentBottom = std::max(contentBottom, child->bottom + contentOffset.y);
        any = true;
    }
    const int32_t width = Width(), height = Height();
    bool needVertical = any && contentBottom > height;
    // Each bar takes room from the other, so the vertical test is repeated once a horizontal bar
    // is known. With height 200, a thickness of 16 and content 190 high, the first test says no,
    // but a horizontal bar leaves only 184, so the vertical bar is needed too.
    bool needHorizontal = any && contentRight > width - (needVertical ? kScrollBarThickness : 0);
    if (!needVertical && needHorizontal) needVertical = contentBottom > height - kScrollBarThickness;
    const int32_t viewWidth = width - (needVertical ? kScrollBarThickness : 0);
    const int32_t viewHeight = height - (needHorizontal ? kScrollBarThickness : 0);

    verticalBar->SetRectangle(Region(width - kScrollBarThickness, width, 0, viewHeight));
    horizontalBar->SetRectangle(Region(0, viewWidth, height - kScrollBarThickness, height));
    verticalBar->visible = needVertical;
    horizontalBar->visible = needHorizontal;
    // The range is how far the content reaches past the visible area, or 0 when it fits.
    verticalBar->SetRange(0, std::max(0, contentBottom - viewHeight));
    horizontalBar->SetRange(0, std::max(0, contentRight - viewWidth));
    if (scrollToEnd) {
        verticalBar->SetTarget(static_cast<float>(verticalBar->maximum));
        scrollToEnd = false;
    }

    const Point wanted(horizontalBar->Value(), verticalBar->Value());
    const int32_t dx = wanted.x - contentOffset.x, dy = wanted.y - contentOffset.y;
    // Children are moved only by the difference, so contentOffset stays equal to the sum of every
    // shift applied so far.
    if (dx != 0 || dy != 0) {
        for (Window* child = FirstChildWindow(); child != nullptr; child = child->NextSiblingWindow())
            if (child != verticalBar && child != horizontalBar) child->MoveBy(-dx, -dy);
        contentOffset = wanted;
    }
}

bool ScrollPane::HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) {
    if (!Window::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
    if (code == kMouseWheel && verticalBar->visible && detail != 0) {
        // Wheel forward (positive) scrolls up; a small movement still scrolls one notch.
        int32_t notches = detail / kWheelUnitsPerNotch;
        // Integer division drops any movement smaller than a full notch, so this keeps it from
        // being lost.
        if (notches == 0) notches = detail > 0 ? 1 : -1;
        // Clamping the notch count before multiplying keeps a huge wheel value from producing an
        // enormous jump.
        const float moved = static_cast<float>(std::clamp(notches, -1000, 1000)) * kWheelPixelsPerNotch;
        verticalBar->SetTarget(verticalBar->target - moved);
    }
    return true;
}

}  // namespace ui
