// Where the view stands: the origin tile the drawing is centred on, the scroll offsets of the
// entity it follows, and the anchor the server last confirmed for the own character. The frame pass
// moves the origin after the followed entity; map changes and teleports set it outright.
#pragma once

#include <cstdint>

namespace world {

// The window of tiles around the origin the drawing and the walking checks look at: tile
// (vx + i - kViewCellOffset, vy + j - kViewCellOffset) for i, j in 0..kViewWindowCells-1.
inline constexpr int kViewCellOffset = 17;
inline constexpr int kViewWindowCells = 59;
// The anchor is held as (kAnchorBaseX - x, kAnchorBaseY - y).
inline constexpr int kAnchorBaseX = 520;
inline constexpr int kAnchorBaseY = 544;

struct ViewState {
    int x = 0, y = 0, z = 0;  // origin tile and level
    float scrollX = 0.0f, scrollY = 0.0f, scrollZ = 0.0f;
    int anchorX = kAnchorBaseX, anchorY = kAnchorBaseY;

    int AnchorTileX() const { return kAnchorBaseX - anchorX; }
    int AnchorTileY() const { return kAnchorBaseY - anchorY; }
    void SetAnchorTile(int tx, int ty) {
        anchorX = kAnchorBaseX - tx;
        anchorY = kAnchorBaseY - ty;
    }
};

ViewState& TheView();

// Moves the origin (clamped to the map); calls the moved hook when the tile changed. The hook tells
// the sector transfer and the audio listener.
using ViewMovedHook = void (*)(int x, int y, int z);
void SetViewMovedHook(ViewMovedHook hook);
void MoveViewOrigin(int x, int y, int z);

}  // namespace world
