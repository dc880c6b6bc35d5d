// The colours of the three light layers, and the light pass that draws them over the scene with
// the particles of the frame.
#include <algorithm>
#include <cstring>

#include "engine.h"
#include "light_blend.h"
#include "light_entries.h"
#include "light_grid.h"
#include "particles.h"
#include "textured_quads.h"

namespace display {
namespace {

constexpr int32_t kChannelMax8 = 255;
constexpr int32_t kLayerResult = 0;

// Copies one colour per node; the client's array holds exactly the node count.
void SetLayerColours(LightGrid& grid, LightLayer layer, const uint32_t* colours) {
    std::memcpy(grid.colours[layer].data(), colours, grid.colours[layer].size() * sizeof(uint32_t));
}

}  // namespace

int32_t LbAssignColors(const uint32_t* colours) {
    LightGrid& grid = TheLightGrid();
    if (!grid.built || colours == nullptr) return 0;
    SetLayerColours(grid, kLayerBase, colours);
    return static_cast<int32_t>(grid.nodes.size());
}

// A channel outside 0-255 is held at its limit, so that it cannot spill into its neighbour.
uint32_t LbSetTOD(int32_t, int32_t red, int32_t green, int32_t blue) {
    const auto channel = [](int32_t value) { return static_cast<uint32_t>(std::clamp(value, 0, kChannelMax8)); };
    const uint32_t colour = (channel(red) << 16) | (channel(green) << 8) | channel(blue);
    LightGrid& grid = TheLightGrid();
    if (grid.built) std::fill(grid.colours[kLayerBase].begin(), grid.colours[kLayerBase].end(), colour);
    return colour;
}

int32_t LbAdditive(int32_t code, const uint32_t* colours, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    LightGrid& grid = TheLightGrid();
    if (!grid.built || colours == nullptr) return kLayerResult;
    LightLayer layer;
    switch (code) {
        case drivers::kLightLayerAdditive: layer = kLayerAdditive; break;
        case drivers::kLightLayerTranslucent: layer = kLayerTranslucent; break;
        default: return kLayerResult;
    }
    SetLayerColours(grid, layer, colours);
    grid.submitted[layer] = true;
    return kLayerResult;
}

int32_t LbProcess(int32_t offsetX, int32_t offsetY, int32_t, int32_t, int32_t, int32_t) {
    LightGrid& grid = TheLightGrid();
    // The offset is absolute: the mesh is drawn at its nodes' places moved by it.
    if (grid.built) {
        grid.offsetX = offsetX;
        grid.offsetY = offsetY;
    }
    const Engine& engine = TheEngine();
    const PixelView view = DrawingView();
    if (engine.started && engine.features3D && !view.Empty()) {
        // Depth-sorted sprites belong to the scene the light falls on.
        DrawQueuedQuads();
        if (grid.built) {
            // The grid's cells tile the view without overlapping, so the three layers can be
            // applied to each pixel in one walk.
            DrawLightLayers(view, grid.positions, grid.offsetX, grid.offsetY, grid.colours[kLayerBase],
                            grid.submitted[kLayerTranslucent] ? &grid.colours[kLayerTranslucent] : nullptr,
                            grid.submitted[kLayerAdditive] ? &grid.colours[kLayerAdditive] : nullptr, grid.indices);
        }
        DrawParticles(view);
    }
    // The extra layers are light of this frame only.
    grid.submitted[kLayerTranslucent] = grid.submitted[kLayerAdditive] = false;
    return kLayerResult;
}

}  // namespace display
