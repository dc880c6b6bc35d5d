/*
 * A scroll bar with an arrow at each end and a thumb between them. A press on an arrow steps the
 * target and starts the auto-repeat that Tick runs. A press or a drag in the track sets the target
 * from the pointer position. Tick eases the shown value toward the target when smooth scrolling is
 * on, and the thumb is drawn from the shown value, so it can lag behind Value().
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/client_state.h"
#include "ui/draw_context.h"
#include "ui/scroll.h"

namespace ui {

ScrollBar::ScrollBar(Window* parent, const Region& rectangle, bool isVertical)
    : Window(parent, rectangle), vertical(isVertical) {}

void ScrollBar::SetRange(int32_t newMinimum, int32_t newMaximum) {
    if (newMinimum > newMaximum) std::swap(newMinimum, newMaximum);
    minimum = newMinimum;
    maximum = newMaximum;
    // Both values are re-clamped into the new range: narrowing to 0..50 moves a target of 80 to
    // 50.
    SetTarget(target);
    shown = std::clamp(shown, static_cast<float>(minimum), static_cast<float>(maximum));
}

void ScrollBar::SetTarget(float value) {
    // A NaN or infinite target falls back to the minimum.
    if (!std::isfinite(value)) value = static_cast<float>(minimum);
    target = std::clamp(value, static_cast<float>(minimum), static_cast<float>(maximum));
}

void ScrollBar::StepBy(int32_t stepDirection) { SetTarget(target + static_cast<float>(stepDirection) * step); }

void ScrollBar::TargetFromPosition(int32_t position) {
    const int32_t travel = Length() - 2 * kScrollArrowSize;
    if (minimum == maximum || travel <= 0) return;
    // The span counts both ends, so every value gets track space. With range 0..9 and a travel of
    // 100, a point 50 into the track gives 5; the last pixel gives 9.9, clamped to 9 and truncated
    // by Value to 9.
    const double span = static_cast<double>(maximum) - minimum + 1.0;
    SetTarget(static_cast<float>(minimum + span * (position - kScrollArrowSize) / travel));
}

bool ScrollBar::HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) {
    if (!Window::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
    const int32_t width = Width(), height = Height();
    // The first arrow is the top-left square and the second the bottom-right square, tested on
    // both axes whatever the orientation.
    const bool onFirstArrow = x < kScrollArrowSize && y < kScrollArrowSize;
    const bool onSecondArrow = x >= width - kScrollArrowSize && y >= height - kScrollArrowSize;
    // Along the bar between the two arrows.
    const int32_t along = vertical ? y : x;
    const bool inTrack = along >= kScrollArrowSize && along < Length() - kScrollArrowSize;
    if (code == kMouseDown) {
        SetHandled(true);
        heldTime = repeatTime = 0.0f;
        if (onFirstArrow) {
            direction = -1;
            StepBy(direction);
        } else if (onSecondArrow) {
            direction = 1;
            StepBy(direction);
        } else if (inTrack) {
            TargetFromPosition(along);
        }
    } else if (code == kMouseMove) {
        SetHandled(true);
        // Dragging from an arrow into the track stops the repeat. With a button held, the pointer
        // then sets the target directly.
        if (direction != 0 && inTrack) direction = 0;
        if (detail != 0 && inTrack && direction == 0) TargetFromPosition(along);
    } else if (code == kMouseUp) {
        if (HitTest(Point(x, y))) SetHandled(true);
        direction = 0;
    }
    return true;
}

void ScrollBar::Tick(float seconds) {
    if (client::g_client.eyeCandy.scrolling != 0)
        shown = (1.0f - kScrollSmoothKeep) * target + kScrollSmoothKeep * shown;
    else
        shown = target;
    if (direction == 0) return;
    const float before = heldTime;
    heldTime += seconds;
    if (heldTime < kScrollRepeatDelay) return;
    // Only time past the delay counts: at 0.4 s held, a 0.2 s tick adds 0.1 s to repeatTime, which
    // gives two steps at the 0.05 s interval.
    repeatTime += heldTime - std::max(before, kScrollRepeatDelay);
    while (repeatTime >= kScrollRepeatInterval) {
        repeatTime -= kScrollRepeatInterval;
        StepBy(direction);
    }
}

int32_t ScrollBar::ThumbPosition() const {
    if (maximum == minimum) return kScrollArrowSize;
    const float fraction = std::clamp((shown - minimum) / static_cast<float>(maximum - minimum), 0.0f, 1.0f);
    // The thumb moves over the bar's length less both arrows and the thumb itself.
    return kScrollArrowSize + static_cast<int32_t>(fraction * static_cast<float>(Length() - kScrollThumbTravelMargin));
}

void ScrollBar::Draw() {
    Window::Draw();
    const int32_t position = ThumbPosition();
    if (vertical)
        DrawBlit(0, position, kScrollBarThickness, kScrollThumbLength, 0, 0, kScrollThumbBank,
                 kScrollThumbVerticalPicture, kBlitKeyed, 0);
    else
        DrawBlit(position, 0, kScrollThumbLength, kScrollBarThickness, 0, 0, kScrollThumbBank,
                 kScrollThumbHorizontalPicture, kBlitKeyed, 0);
}

}  // namespace ui
