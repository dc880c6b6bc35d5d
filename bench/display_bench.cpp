// The display driver's hot paths beside their peers, in one run:
// - drawing a creature frame (64 x 96, PC2 runs) into a 640 x 480 5-6-5 back buffer, beside SDL2's
//   own blit of the same frame from a colour-keyed, RLE-accelerated 5-6-5 surface;
// - presenting one 640 x 480 frame (upload to the streaming texture, scale, present), beside a
//   plain memcpy of its bytes.
// Read the ratios from the times of each pair.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine.h"
#include "entries.h"
#include "formats/byte_fields.h"
#include "pixel_view.h"
#include "sprite_cache.h"
#include "sprite_drawing.h"
#include "storage/pc2.h"

namespace {

constexpr int32_t kFrameWidth = 64, kFrameHeight = 96;
constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;
constexpr int32_t kDrawX = 200, kDrawY = 150;

// A creature-like frame: an upright ellipse with shading, transparent around it and in a gap
// between the legs, as walking frames have.
std::vector<uint16_t> CreatureFrame() {
    std::vector<uint16_t> pixels(static_cast<size_t>(kFrameWidth) * kFrameHeight, 0);
    for (int32_t y = 0; y < kFrameHeight; ++y)
        for (int32_t x = 0; x < kFrameWidth; ++x) {
            const double dx = (x - 31.5) / 28.0, dy = (y - 47.5) / 46.0;
            const bool legGap = y > 70 && x > 28 && x < 36;
            if (dx * dx + dy * dy <= 1.0 && !legGap)
                pixels[static_cast<size_t>(y * kFrameWidth + x)] =
                    static_cast<uint16_t>(((x / 2) << 11) | ((y / 2) << 5) | ((x + y) & 31) | 0x0020);
        }
    return pixels;
}

display::SpriteEntry CreatureSprite() {
    const std::vector<uint16_t> pixels = CreatureFrame();
    std::vector<uint16_t> words(QAReservePC2(kFrameWidth, kFrameHeight) / 2 + 1);
    PC2Buffer buffer{0, words.data()};
    QACompressPC2(kFrameWidth, kFrameHeight, pixels.data(), &buffer);
    std::vector<uint8_t> record(20, 0);
    formats::StoreU32(record.data() + 0, 16);
    formats::StoreI32(record.data() + 8, kFrameHeight);
    formats::StoreU32(record.data() + 12, 1);
    formats::StoreU32(record.data() + 16, 20);
    for (uint32_t i = 0; i < buffer.count; ++i) {
        record.push_back(static_cast<uint8_t>(words[i]));
        record.push_back(static_cast<uint8_t>(words[i] >> 8));
    }
    display::SpriteEntry sprite;
    if (!display::ParseSpriteRecord(record.data(), record.size(), display::PixelKind::k565, &sprite)) std::abort();
    return sprite;
}

void DrawPC2Frame(benchmark::State& state) {
    const display::SpriteEntry sprite = CreatureSprite();
    display::MemorySurface screen;
    screen.Allocate(kScreenWidth, kScreenHeight, display::PixelKind::k565);
    const display::PixelView view = screen.View();
    for (auto _ : state) {
        display::DrawSpriteFrame(view, sprite, 0, kDrawX, kDrawY, drivers::kSpritePlain, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DrawPC2Frame);

void SdlBlitKeyedRleFrame(benchmark::State& state) {
    std::vector<uint16_t> pixels = CreatureFrame();
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kFrameWidth, kFrameHeight, 16,
                                                            kFrameWidth * 2, SDL_PIXELFORMAT_RGB565);
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 16, SDL_PIXELFORMAT_RGB565);
    if (frame == nullptr || screen == nullptr) std::abort();
    SDL_SetColorKey(frame, SDL_TRUE, 0);
    SDL_SetSurfaceRLE(frame, 1);
    SDL_Rect target{kDrawX, kDrawY, kFrameWidth, kFrameHeight};
    SDL_BlitSurface(frame, nullptr, screen, &target);  // encodes the RLE form once, as a game would
    for (auto _ : state) {
        target = SDL_Rect{kDrawX, kDrawY, kFrameWidth, kFrameHeight};
        SDL_BlitSurface(frame, nullptr, screen, &target);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    SDL_FreeSurface(screen);
    SDL_FreeSurface(frame);
}
BENCHMARK(SdlBlitKeyedRleFrame);

// The engine is started once, headless (offscreen window, software renderer), for both
// presentation benchmarks.
bool StartEngine() {
    static bool started = [] {
        setenv("QUORIN_HEADLESS", "1", 0);
        int32_t mode = drivers::kDisplayModeWindowed, width = kScreenWidth, height = kScreenHeight;
        return display::InitGraphicsEngine(&mode, &width, &height, 0, "Quorin") != nullptr;
    }();
    return started;
}

void PresentFrame(benchmark::State& state) {
    if (!StartEngine()) {
        state.SkipWithError("no display engine");
        return;
    }
    display::Engine& engine = display::TheEngine();
    for (auto _ : state) display::Present(engine);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(engine.backBuffer.bytes.size()));
}
BENCHMARK(PresentFrame);

void UpdateViewportFrame(benchmark::State& state) {
    if (!StartEngine()) {
        state.SkipWithError("no display engine");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(display::UpdateViewport());
}
BENCHMARK(UpdateViewportFrame);

void MemcpyFrame(benchmark::State& state) {
    std::vector<uint8_t> from(static_cast<size_t>(kScreenWidth) * kScreenHeight * 2, 0x5A), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size()));
}
BENCHMARK(MemcpyFrame);

}  // namespace
