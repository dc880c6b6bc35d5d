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

// The light pass's three layers in one walk over the mesh: each pixel is multiplied by the base,
// then the translucent and the additive layer (nullptr: not drawn) are applied to it, all while
// it is loaded once. The result equals three DrawLightTriangles calls in that order only when no
// two triangles of the mesh cover the same pixel, as in the light grid, whose cells tile the view.
void DrawLightLayers(const PixelView& view, const std::vector<LightPoint>& positions, int32_t offsetX, int32_t offsetY,
                     const std::vector<uint32_t>& base, const std::vector<uint32_t>* translucent,
                     const std::vector<uint32_t>* additive, const std::vector<uint16_t>& indices);

// DrawLightTriangles one pixel at a time, each row's colours stepped as exact quotients: the
// arithmetic the faster routines above must reproduce pixel for pixel (the tests compare them).
void DrawLightTrianglesPerPixel(const PixelView& view, const std::vector<LightPoint>& positions, int32_t offsetX,
                                int32_t offsetY, const std::vector<uint32_t>& colours,
                                const std::vector<uint16_t>& indices, LightBlend blend);

}  // namespace display
