// Where the game screen lands in a window of any size. The display driver presents the back buffer
// this way and the input driver maps the pointer back through the same rule, so the two must share
// it: whole steps when the window holds the screen at least once (a 640 x 480 game stays sharp on a
// large monitor), else shrunk to fit keeping the aspect; centred.
#pragma once

#include <algorithm>
#include <cstdint>

namespace drivers {

struct ScreenPlacement {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

// An empty placement when either size is not positive.
inline ScreenPlacement PlaceScreenInWindow(int32_t screenWidth, int32_t screenHeight, int32_t windowWidth,
                                           int32_t windowHeight) {
    if (screenWidth <= 0 || screenHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return {};
    const int32_t steps = std::min(windowWidth / screenWidth, windowHeight / screenHeight);
    int32_t w, h;
    if (steps >= 1) {
        w = screenWidth * steps;
        h = screenHeight * steps;
    } else {
        // Shrinking: keep the aspect, fit the tighter side.
        const int64_t byWidth = static_cast<int64_t>(screenHeight) * windowWidth / screenWidth;
        if (byWidth <= windowHeight) {
            w = windowWidth;
            h = static_cast<int32_t>(std::max<int64_t>(byWidth, 1));
        } else {
            h = windowHeight;
            w = static_cast<int32_t>(
                std::max<int64_t>(static_cast<int64_t>(screenWidth) * windowHeight / screenHeight, 1));
        }
    }
    return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

}  // namespace drivers
