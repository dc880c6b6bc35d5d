// The light pass's fast walk against the per-pixel rasteriser: the grid's layers drawn in one walk
// (every combination of the extra layers) and each layer alone, with random colours, offsets that
// push the grid partly or wholly off the view, views of several sizes and all three pixel formats;
// and meshes nudged off the lattice, so that triangles of every area (where the fast walk falls
// back to exact quotients) are drawn too. The whole view is compared each time.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "light_blend.h"
#include "light_grid.h"
#include "pixel_view.h"

namespace {

using display::LightBlend;
using display::PixelKind;

constexpr PixelKind kKinds[] = {PixelKind::k565, PixelKind::k555, PixelKind::k8888};

struct Scene {
    display::MemorySurface view;
    Scene(int32_t width, int32_t height, PixelKind kind, std::mt19937& random) {
        view.Allocate(width, height, kind);
        for (uint8_t& byte : view.bytes) byte = static_cast<uint8_t>(random());
    }
};

std::vector<uint32_t> RandomColours(size_t count, std::mt19937& random) {
    std::vector<uint32_t> colours(count);
    for (uint32_t& c : colours) {
        switch (random() % 4) {
            case 0: c = 0xFFFFFFFF; break;
            case 1: c = 0; break;
            default: c = static_cast<uint32_t>(random()); break;
        }
    }
    return colours;
}

struct Size {
    int32_t width, height;
};
constexpr Size kSizes[] = {{640, 384}, {97, 53}, {700, 500}, {1, 1}};

TEST(LightDifferentialTest, OneWalkOverTheGridDrawsWhatThreePerPixelPassesDraw) {
    display::LightGrid grid;
    display::BuildLightGrid(grid);
    std::mt19937 random(4);
    for (PixelKind kind : kKinds) {
        for (const Size& size : kSizes) {
            for (int combination = 0; combination < 4; ++combination) {
                const bool translucent = (combination & 1) != 0, additive = (combination & 2) != 0;
                const auto base = RandomColours(grid.nodes.size(), random);
                const auto overlay = RandomColours(grid.nodes.size(), random);
                const auto glow = RandomColours(grid.nodes.size(), random);
                const int32_t x = static_cast<int32_t>(random() % 200) - 100, y = static_cast<int32_t>(random() % 200) - 100;
                Scene scene(size.width, size.height, kind, random);
                display::MemorySurface expected = scene.view;
                display::DrawLightLayers(scene.view.View(), grid.positions, x, y, base, translucent ? &overlay : nullptr,
                                         additive ? &glow : nullptr, grid.indices);
                display::DrawLightTrianglesPerPixel(expected.View(), grid.positions, x, y, base, grid.indices,
                                                    LightBlend::kMultiply);
                if (translucent)
                    display::DrawLightTrianglesPerPixel(expected.View(), grid.positions, x, y, overlay, grid.indices,
                                                        LightBlend::kTranslucent);
                if (additive)
                    display::DrawLightTrianglesPerPixel(expected.View(), grid.positions, x, y, glow, grid.indices,
                                                        LightBlend::kAdditive);
                ASSERT_EQ(scene.view.bytes, expected.bytes)
                    << "format " << static_cast<int>(kind) << ", view " << size.width << " x " << size.height
                    << ", layers " << combination << ", offset (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(LightDifferentialTest, EachLayerAloneOnNudgedMeshesMatchesThePerPixelRasteriser) {
    display::LightGrid grid;
    display::BuildLightGrid(grid);
    std::mt19937 random(44);
    constexpr LightBlend kBlends[] = {LightBlend::kMultiply, LightBlend::kTranslucent, LightBlend::kAdditive};
    for (PixelKind kind : kKinds) {
        for (int round = 0; round < 6; ++round) {
            // Every node moved by a few pixels: areas of every size, some triangles folded over.
            std::vector<display::LightPoint> positions = grid.positions;
            if (round > 0)
                for (auto& p : positions) {
                    p.x += static_cast<int32_t>(random() % 9) - 4;
                    p.y += static_cast<int32_t>(random() % 9) - 4;
                }
            for (LightBlend blend : kBlends) {
                // Round 5 gives fewer colours than nodes: triangles naming the missing ones are left out.
                const auto colours = RandomColours(round == 5 ? grid.nodes.size() / 2 : grid.nodes.size(), random);
                const int32_t x = static_cast<int32_t>(random() % 64) - 32, y = static_cast<int32_t>(random() % 64) - 32;
                Scene scene(320, 200, kind, random);
                display::MemorySurface expected = scene.view;
                display::DrawLightTriangles(scene.view.View(), positions, x, y, colours, grid.indices, blend);
                display::DrawLightTrianglesPerPixel(expected.View(), positions, x, y, colours, grid.indices, blend);
                ASSERT_EQ(scene.view.bytes, expected.bytes)
                    << "format " << static_cast<int>(kind) << ", round " << round << ", blend " << static_cast<int>(blend);
            }
        }
    }
}

// Layers that leave most triangles as they are (white, alpha 0 and black corners, as at night away
// from the lights and by day), with a few lit patches: the triangles a layer is left out of must
// come out as the per-pixel passes draw them, in every format and alone or together.
std::vector<uint32_t> MostlyUnchanging(size_t count, uint32_t mask, uint32_t unchanging, std::mt19937& random) {
    std::vector<uint32_t> colours(count);
    for (uint32_t& c : colours) c = (static_cast<uint32_t>(random()) & ~mask) | unchanging;
    for (int patch = 0; patch < 6; ++patch) {
        const size_t at = random() % count;
        for (size_t n = at; n < std::min(count, at + random() % 12); ++n) colours[n] = static_cast<uint32_t>(random());
    }
    return colours;
}

TEST(LightDifferentialTest, LayersLeftOutWhereTheyChangeNothingDrawWhatThePerPixelPassesDraw) {
    display::LightGrid grid;
    display::BuildLightGrid(grid);
    std::mt19937 random(4444);
    for (PixelKind kind : kKinds) {
        for (int round = 0; round < 8; ++round) {
            const bool translucent = (round & 1) != 0, additive = (round & 2) != 0;
            // Half the rounds light the whole base (daylight), the others only the patches.
            const auto base = (round & 4) != 0 ? MostlyUnchanging(grid.nodes.size(), 0xFFFFFF, 0xFFFFFF, random)
                                               : RandomColours(grid.nodes.size(), random);
            const auto overlay = MostlyUnchanging(grid.nodes.size(), 0xFF000000, 0, random);
            const auto glow = MostlyUnchanging(grid.nodes.size(), 0xFFFFFF, 0, random);
            const int32_t x = static_cast<int32_t>(random() % 100) - 50, y = static_cast<int32_t>(random() % 100) - 50;
            Scene scene(400, 240, kind, random);
            display::MemorySurface expected = scene.view;
            display::DrawLightLayers(scene.view.View(), grid.positions, x, y, base, translucent ? &overlay : nullptr,
                                     additive ? &glow : nullptr, grid.indices);
            display::DrawLightTrianglesPerPixel(expected.View(), grid.positions, x, y, base, grid.indices, LightBlend::kMultiply);
            if (translucent)
                display::DrawLightTrianglesPerPixel(expected.View(), grid.positions, x, y, overlay, grid.indices,
                                                    LightBlend::kTranslucent);
            if (additive)
                display::DrawLightTrianglesPerPixel(expected.View(), grid.positions, x, y, glow, grid.indices,
                                                    LightBlend::kAdditive);
            ASSERT_EQ(scene.view.bytes, expected.bytes) << "format " << static_cast<int>(kind) << ", round " << round;

            // Each layer alone.
            const std::pair<const std::vector<uint32_t>*, LightBlend> alone[] = {
                {&base, LightBlend::kMultiply}, {&overlay, LightBlend::kTranslucent}, {&glow, LightBlend::kAdditive}};
            for (const auto& [colours, blend] : alone) {
                Scene single(240, 160, kind, random);
                display::MemorySurface reference = single.view;
                display::DrawLightTriangles(single.view.View(), grid.positions, x, y, *colours, grid.indices, blend);
                display::DrawLightTrianglesPerPixel(reference.View(), grid.positions, x, y, *colours, grid.indices, blend);
                ASSERT_EQ(single.view.bytes, reference.bytes)
                    << "format " << static_cast<int>(kind) << ", round " << round << ", blend " << static_cast<int>(blend);
            }
        }
    }
}

TEST(LightDifferentialTest, ExtraLayersShorterThanTheBaseAreDrawnLayerByLayer) {
    display::LightGrid grid;
    display::BuildLightGrid(grid);
    std::mt19937 random(444);
    const auto base = RandomColours(grid.nodes.size(), random);
    const auto shortOverlay = RandomColours(grid.nodes.size() - 40, random);
    Scene scene(640, 384, PixelKind::k565, random);
    display::MemorySurface expected = scene.view;
    display::DrawLightLayers(scene.view.View(), grid.positions, 0, 0, base, &shortOverlay, nullptr, grid.indices);
    display::DrawLightTrianglesPerPixel(expected.View(), grid.positions, 0, 0, base, grid.indices, LightBlend::kMultiply);
    display::DrawLightTrianglesPerPixel(expected.View(), grid.positions, 0, 0, shortOverlay, grid.indices,
                                        LightBlend::kTranslucent);
    EXPECT_EQ(scene.view.bytes, expected.bytes);
}

}  // namespace
