/*
 * Grid geometry and path finding for the movement control: move-direction codes 1–8 and their
 * offsets, the tile under the pointer, facings, a line-of-fire trace, and a cost search over the
 * window grid that the caller fills first. SearchPath relaxes costs over square rings growing from
 * the own cell until the destination has a cost or the last sweep ends. It then walks the parents
 * back into direction codes with level flags, merges perpendicular pairs into diagonals and cuts
 * the plan to kMaxPlanSteps.
 */
#include "world/walking/path_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace world::walking {
namespace {

// Indexed by direction code: 0 is no move, 1–4 are straight and 5–8 diagonal.
constexpr Offset kOffsets[9] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
constexpr int32_t kScreenCentreX = 320;
constexpr int32_t kScreenCentreY = 160;
constexpr int32_t kTileUnits = 32;
constexpr float kLineStep = 0.02f;

// Rounds towards negative infinity: -1/32 gives -1 and -33/32 gives -2.
int32_t FloorDiv(int32_t value, int32_t divisor) {
    const int32_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

bool InWindow(int32_t column, int32_t row) {
    return column >= 0 && column < kWindowCells && row >= 0 && row < kWindowCells;
}

// Two perpendicular straight codes with equal flags become the diagonal they add up to, in either
// order: 1 (-1,0) and 3 (0,-1) give 5 (-1,-1). Any other pair gives 0.
int32_t MergedDiagonal(int32_t a, int32_t b) {
    if ((a & ~kMoveDirMask) != (b & ~kMoveDirMask)) return 0;
    const int32_t flags = a & ~kMoveDirMask;
    int32_t da = a & kMoveDirMask, db = b & kMoveDirMask;
    if (da > db) std::swap(da, db);
    int32_t merged = 0;
    if (da == 1 && db == 3) merged = 5;
    if (da == 1 && db == 4) merged = 7;
    if (da == 2 && db == 3) merged = 8;
    if (da == 2 && db == 4) merged = 6;
    return merged == 0 ? 0 : merged | flags;
}

}  // namespace

Offset MoveDirOffset(int32_t moveDir) {
    // Any code outside 1–8 gives a zero offset, which PathStep treats as the end of the walk.
    return moveDir >= 1 && moveDir <= 8 ? kOffsets[moveDir] : Offset{};
}

int32_t MoveDirOf(int32_t dx, int32_t dy) {
    for (int32_t dir = 1; dir <= 8; ++dir)
        if (kOffsets[dir].dx == dx && kOffsets[dir].dy == dy) return dir;
    // 0 for (0,0) and for any offset longer than one tile.
    return 0;
}

Tile TileUnderPointer(int32_t px, int32_t py, int32_t sx, int32_t sy, int32_t sz, int32_t vx, int32_t vy) {
    // f is the horizontal distance from the screen centre, cut to 16 bits; the vertical part adds
    // sz.
    const int32_t f = static_cast<int16_t>(px - sx - kScreenCentreX);
    const int32_t t = py - sy + sz - kScreenCentreY;
    const int32_t h = f / 2;
    // h truncates towards zero while FloorDiv floors. With sx, sy and sz at zero, a pointer 64
    // units right of centre gives f 64, h 32 and t 0, which is tile (vx+1, vy-1).
    return Tile{vx + FloorDiv(t + h, kTileUnits), vy + FloorDiv(t - h, kTileUnits)};
}

SearchResult SearchPath(const Grid& grid, int32_t ownColumn, int32_t ownRow, int32_t destinationColumn,
                        int32_t destinationRow) {
    SearchResult result;
    // An end outside the window returns an empty plan with found false.
    if (!InWindow(ownColumn, ownRow) || !InWindow(destinationColumn, destinationRow)) return result;
    constexpr float kUnreached = std::numeric_limits<float>::infinity();
    std::array<float, kWindowCells * kWindowCells> cost;
    std::array<int16_t, kWindowCells * kWindowCells> parent;
    cost.fill(kUnreached);
    parent.fill(-1);
    cost[CellIndex(ownColumn, ownRow)] = 0.0f;
    const size_t destination = CellIndex(destinationColumn, destinationRow);

    // Sweep n covers the square of radius n around the own cell, clamped to kSweepLow..kSweepHigh,
    // and may lower costs set in earlier sweeps. The search stops at the first sweep in which the
    // destination has any cost, so the plan need not be the cheapest.
    for (int32_t sweep = 0; sweep <= kLastSweep; ++sweep) {
        result.sweeps = sweep + 1;
        const int32_t left = std::max(kSweepLow, ownColumn - sweep), right = std::min(kSweepHigh, ownColumn + sweep);
        const int32_t top = std::max(kSweepLow, ownRow - sweep), bottom = std::min(kSweepHigh, ownRow + sweep);
        for (int32_t column = left; column <= right; ++column) {
            for (int32_t row = top; row <= bottom; ++row) {
                const size_t here = CellIndex(column, row);
                if (cost[here] == kUnreached) continue;
                for (int32_t dir = 1; dir <= 8; ++dir) {
                    const int32_t nc = column + kOffsets[dir].dx, nr = row + kOffsets[dir].dy;
                    if (!InWindow(nc, nr)) continue;
                    const size_t next = CellIndex(nc, nr);
                    const Cell& cell = grid[next];
                    // A blocked destination is never reached.
                    if (cell.blocked) continue;
                    // Diagonal steps do not look at the two cells beside them.
                    const float step = dir >= 5 ? kDiagonalFactor * cell.cost : cell.cost;
                    const float reached = cost[here] + step;
                    if (reached < cost[next]) {
                        cost[next] = reached;
                        parent[next] = static_cast<int16_t>(here);
                    }
                }
            }
        }
        if (cost[destination] != kUnreached) {
            result.found = true;
            break;
        }
    }
    if (!result.found) return result;

    // Back from the destination along the parents; costs fall strictly along them, so the walk ends
    // at the own cell, and the guard only bounds a grid that lies.
    std::vector<int32_t> reversed;
    size_t at = destination;
    for (size_t guard = 0; parent[at] >= 0 && guard < grid.size(); ++guard) {
        const size_t from = static_cast<size_t>(parent[at]);
        const int32_t dx = static_cast<int32_t>(at % kWindowCells) - static_cast<int32_t>(from % kWindowCells);
        const int32_t dy = static_cast<int32_t>(at / kWindowCells) - static_cast<int32_t>(from / kWindowCells);
        int32_t code = MoveDirOf(dx, dy);
        // Level flags come from the cell entered.
        if (grid[at].levelStep < 0) code |= kLevelDownFlag;
        if (grid[at].levelStep > 0) code |= kLevelUpFlag;
        reversed.push_back(code);
        at = from;
    }
    // Reversed into order from the own cell to the destination.
    result.plan.assign(reversed.rbegin(), reversed.rend());
    MergeDiagonals(result.plan);
    if (result.plan.size() > kMaxPlanSteps) result.plan.resize(kMaxPlanSteps);
    return result;
}

// Scans backwards from the last pair, skipping past each merge so a merged code is not merged
// again: [1,3,1] merges the last pair to give [1,5].
void MergeDiagonals(std::vector<int32_t>& plan) {
    int32_t i = static_cast<int32_t>(plan.size()) - 2;
    while (i >= 0) {
        const int32_t merged = MergedDiagonal(plan[static_cast<size_t>(i)], plan[static_cast<size_t>(i) + 1]);
        if (merged != 0) {
            plan[static_cast<size_t>(i)] = merged;
            plan.erase(plan.begin() + i + 1);
            i -= 2;
        } else {
            i -= 1;
        }
    }
}

int32_t TableFacing(int32_t dx, int32_t dy) {
    // Only the signs count: (3,-2) becomes (1,-1), direction 8, facing 7. (0,0) gives 0.
    const int32_t sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    const int32_t dir = MoveDirOf(sx, sy);
    return dir == 0 ? 0 : dir - 1;
}

int32_t AngleFacing(int32_t dx, int32_t dy, int32_t randomFacing) {
    if (dy == 0 && dx > 0) return 1;
    if (dy == 0 && dx < 0) return 0;
    if (dx == 0) {
        if (dy < 0) return 2;
        if (dy > 0) return 3;
        return randomFacing & 7;
    }
    constexpr double kDegrees = 180.0 / 3.14159265358979323846;
    // The angle is turned by 135° and placed into 45° sectors. (1,1) gives 180°, facing 5; (-1,1)
    // gives 270°, facing 6, matching TableFacing.
    double e = std::atan(static_cast<double>(dy) / dx) * kDegrees + 135.0;
    if (dx < 0) e += 180.0;
    e = std::fmod(e, 360.0);
    if (e < 0.0) e += 360.0;
    if (e >= 337.5 || e < 22.5) return 4;
    if (e < 67.5) return 2;
    if (e < 112.5) return 7;
    if (e < 157.5) return 1;
    if (e < 202.5) return 5;
    if (e < 247.5) return 3;
    if (e < 292.5) return 6;
    return 0;
}

// Samples 2% of the offset per step from the origin cell and stops once within one cell of the
// target on both axes. For a target ten cells right this happens after 45 steps. The origin cell
// is never tested, and a cell may be tested more than once.
LineOfFire TraceLineOfFire(int32_t a, int32_t c, CellBlockedFn blocked, void* context) {
    if (!InWindow(a, c)) return LineOfFire::kOutside;
    const float stepX = static_cast<float>(a - kWindowOrigin) * kLineStep;
    const float stepY = static_cast<float>(c - kWindowOrigin) * kLineStep;
    float x = kWindowOrigin, y = kWindowOrigin;
    // Fifty steps cover the distance; the bound only guards rounding.
    for (int32_t guard = 0; guard < 64; ++guard) {
        if (std::fabs(x - static_cast<float>(a)) <= 1.0f && std::fabs(y - static_cast<float>(c)) <= 1.0f) break;
        const int32_t column = static_cast<int32_t>(x), row = static_cast<int32_t>(y);
        if ((column != kWindowOrigin || row != kWindowOrigin) && blocked(context, column, row)) return LineOfFire::kBlocked;
        x += stepX;
        y += stepY;
    }
    return LineOfFire::kClear;
}

}  // namespace world::walking
