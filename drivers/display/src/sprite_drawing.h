// Drawing one sprite frame into a clipped view.
#pragma once

#include <cstdint>

#include "drivers/display_driver.h"
#include "pixel_view.h"
#include "sprite_cache.h"

namespace display {

// Draws frame `frame` with its origin at (x, y + sink), cut off `sink` rows above the sprite's
// nominal foot line. Draws nothing for a frame outside the sprite, a frame that lies off the view,
// an unknown draw type or a view format the routines do not know. Never reads past the sprite's
// pixel block, never writes outside the view.
void DrawSpriteFrame(const PixelView& view, const SpriteEntry& sprite, int32_t frame, int32_t x, int32_t y,
                     int32_t drawType, intptr_t parameter, int32_t sink);

}  // namespace display
