// Where the 640 x 480 game screen lies in the game window, as the display driver presents it:
// whole steps when the window holds the screen at least once, else shrunk to fit keeping the
// aspect; centred. The display driver keeps this rule to itself, so it is repeated here; the two
// must agree, or the pointer lands beside what the player sees.
#pragma once

#include <cstdint>

namespace input {

struct ScreenRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

ScreenRect ScreenRectInWindow(int32_t screenWidth, int32_t screenHeight, int32_t windowWidth, int32_t windowHeight);

// Window pixel to game-screen pixel, limited to the screen (a pointer over the border bars stops at
// the screen's edge).
void WindowToScreen(const ScreenRect& rect, int32_t windowX, int32_t windowY, int32_t* screenX, int32_t* screenY);
// Game-screen pixel to the first window pixel that maps back to it.
void ScreenToWindow(const ScreenRect& rect, int32_t screenX, int32_t screenY, int32_t* windowX, int32_t* windowY);

}  // namespace input
