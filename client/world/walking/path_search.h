// The geometry and path rules of the own character's movement: the tile under the pointer, the
// path search over the 59 x 59 window around the view origin, the merging of straight steps into
// diagonals, the two direction rules and the bow's line of fire. Pure functions over small grids,
// so the movement control and its tests share them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace world::walking {

// The search window: column i = x - vx + 17, row j = y - vy + 17, both 0..58.
inline constexpr int32_t kWindowCells = 59;
inline constexpr int32_t kWindowOrigin = 17;
// Sweeps visit columns and rows 2..56 only.
inline constexpr int32_t kSweepLow = 2;
inline constexpr int32_t kSweepHigh = 56;
inline constexpr int32_t kLastSweep = 34;
inline constexpr size_t kMaxPlanSteps = 256;
inline constexpr float kDiagonalFactor = 1.4142f;

// A step code: moveDir 1-8, plus one of the level flags.
inline constexpr int32_t kLevelDownFlag = 0x100;
inline constexpr int32_t kLevelUpFlag = 0x200;
inline constexpr int32_t kMoveDirMask = 0xFF;

struct Offset {
    int32_t dx = 0, dy = 0;
};
// moveDir 1-8 and its tile offset: (-1, 0), (1, 0), (0, -1), (0, 1), (-1, -1), (1, 1), (-1, 1), (1, -1).
Offset MoveDirOffset(int32_t moveDir);
// The moveDir of a one-tile offset; 0 for (0, 0) or anything farther.
int32_t MoveDirOf(int32_t dx, int32_t dy);

// The tile under a screen point: F = px - sx - 320 (as a 16-bit value), T = py - sy + sz - 160,
// H = F / 2 toward zero; x = vx + floor((T + H) / 32), y = vy + floor((T - H) / 32).
struct Tile {
    int32_t x = 0, y = 0;
};
Tile TileUnderPointer(int32_t px, int32_t py, int32_t sx, int32_t sy, int32_t sz, int32_t vx, int32_t vy);

// One cell of the search grid: blocked, or the cost of entering it (1 / the floor's speed factor),
// and the level change a step onto it makes (-1 down, +1 up, 0 none).
struct Cell {
    bool blocked = true;
    float cost = 1.0f;
    int32_t levelStep = 0;
};
using Grid = std::array<Cell, kWindowCells * kWindowCells>;
inline size_t CellIndex(int32_t column, int32_t row) { return static_cast<size_t>(row) * kWindowCells + column; }

struct SearchResult {
    bool found = false;
    std::vector<int32_t> plan;  // step codes in walking order, diagonals merged, at most kMaxPlanSteps
    int32_t sweeps = 0;         // sweeps made
};
// Searches from the own cell to the destination cell (window coordinates). Nothing is found when
// either lies outside the window or the destination stays unreached after the last sweep.
SearchResult SearchPath(const Grid& grid, int32_t ownColumn, int32_t ownRow, int32_t destinationColumn,
                        int32_t destinationRow);

// Merges two consecutive straight steps at right angles with equal level flags into their diagonal,
// examining pairs from the destination's end.
void MergeDiagonals(std::vector<int32_t>& plan);

// The facing towards an adjacent entity by the signs of the differences.
int32_t TableFacing(int32_t dx, int32_t dy);
// The facing towards a point at any distance; `randomFacing` (0-7) answers a zero offset.
int32_t AngleFacing(int32_t dx, int32_t dy, int32_t randomFacing);

// The bow's line of fire from the window's origin cell to (a, c).
enum class LineOfFire { kOutside, kClear, kBlocked };
using CellBlockedFn = bool (*)(void* context, int32_t column, int32_t row);
LineOfFire TraceLineOfFire(int32_t a, int32_t c, CellBlockedFn blocked, void* context);

}  // namespace world::walking
