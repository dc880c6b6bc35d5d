/*
 * Converts pointer positions between window pixels and game-screen pixels through the rectangle
 * where the screen sits in the window. ScreenRectInWindow supplies that rectangle, and both
 * converters scale each axis by it.
 */
#include "screen_mapping.h"

#include <algorithm>

#include "input_script.h"

namespace input {

ScreenRect ScreenRectInWindow(int32_t screenWidth, int32_t screenHeight, int32_t windowWidth, int32_t windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {0, 0, screenWidth, screenHeight};
    return drivers::PlaceScreenInWindow(screenWidth, screenHeight, windowWidth, windowHeight);
}

namespace {

// Floors offset * size / span in 64 bits so the product cannot overflow; a pointer before the
// rectangle gives 0 and one past its far edge gives size - 1.
int32_t ToScreen(int32_t offset, int32_t span, int32_t size) {
    if (span <= 0) return 0;
    if (offset < 0) return 0;
    const int64_t value = static_cast<int64_t>(offset) * size / span;
    return static_cast<int32_t>(std::min<int64_t>(value, size - 1));
}

// For a 1280-pixel span over a 640-pixel screen, position 1 gives (1280 + 639) / 640 = 2, and
// ToScreen(2) gives 2 * 640 / 1280 = 1 again.
int32_t ToWindow(int32_t position, int32_t span, int32_t size) {
    // The smallest window offset whose screen pixel is `position`: ceil(position * span / size).
    return static_cast<int32_t>((static_cast<int64_t>(position) * span + size - 1) / size);
}

}  // namespace

void WindowToScreen(const ScreenRect& rect, int32_t windowX, int32_t windowY, int32_t* screenX, int32_t* screenY) {
    *screenX = ToScreen(windowX - rect.x, rect.w, kGameScreenWidth);
    *screenY = ToScreen(windowY - rect.y, rect.h, kGameScreenHeight);
}

void ScreenToWindow(const ScreenRect& rect, int32_t screenX, int32_t screenY, int32_t* windowX, int32_t* windowY) {
    *windowX = rect.x + ToWindow(std::clamp(screenX, 0, kGameScreenWidth - 1), rect.w, kGameScreenWidth);
    *windowY = rect.y + ToWindow(std::clamp(screenY, 0, kGameScreenHeight - 1), rect.h, kGameScreenHeight);
}

}  // namespace input
