/*
 * Fills the per-frame draw grid. Begin must run first in each frame to set the origin and empty
 * the cells; Enter then files each entity under its tile. Readers look cells up by map tile
 * through CellAt and Occupancy, or by grid index through Cell.
 */
#include "world/entities/draw_lists.h"

#include <algorithm>

namespace world {

DrawLists::DrawLists() : cells_(static_cast<size_t>(kDrawGridCells * kDrawGridCells)) {}

void DrawLists::Begin(int originX, int originY) {
    originX_ = originX;
    originY_ = originY;
    for (DrawCell& cell : cells_) {
        cell.entries.clear();
        cell.occupancy = 0;
        // Mark sets the counter to 4, so a marked cell stays marked through the next three Begin
        // calls and clears on the fourth.
        if (cell.marked > 0) --cell.marked;
    }
}

namespace {
bool GridIndex(int originX, int originY, int x, int y, size_t* index) {
    // With origin (100, 100), tile x 83 gives i = 0 and x 172 gives i = 89, while x 173 falls
    // outside the grid.
    const int i = x - originX + kDrawCellOffset, j = y - originY + kDrawCellOffset;
    if (i < 0 || i >= kDrawGridCells || j < 0 || j >= kDrawGridCells) return false;
    *index = static_cast<size_t>(i * kDrawGridCells + j);
    return true;
}
}  // namespace

bool DrawLists::Enter(Entity& e, int weight) {
    size_t index = 0;
    if (!GridIndex(originX_, originY_, e.x, e.y, &index)) return false;
    DrawCell& cell = cells_[index];
    // Occupancy is added even when the entry list is full. Negative weights count as 0 and the sum
    // stops at 255; two figures give 50, which is past kOccupiedWeight.
    cell.occupancy = static_cast<uint8_t>(std::min(255, cell.occupancy + std::max(weight, 0)));
    if (cell.entries.size() >= kDrawCellCapacity) return true;
    const int priority = DrawPriority(e.kind);
    // Before the first entry of equal or higher priority: within a priority the later entity is
    // drawn first.
    auto at = std::find_if(cell.entries.begin(), cell.entries.end(),
                           [priority](const DrawEntry& d) { return d.priority >= priority; });
    cell.entries.insert(at, DrawEntry{&e, priority});
    return true;
}

const DrawCell* DrawLists::CellAt(int x, int y) const {
    size_t index = 0;
    return GridIndex(originX_, originY_, x, y, &index) ? &cells_[index] : nullptr;
}

uint8_t DrawLists::Occupancy(int x, int y) const {
    const DrawCell* cell = CellAt(x, y);
    return cell != nullptr ? cell->occupancy : 0;
}

void DrawLists::Mark(int x, int y) {
    size_t index = 0;
    if (GridIndex(originX_, originY_, x, y, &index)) cells_[index].marked = kMarkFrames;
}

DrawLists& TheDrawLists() {
    static DrawLists lists;
    return lists;
}

int DrawPriority(uint32_t kind) {
    switch (kind) {
    case kCorpse: return 0;
    case kGroundItem: return 1;
    case kCharacter: return 2;
    default: return 3;
    }
}

}  // namespace world
