// The pointer in game-screen coordinates: window pixels map back through the placement the display
// driver presents the screen with (drivers/screen_placement.h).
#pragma once

#include <cstdint>

#include "drivers/screen_placement.h"

namespace input {

using ScreenRect = drivers::ScreenPlacement;

// The display's placement; a window of no size keeps the screen unscaled at its corner, so the
// pointer maps one to one instead of everything landing on pixel 0.
ScreenRect ScreenRectInWindow(int32_t screenWidth, int32_t screenHeight, int32_t windowWidth, int32_t windowHeight);

// Window pixel to game-screen pixel, limited to the screen (a pointer over the border bars stops at
// the screen's edge).
void WindowToScreen(const ScreenRect& rect, int32_t windowX, int32_t windowY, int32_t* screenX, int32_t* screenY);
// Game-screen pixel to the first window pixel that maps back to it.
void ScreenToWindow(const ScreenRect& rect, int32_t screenX, int32_t screenY, int32_t* windowX, int32_t* windowY);

}  // namespace input
