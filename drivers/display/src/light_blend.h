// Gouraud-shaded triangles drawn in software with the three blends of the light pass. Colours are
// interpolated per channel across each triangle; shared edges belong to exactly one triangle, so
// a mesh lights every pixel it covers once.
#pragma once

#include <cstdint>
#include <vector>

#include "light_grid.h"
#include "pixel_view.h"

namespace display {

enum class LightBlend {
    kMultiply,     // screen x colour / 255: 0xFFFFFF leaves the screen as it is
    kTranslucent,  // colour over the screen by the colour's alpha
    kAdditive,     // colour added to the screen, saturating
};

// Draws the triangles (three entries of `indices` each) of the mesh whose vertices lie at
// `positions` moved by (offsetX, offsetY), with one colour 0xAARRGGBB per vertex. Indices that name
// no vertex leave their triangle out.
void DrawLightTriangles(const PixelView& view, const std::vector<LightPoint>& positions, int32_t offsetX,
                        int32_t offsetY, const std::vector<uint32_t>& colours, const std::vector<uint16_t>& indices,
                        LightBlend blend);

}  // namespace display
