// The blitters beside their peers, in one run: every @Blit@40 effect on a 128 x 128 picture into a
// 640 x 480 5-6-5 back buffer, reported in pixels per second; SDL2's SDL_BlitSurface for the
// operations it has (plain copy, colour key, alpha modulation) on the same sizes; memcpy of the
// same rows as the limit; and lines of text per second through _feDrawText@40 and the batch.
// Read the ratios from the items-per-second column of each pair.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "blitters.h"
#include "engine.h"
#include "entries.h"
#include "pixel_view.h"
#include "text_entries.h"

namespace {

constexpr int32_t kPictureSize = 128;
constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;
constexpr int32_t kDrawX = 200, kDrawY = 150;
// Every blit benchmark reports this many items per iteration (16,384), whatever the effect
// touches.
constexpr int64_t kPicturePixels = int64_t{kPictureSize} * kPictureSize;

// A picture with a transparent border and a varied interior, as interface pieces have.
struct Surfaces {
    display::MemorySurface picture, screen;
    // The picture has an 8-pixel border of 0, plus 0 wherever (x + y) % 17 == 0. The interior
    // packs x / 4 into the top 5 bits, y / 2 into the middle 6 and x ^ y into the low 5; at x = y
    // = 127 this gives 31 and 63, which just fit. The screen starts filled with 0x4A3E.
    Surfaces() {
        picture.Allocate(kPictureSize, kPictureSize, display::PixelKind::k565);
        screen.Allocate(kScreenWidth, kScreenHeight, display::PixelKind::k565);
        const display::PixelView p = picture.View();
        for (int32_t y = 0; y < kPictureSize; ++y)
            for (int32_t x = 0; x < kPictureSize; ++x) {
                const bool transparent = x < 8 || y < 8 || x >= kPictureSize - 8 || y >= kPictureSize - 8 || (x + y) % 17 == 0;
                p.Set(x, y, transparent ? 0u : static_cast<uint32_t>(((x / 4) << 11) | ((y / 2) << 5) | ((x ^ y) & 31)));
            }
        display::Fill(screen.View(), 0x4A3E);
    }
    // The 128 x 128 window of the screen at (200, 150) is returned, so blitters that take two
    // views need no offsets.
    display::PixelView Destination() { return screen.View().Clipped(kDrawX, kDrawY, kPictureSize, kPictureSize); }
    display::PixelView Source() { return picture.View(); }
};

// The surfaces are built once, on first use, and shared by every benchmark below, so each
// benchmark draws over whatever earlier ones left on the screen.
Surfaces& Shared() {
    static Surfaces surfaces;
    return surfaces;
}

template <typename Draw>
void RunBlit(benchmark::State& state, Draw draw) {
    Surfaces& s = Shared();
    const display::PixelView destination = s.Destination(), source = s.Source();
    for (auto _ : state) {
        draw(destination, source);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPicturePixels);
}

using display::PixelView;
void Blit0Opaque(benchmark::State& st) { RunBlit(st, [](const PixelView& d, const PixelView& s) { display::CopyOpaque(d, s); }); }
void Blit1Keyed(benchmark::State& st) { RunBlit(st, [](const PixelView& d, const PixelView& s) { display::CopyKeyed(d, s); }); }
void Blit2Silhouette(benchmark::State& st) { RunBlit(st, [](const PixelView& d, const PixelView& s) { display::DrawSilhouette(d, s); }); }
// The translucent pair differs only in the last argument, which is true for the keyed run and
// false for the unkeyed one, at the same level of 128.
void Blit4Translucent(benchmark::State& st) { RunBlit(st, [](const PixelView& d, const PixelView& s) { display::BlendTranslucent(d, s, 128, true); }); }
void Blit4Unkeyed(benchmark::State& st) { RunBlit(st, [](const PixelView& d, const PixelView& s) { display::BlendTranslucent(d, s, 128, false); }); }
void Blit8Tinted(benchmark::State& st) { RunBlit(st, [](const PixelView& d, const PixelView& s) { display::DrawTinted(d, s, 0x4080C0); }); }
void Blit16Additive(benchmark::State& st) { RunBlit(st, [](const PixelView& d, const PixelView& s) { display::DrawAdditive(d, s, false); }); }
void Blit32Brightness(benchmark::State& st) { RunBlit(st, [](const PixelView& d, const PixelView& s) { display::DrawBrightness(d, s); }); }
void Blit256Dissolve(benchmark::State& st) { RunBlit(st, [](const PixelView& d, const PixelView& s) { display::DrawDissolve(d, s, 9, 0, 0); }); }
void Blit512Inverted(benchmark::State& st) { RunBlit(st, [](const PixelView& d, const PixelView& s) { display::DrawInverted(d, s); }); }
void Blit16384Darken(benchmark::State& st) { RunBlit(st, [](const PixelView& d, const PixelView& s) { display::DrawDarkened(d, s); }); }
// Shadow and ripple take the whole screen view and the picture with explicit coordinates, not the
// clipped destination window.
void Blit64Shadow(benchmark::State& st) {
    Surfaces& s = Shared();
    const PixelView view = s.screen.View(), picture = s.Source();
    for (auto _ : st) {
        display::DrawShearedShadow(view, picture, kDrawX, kDrawY, kPictureSize, kPictureSize, 0, 0, 180);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kPicturePixels);
}
void Blit128Ripple(benchmark::State& st) {
    Surfaces& s = Shared();
    const PixelView view = s.screen.View(), picture = s.Source();
    int32_t phase = 0;
    for (auto _ : st) {
        // The phase advances by one on every iteration, so consecutive ripples differ.
        display::DrawRippled(view, picture, kDrawX, kDrawY, kPictureSize, kPictureSize, 0, 0, ++phase);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kPicturePixels);
}
void Blit1024Average(benchmark::State& st) {
    Surfaces& s = Shared();
    // Only the source is read here, and DoNotOptimize keeps the returned colour.
    for (auto _ : st) benchmark::DoNotOptimize(display::AverageColour(s.Source()));
    st.SetItemsProcessed(st.iterations() * kPicturePixels);
}
// The screen wave moves 346 rows of 640 pixels: measured per pixel moved.
void Blit4096ScreenWave(benchmark::State& st) {
    Surfaces& s = Shared();
    float phase = 0;
    for (auto _ : st) {
        // The wave works on the whole screen view, with its phase advancing by 0.1 per iteration.
        display::DrawScreenWave(s.screen.View(), phase += 0.1f, display::kSmallWaveAmplitude);
        benchmark::ClobberMemory();
    }
    // 346 rows times 640 pixels gives 221,440 items per iteration.
    st.SetItemsProcessed(st.iterations() * 346 * 640);
}
BENCHMARK(Blit0Opaque);
BENCHMARK(Blit1Keyed);
BENCHMARK(Blit2Silhouette);
BENCHMARK(Blit4Translucent);
BENCHMARK(Blit4Unkeyed);
BENCHMARK(Blit8Tinted);
BENCHMARK(Blit16Additive);
BENCHMARK(Blit32Brightness);
BENCHMARK(Blit64Shadow);
BENCHMARK(Blit128Ripple);
BENCHMARK(Blit256Dissolve);
BENCHMARK(Blit512Inverted);
BENCHMARK(Blit1024Average);
BENCHMARK(Blit4096ScreenWave);
BENCHMARK(Blit16384Darken);

// SDL2's own blitter on surfaces over the same pixels: 0 plain, 1 colour key, 2 alpha modulation.
void SdlBlit(benchmark::State& state) {
    Surfaces& s = Shared();
    // Both SDL surfaces wrap the shared pixel bytes with their own pitches rather than copying
    // them, so SDL and the blitters above work on the same memory.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(s.picture.bytes.data(), kPictureSize, kPictureSize, 16,
                                                              s.picture.pitch, SDL_PIXELFORMAT_RGB565);
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormatFrom(s.screen.bytes.data(), kScreenWidth, kScreenHeight, 16,
                                                             s.screen.pitch, SDL_PIXELFORMAT_RGB565);
    if (picture == nullptr || screen == nullptr) {
        state.SkipWithError("no SDL surfaces");
        return;
    }
    // Argument 0 turns blending off for a plain copy. Argument 1 keys on 0, the picture's
    // transparent value, and argument 2 modulates alpha by 128, matching the translucent blits.
    switch (state.range(0)) {
        case 1: SDL_SetColorKey(picture, SDL_TRUE, 0); break;
        case 2:
            SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceAlphaMod(picture, 128);
            break;
        default: SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE); break;
    }
    for (auto _ : state) {
        // The rectangle is rebuilt on every iteration because SDL_BlitSurface writes the clipped
        // rectangle back into it.
        SDL_Rect target{kDrawX, kDrawY, kPictureSize, kPictureSize};
        SDL_BlitSurface(picture, nullptr, screen, &target);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPicturePixels);
    // Freeing surfaces made over existing pixels leaves those bytes, which the shared surfaces
    // own.
    SDL_FreeSurface(picture);
    SDL_FreeSurface(screen);
}
BENCHMARK(SdlBlit)->Arg(0)->Arg(1)->Arg(2);

// The limit: the same rows copied with memcpy.
void MemcpyRows(benchmark::State& state) {
    Surfaces& s = Shared();
    const PixelView destination = s.Destination(), source = s.Source();
    for (auto _ : state) {
        // Each row copies kPictureSize * 2 bytes, two bytes per 5-6-5 pixel, stepping each view by
        // its own pitch.
        for (int32_t row = 0; row < kPictureSize; ++row)
            std::memcpy(destination.base + static_cast<ptrdiff_t>(row) * destination.pitch,
                        source.base + static_cast<ptrdiff_t>(row) * source.pitch, kPictureSize * 2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPicturePixels);
}
BENCHMARK(MemcpyRows);

// Text: one interface line of about 50 characters per iteration, after its characters are rendered
// once (as the client's steady state is).
bool StartEngine() {
    // The engine starts at most once per run, with its result kept. The current folder moves to a
    // fixed temporary folder, created if missing and not removed afterwards, and the environment
    // override 0 keeps any QUORIN_HEADLESS already set.
    static bool started = [] {
        setenv("QUORIN_HEADLESS", "1", 0);
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quorin_blit_bench";
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        int32_t mode = drivers::kDisplayModeWindowed, width = kScreenWidth, height = kScreenHeight;
        return display::InitGraphicsEngine(&mode, &width, &height, 0, "Quorin") != nullptr;
    }();
    return started;
}

constexpr char kLine[] = "Welcome back, traveller. The market is busy today.";

void TextLineDrawText(benchmark::State& state) {
    if (!StartEngine()) {
        state.SkipWithError("no display engine");
        return;
    }
    // A font slot is created once, outside the timed loop, and released after it.
    const int32_t slot = display::FeCreateFont("Arial", 10, 0, 0);
    for (auto _ : state) benchmark::DoNotOptimize(display::FeDrawText(kLine, 10, 100, 0, 0, slot, -1, -1, 0, 0xFFFFFF));
    state.SetItemsProcessed(state.iterations());
    display::FeKillFont(slot);
}
BENCHMARK(TextLineDrawText);

void TextLineBatch(benchmark::State& state) {
    if (!StartEngine()) {
        state.SkipWithError("no display engine");
        return;
    }
    const int32_t slot = display::FeCreateFont("Arial", 10, 0, 0);
    // The batch is opened over the whole screen before the loop and closed with all zero arguments
    // after it; every TextBlitter call runs between the two.
    display::TextBatch(0, kScreenWidth, 0, kScreenHeight, slot, 1);
    for (auto _ : state) {
        // The bounds are passed by pointer, so they are reset on every iteration in case the call
        // changes them.
        int32_t left = 10, right = 400, top = 100, bottom = 140;
        benchmark::DoNotOptimize(display::TextBlitter(kLine, -1, &left, &right, &top, &bottom, -1, -1, 0xFFFFFF, 1, 0));
    }
    state.SetItemsProcessed(state.iterations());
    display::TextBatch(0, 0, 0, 0, 0, 0);
    display::FeKillFont(slot);
}
BENCHMARK(TextLineBatch);

void TextLineMeasure(benchmark::State& state) {
    if (!StartEngine()) {
        state.SkipWithError("no display engine");
        return;
    }
    const int32_t slot = display::FeCreateFont("Arial", 10, 0, 0);
    // Only the line's width is measured here; nothing is drawn.
    for (auto _ : state) benchmark::DoNotOptimize(display::FeQueryTextWidth(kLine, slot, 0));
    state.SetItemsProcessed(state.iterations());
    display::FeKillFont(slot);
}
BENCHMARK(TextLineMeasure);

}  // namespace
