// The per-frame draw lists the frame pass fills and the world drawing reads: a 90 x 90 grid of
// cells around the view origin (cell (i, j) holds tile (vx + i - 17, vy + j - 17)), each with its
// entities in drawing order and the occupancy weight that the walking check reads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "world/entities/entity.h"

namespace world {

inline constexpr int kDrawGridCells = 90;
inline constexpr int kDrawCellOffset = 17;
// A cell whose weight passes this is taken by a figure: the walking check refuses it.
inline constexpr int kOccupiedWeight = 24;
inline constexpr int kFigureWeight = 25;
inline constexpr int kGroundPictureItemWeight = 2;
// Cells marked for other parts count down from this by one each frame.
inline constexpr uint8_t kMarkFrames = 4;
// A cell's list keeps at most this many entries; more on one tile are not drawn.
inline constexpr size_t kDrawCellCapacity = 255;

struct DrawEntry {
    Entity* entity = nullptr;
    int priority = 0;  // corpse 0, ground item 1, character 2, anything else 3
};

struct DrawCell {
    std::vector<DrawEntry> entries;
    uint8_t occupancy = 0;
    uint8_t marked = 0;
};

class DrawLists {
public:
    DrawLists();
    // Empties every cell's list and occupancy and counts the marks down; origin of the grid.
    void Begin(int originX, int originY);
    // Enters the entity on its tile with its occupancy weight (the caller gives 0 for entities off
    // the own character's level); false when the tile is outside the grid.
    bool Enter(Entity& e, int weight);
    const DrawCell* CellAt(int x, int y) const;  // by map tile; nullptr outside
    const DrawCell& Cell(int i, int j) const { return cells_[static_cast<size_t>(i * kDrawGridCells + j)]; }
    uint8_t Occupancy(int x, int y) const;
    void Mark(int x, int y);
    int OriginX() const { return originX_; }
    int OriginY() const { return originY_; }

private:
    std::vector<DrawCell> cells_;
    int originX_ = 0, originY_ = 0;
};

DrawLists& TheDrawLists();

// The draw priority of an entity kind.
int DrawPriority(uint32_t kind);

}  // namespace world
