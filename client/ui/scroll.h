// Scroll bars and the scroll pane that moves its content by them.
#pragma once

#include <cstdint>

#include "ui/window.h"

namespace ui {

inline constexpr int32_t kScrollArrowSize = 10;
inline constexpr int32_t kScrollBarThickness = 10;
inline constexpr int32_t kScrollThumbLength = 6;
inline constexpr int32_t kScrollThumbTravelMargin = 26;  // both arrows and the thumb
inline constexpr int32_t kScrollThumbBank = 0;
inline constexpr int32_t kScrollThumbVerticalPicture = 115;
inline constexpr int32_t kScrollThumbHorizontalPicture = 116;
inline constexpr float kScrollRepeatDelay = 0.5f;
inline constexpr float kScrollRepeatInterval = 0.05f;
inline constexpr float kScrollSmoothKeep = 0.9f;
// One notch of a wheel is this many driver units; each notch scrolls a pane by this many pixels.
inline constexpr int32_t kWheelUnitsPerNotch = 120;
inline constexpr int32_t kWheelPixelsPerNotch = 36;

class ScrollBar : public Window {
public:
    ScrollBar(Window* parent, const Region& rectangle, bool vertical);

    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override;
    void Tick(float seconds) override;
    void Draw() override;

    // Minimum and maximum, swapped when given the wrong way round; the value is kept inside.
    void SetRange(int32_t minimum, int32_t maximum);
    void SetTarget(float target);
    // The bar's value: the integer part of the target.
    int32_t Value() const { return static_cast<int32_t>(target); }
    // Moves the target by direction x step.
    void StepBy(int32_t direction);
    // Where the thumb starts along the bar.
    int32_t ThumbPosition() const;

    int32_t minimum = 0;
    int32_t maximum = 0;
    float target = 0.0f;
    float shown = 0.0f;
    float step = 1.0f;
    int32_t direction = 0;  // -1 or +1 while an arrow is held
    float heldTime = 0.0f;
    float repeatTime = 0.0f;
    bool vertical = true;

private:
    int32_t Length() const { return vertical ? Height() : Width(); }
    void TargetFromPosition(int32_t position);
};

// A container whose children scroll. Bars appear along the right and bottom edges when the children
// reach beyond the view; the layout pass measures the children and moves them by the bars' values.
class ScrollPane : public Window {
public:
    ScrollPane(Window* parent, const Region& rectangle);

    void Layout(const Region& clip, const Point& origin) override;
    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override;

    // Scrolls so that the content's bottom is in view (a chat view following new lines).
    void ScrollToEnd();

    ScrollBar* horizontalBar = nullptr;
    ScrollBar* verticalBar = nullptr;
    Point contentOffset;  // how far the content is scrolled now

private:
    bool scrollToEnd = false;
};

}  // namespace ui
