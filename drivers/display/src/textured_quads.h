// Depth-sorted textured quads (@BlitSuper3D@44): queued during a frame in four lists by blend,
// drawn at the frame's end, image by image.
#pragma once

#include <cstddef>
#include <cstdint>

namespace display {

int32_t BlitSuper3D(int32_t x, int32_t y, int32_t ignored, int32_t width, int32_t height, int32_t sourceX,
                    int32_t sourceY, int32_t group, int32_t number, int32_t type, int32_t parameter);

// Draws the queued quads (when the 3D and depth features are on) and empties the lists. Called at
// frame end and by the light pass.
void DrawQueuedQuads();

// Quads waiting in all lists, for tests.
size_t QueuedQuadCount();

}  // namespace display
