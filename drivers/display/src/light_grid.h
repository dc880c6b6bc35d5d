// The light grid: a fixed mesh of nodes on the corners of the isometric map tiles over a
// 640-pixel-wide view, two triangles per tile, and one colour per node in each of three layers.
// The client colours the nodes every frame; the light pass multiplies the drawn scene by the
// smoothly interpolated colours and adds the two optional layers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "drivers/display_driver.h"

namespace display {

// Room in the tables; the mesh itself has 405 nodes and 2022 indices.
inline constexpr size_t kLightNodeCapacity = 512;
inline constexpr size_t kLightIndexCapacity = 3072;
// Every layer starts at half brightness until the client gives colours.
inline constexpr uint32_t kLightInitialColour = 0x7F7F7F;

enum LightLayer : size_t {
    kLayerBase,         // multiplies the screen
    kLayerTranslucent,  // blends by its alpha
    kLayerAdditive,     // adds to the screen
    kLightLayerCount,
};

struct LightPoint {
    int32_t x, y;
};

struct LightGrid {
    bool built = false;
    std::vector<drivers::LightGridNode> nodes;  // lattice column and row, in generation order
    std::vector<LightPoint> positions;          // pixel position of each node at offset (0, 0)
    std::vector<uint16_t> indices;              // triangles: three node indices each
    std::array<std::vector<uint32_t>, kLightLayerCount> colours;  // 0xAARRGGBB per node
    std::array<bool, kLightLayerCount> submitted{};               // extra layers: given this frame
    int32_t offsetX = 0, offsetY = 0;                             // translation of every node
};

// The one grid of the process.
LightGrid& TheLightGrid();

// Generates nodes, triangles and layers (colours kLightInitialColour, offset (0, 0)).
void BuildLightGrid(LightGrid& grid);
void FreeLightGrid(LightGrid& grid);

// Frees the grid and the particle list: the driver's unload.
void ReleaseLight();

}  // namespace display
