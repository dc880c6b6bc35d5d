/*
 * Builds each frame's draw grid. Begin empties only the cells the last frame filled and ages the
 * marks. Enter turns an entity's tile into a grid cell, moving a stepping entity to the cell it is
 * drawn from, and Insert keeps each cell's entries sorted by priority while adding up occupancy
 * for entities on the own level. OccupancyAt, Mark and MarkAt convert map tiles with the same
 * origin and offset 17, so they refer to the origin given by the latest Begin.
 */
#include "world/render/draw_lists.h"

#include <algorithm>

namespace world::render {

// Lower numbers sort earlier in a cell and so are drawn first: corpses 0, ground items 1,
// characters 2, every other kind 3.
int PriorityOf(int kind) {
    switch (kind) {
        case kCorpse: return 0;
        case kGroundItem: return 1;
        case kCharacter: return 2;
        default: return 3;
    }
}

// With kBlockedOccupancy at 24, one entity of weight 25 blocks its tile on its own. Twelve
// alternate ground items (24) do not block it, but thirteen (26) do.
int OccupancyWeight(const EntityView& e, bool creatureBodyExists) {
    if (e.kind == kCharacter && e.body == kFigureBody && !e.own && !e.deadCopy) return 25;
    if (e.kind == kCharacter && e.body != kFigureBody && e.body != kShadowCopyBody && creatureBodyExists) return 25;
    if (e.kind == kGroundItem && e.itemAlt) return 2;
    return 0;
}

// The 90 x 90 = 8100 cells are indexed i * 90 + j, so the largest index, 8099, fits the uint16_t
// entries of filled_.
DrawLists::DrawLists() : cells_(static_cast<size_t>(kGridSide * kGridSide)) {}

void DrawLists::Begin(int vx, int vy, int ownLevel) {
    vx_ = vx;
    vy_ = vy;
    ownLevel_ = ownLevel;
    // Only the cells the last frame filled need emptying (the grid is far larger than a frame's entities).
    for (const uint16_t index : filled_) {
        cells_[index].count = 0;
        cells_[index].occupancy = 0;
    }
    filled_.clear();
    // Mark sets a cell to 4, so a mark made in frame N ages to 3, 2, 1 and 0 over the next four
    // Begins. MarkAt reads it as non-zero through frame N+3.
    for (uint8_t& m : marks_)
        if (m > 0) --m;
}

void DrawLists::Insert(int i, int j, EntityView* entity, int weight) {
    DrawCell& cell = cells_[static_cast<size_t>(i * kGridSide + j)];
    // count is a uint8_t, so a full cell drops further entities for the frame while Enter still
    // returns true.
    if (cell.count == 255) return;
    const int priority = PriorityOf(entity->kind);
    // A cell is recorded only with its first entry, so it appears once in filled_ per frame.
    if (cell.count == 0) filled_.push_back(static_cast<uint16_t>(i * kGridSide + j));
    // entries never shrinks; count alone says how many slots are live this frame.
    if (cell.entries.size() < static_cast<size_t>(cell.count) + 1) cell.entries.resize(cell.count + 1u);
    // Before the first entry of equal or higher priority: a later entity of a priority is drawn first.
    int at = 0;
    while (at < cell.count && cell.entries[static_cast<size_t>(at)].priority < priority) ++at;
    // Opens slot `at` by shifting the entries above it up by one. For priorities [0, 2, 2], a new
    // character lands at 1, ahead of both older characters.
    for (int k = cell.count; k > at; --k) cell.entries[static_cast<size_t>(k)] = cell.entries[static_cast<size_t>(k - 1)];
    cell.entries[static_cast<size_t>(at)] = {entity, priority};
    ++cell.count;
    // Only entities on the own character's level add weight, so entities on other storeys never
    // block a tile; the sum saturates at 255.
    if (entity->level == ownLevel_) cell.occupancy = static_cast<uint8_t>(std::min(255, cell.occupancy + weight));
}

bool DrawLists::Enter(EntityView* e, int weight) {
    // For example, tile (vx + 3, vy - 2) goes to cell (20, 15).
    int i = e->x - vx_ + kGridOffset, j = e->y - vy_ + kGridOffset;
    e->drawDX = e->drawDY = 0;
    if (e->stepX > 0 && e->stepY == 0) {
        // Stepping right: drawn from the cell up-right, after the tiles it overlaps.
        i += 1;
        j -= 1;
        e->drawDX = -64;
    } else if (e->stepY > 0) {
        if (e->stepX > 0) {
            e->drawDX = -32;
            e->drawDY = -16;
            i += 1;
        } else if (e->stepX < 0) {
            e->drawDX = 32;
            e->drawDY = -16;
            j += 1;
        } else {
            e->drawDY = -32;
            i += 1;
            j += 1;
        }
    }
    // The test comes after the shift, so an entity in the last row that is stepping right leaves
    // the grid.
    if (!InGrid(i, j)) return false;
    Insert(i, j, e, weight);
    return true;
}

int DrawLists::OccupancyAt(int x, int y) const {
    const int i = x - vx_ + kGridOffset, j = y - vy_ + kGridOffset;
    return InGrid(i, j) ? Cell(i, j).occupancy : 0;
}

void DrawLists::Mark(int x, int y) {
    const int i = x - vx_ + kGridOffset, j = y - vy_ + kGridOffset;
    if (InGrid(i, j)) marks_[static_cast<size_t>(i * kGridSide + j)] = kOccupiedMark;
}

uint8_t DrawLists::MarkAt(int x, int y) const {
    const int i = x - vx_ + kGridOffset, j = y - vy_ + kGridOffset;
    return InGrid(i, j) ? marks_[static_cast<size_t>(i * kGridSide + j)] : 0;
}

}  // namespace world::render
