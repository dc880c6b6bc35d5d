// The light pass beside its peer, in one run: the light grid's three layers (the base multiplied
// into the scene with interpolated node colours, then the translucent and the additive layer) over
// a 640 x 384 5-6-5 view, as the world view is lit each frame; beside SDL2's colour-modulated blit
// of a frame of the same size, the cheapest way SDL itself tints a whole frame.
// Read the ratio from the times of the pair.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "light_blend.h"
#include "light_grid.h"
#include "pixel_view.h"

namespace {

constexpr int32_t kViewWidth = 640, kViewHeight = 384;

// Colours as a night scene has them: a dim, varying base, a few translucent patches and lights.
uint32_t NextRandom(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

struct LitScene {
    display::LightGrid grid;
    display::MemorySurface view;
    LitScene() {
        display::BuildLightGrid(grid);
        uint32_t random = 29;
        for (uint32_t& c : grid.colours[display::kLayerBase]) {
            const uint32_t level = 0x30 + NextRandom(random) % 0x90;
            c = (level << 16) | ((level * 7 / 8) << 8) | (0x40 + NextRandom(random) % 0x80);
        }
        for (uint32_t& c : grid.colours[display::kLayerTranslucent])
            c = ((NextRandom(random) % 0x60) << 24) | (NextRandom(random) & 0xFFFFFF);
        for (uint32_t& c : grid.colours[display::kLayerAdditive])
            c = NextRandom(random) % 4 == 0 ? (NextRandom(random) & 0x3F3F3F) : 0;
        grid.offsetX = -13;
        grid.offsetY = 7;
        view.Allocate(kViewWidth, kViewHeight, display::PixelKind::k565);
        display::Fill(view.View(), 0x7BEF);
    }
};

void LightPassThreeLayers(benchmark::State& state) {
    static LitScene scene;
    const display::PixelView view = scene.view.View();
    const display::LightGrid& g = scene.grid;
    for (auto _ : state) {
        // As the light pass draws them (light_layers.cpp).
        display::DrawLightLayers(view, g.positions, g.offsetX, g.offsetY, g.colours[display::kLayerBase],
                                 &g.colours[display::kLayerTranslucent], &g.colours[display::kLayerAdditive], g.indices);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kViewWidth * kViewHeight);
}
BENCHMARK(LightPassThreeLayers)->Unit(benchmark::kMicrosecond);

// The base layer alone, as a frame without extra layers is lit.
void LightPassBaseOnly(benchmark::State& state) {
    static LitScene scene;
    const display::PixelView view = scene.view.View();
    const display::LightGrid& g = scene.grid;
    for (auto _ : state) {
        display::DrawLightLayers(view, g.positions, g.offsetX, g.offsetY, g.colours[display::kLayerBase], nullptr, nullptr,
                                 g.indices);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kViewWidth * kViewHeight);
}
BENCHMARK(LightPassBaseOnly)->Unit(benchmark::kMicrosecond);

void SdlColourModulatedFrame(benchmark::State& state) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kViewWidth, kViewHeight, 16, SDL_PIXELFORMAT_RGB565);
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kViewWidth, kViewHeight, 16, SDL_PIXELFORMAT_RGB565);
    if (frame == nullptr || screen == nullptr) std::abort();
    SDL_FillRect(frame, nullptr, 0x7BEF);
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceColorMod(frame, 200, 180, 120);
    for (auto _ : state) {
        SDL_Rect target{0, 0, kViewWidth, kViewHeight};
        SDL_BlitSurface(frame, nullptr, screen, &target);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kViewWidth * kViewHeight);
    SDL_FreeSurface(screen);
    SDL_FreeSurface(frame);
}
BENCHMARK(SdlColourModulatedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
