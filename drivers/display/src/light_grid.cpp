// Building the light grid and reading its lattice.
#include "light_grid.h"

#include <cstring>

#include "light_entries.h"
#include "particles.h"

namespace display {
namespace {

// The lattice: x = 320 + 32 (a - b), y = -384 + 16 (a + b), tiles 64 x 32 pixels.
constexpr int32_t kLatticeOriginX = 320;
constexpr int32_t kLatticeOriginY = -384;
constexpr int32_t kHalfTileWidth = 32;
constexpr int32_t kHalfTileHeight = 16;
constexpr int32_t kTileWidth = 2 * kHalfTileWidth;
// Lattice columns and rows of nodes stay below this (they run from 4 to 31).
constexpr int32_t kLatticeSide = 64;

// Rows of candidate nodes, and the part of the plane nodes are kept in: a margin of one and a half
// tiles around the 640-pixel-wide view reaching 400 rows down, so that every pixel of the view
// lies inside some tile.
constexpr int32_t kRowCount = 59;
constexpr int32_t kFirstRowY = -352;
constexpr int32_t kFirstRowX = 256;
constexpr int32_t kNodeLeft = -96, kNodeRight = 736, kNodeTop = -64, kNodeBottom = 400;

// Cells: a tile whose left corner is (N, Y + 16); considered strictly inside these limits.
constexpr int32_t kFirstCellX = 224;
constexpr int32_t kCellLeft = -128, kCellRight = 704, kCellTop = -64, kCellBottom = 400;

LightGrid grid;

// Lattice index -> node index (-1 for none), for finding a cell's corners.
using LatticeTable = std::array<std::array<int16_t, kLatticeSide>, kLatticeSide>;

}  // namespace

LightGrid& TheLightGrid() { return grid; }

void BuildLightGrid(LightGrid& g) {
    g = LightGrid{};
    LatticeTable lattice;
    for (auto& column : lattice) column.fill(-1);
    for (int32_t r = 0; r < kRowCount; ++r) {
        const int32_t y = kFirstRowY + kHalfTileHeight * r;
        for (int32_t j = 0; j <= r; ++j) {
            const int32_t x = kFirstRowX - kHalfTileWidth * r + kTileWidth * j;
            if (x < kNodeLeft || x > kNodeRight || y < kNodeTop || y > kNodeBottom) continue;
            const int32_t a = j, b = r + 2 - j;
            if (g.nodes.size() >= kLightNodeCapacity || a >= kLatticeSide || b >= kLatticeSide) continue;
            lattice[static_cast<size_t>(a)][static_cast<size_t>(b)] = static_cast<int16_t>(g.nodes.size());
            g.nodes.push_back({static_cast<float>(a), static_cast<float>(b), a, b});
            g.positions.push_back({x, y});
        }
    }
    const auto nodeAt = [&](int32_t x, int32_t y) -> int32_t {
        const int32_t across = x - kLatticeOriginX, down = y - kLatticeOriginY;
        const int32_t difference = across / kHalfTileWidth, sum = down / kHalfTileHeight;
        const int32_t a = (sum + difference) / 2, b = (sum - difference) / 2;
        if (a < 0 || b < 0 || a >= kLatticeSide || b >= kLatticeSide) return -1;
        return lattice[static_cast<size_t>(a)][static_cast<size_t>(b)];
    };
    for (int32_t k = 0; k < kRowCount; ++k) {
        const int32_t top = kHalfTileHeight * k + kFirstRowY;
        for (int32_t l = 0; l <= k; ++l) {
            const int32_t left = kFirstCellX - kHalfTileWidth * k + kTileWidth * l;
            if (left <= kCellLeft || left >= kCellRight || top <= kCellTop || top >= kCellBottom) continue;
            const int32_t leftNode = nodeAt(left, top + kHalfTileHeight);
            const int32_t topNode = nodeAt(left + kHalfTileWidth, top);
            const int32_t rightNode = nodeAt(left + kTileWidth, top + kHalfTileHeight);
            const int32_t bottomNode = nodeAt(left + kHalfTileWidth, top + 2 * kHalfTileHeight);
            if (leftNode < 0 || topNode < 0 || rightNode < 0 || bottomNode < 0) continue;
            if (g.indices.size() + 6 > kLightIndexCapacity) continue;
            for (int32_t corner : {leftNode, topNode, rightNode, leftNode, rightNode, bottomNode}) {
                g.indices.push_back(static_cast<uint16_t>(corner));
            }
        }
    }
    for (auto& layer : g.colours) layer.assign(g.nodes.size(), kLightInitialColour);
    g.built = true;
}

void FreeLightGrid(LightGrid& g) { g = LightGrid{}; }

void ReleaseLight() {
    FreeLightGrid(grid);
    ReleaseParticles();
}

// The view size is not needed: the mesh is laid out for the game's 640-pixel-wide view, and a
// second call keeps the grid (and the colours) the client already has.
void LbEnable(int32_t, int32_t) {
    if (!grid.built) BuildLightGrid(grid);
}

void LbDisable() {
    if (grid.built) FreeLightGrid(grid);
}

int32_t LbRetrieveGridSize() { return grid.built ? static_cast<int32_t>(grid.nodes.size()) : 0; }

void LbRetrieveGridRC(drivers::LightGridNode* nodes) {
    if (!grid.built || nodes == nullptr) return;
    std::memcpy(nodes, grid.nodes.data(), grid.nodes.size() * sizeof(drivers::LightGridNode));
}

}  // namespace display
