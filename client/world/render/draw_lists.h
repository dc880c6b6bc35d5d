// The per-frame draw lists: a 90 x 90 grid of cells around the view origin, each holding the
// entities drawn with its tile, sorted by priority, and the occupancy sum the walking check reads.
// A second byte grid marks cells as taken for a few frames.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "world/render/entity_view.h"

namespace world::render {

inline constexpr int kGridSide = 90;
inline constexpr int kGridOffset = 17;  // cell (i, j) holds tile (vx + i - 17, vy + j - 17)
inline constexpr int kBlockedOccupancy = 24;
inline constexpr uint8_t kOccupiedMark = 4;

int PriorityOf(int kind);

struct DrawEntry {
    EntityView* entity;
    int priority;
};

struct DrawCell {
    uint8_t count = 0;
    uint8_t occupancy = 0;
    std::vector<DrawEntry> entries;  // grows only when a cell receives more than ever before
};

class DrawLists {
public:
    DrawLists();
    // A new frame around origin (vx, vy): every cell emptied; the marks count down by one.
    void Begin(int vx, int vy, int ownLevel);
    // Places the entity in the cell it is drawn from last, with its draw offsets; false when it
    // falls outside the grid (then it is not drawn this frame). `weight` joins the cell's occupancy
    // when the entity stands on the own character's level.
    bool Enter(EntityView* entity, int weight);
    static bool InGrid(int i, int j) { return i >= 0 && i < kGridSide && j >= 0 && j < kGridSide; }
    const DrawCell& Cell(int i, int j) const { return cells_[static_cast<size_t>(i * kGridSide + j)]; }
    // Occupancy of map tile (x, y); 0 outside the grid.
    int OccupancyAt(int x, int y) const;
    bool BlockedAt(int x, int y) const { return OccupancyAt(x, y) > kBlockedOccupancy; }
    void Mark(int x, int y);
    uint8_t MarkAt(int x, int y) const;

private:
    void Insert(int i, int j, EntityView* entity, int weight);
    std::vector<DrawCell> cells_;
    std::vector<uint16_t> filled_;  // cells given an entity since the last Begin
    std::array<uint8_t, kGridSide * kGridSide> marks_{};
    int vx_ = 0, vy_ = 0, ownLevel_ = 0;
};

// The occupancy weight of an entity (25 for a figure or a creature that exists, 2 for an alternate
// ground item, 0 otherwise).
int OccupancyWeight(const EntityView& e, bool creatureBodyExists);

}  // namespace world::render
