// What the window shows after a headless frame: the back buffer converted exactly as SDL converts
// it, whether the frame went the short way (widened straight into the window surface) or through
// the renderer. Every 16-bit value appears in the frame, so a widening that differs from SDL's for
// any colour fails.
#include <SDL.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "display_test_support.h"
#include "engine.h"

namespace {

using display::PixelKind;
using namespace display_test;

Uint32 SdlFormatOf(PixelKind kind) {
    return kind == PixelKind::k565 ? SDL_PIXELFORMAT_RGB565 : kind == PixelKind::k555 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB888;
}

class PresentationDirectTest : public EngineTest, public ::testing::WithParamInterface<PixelKind> {};

TEST_P(PresentationDirectTest, TheWindowShowsSdlsConversionOfEveryValue) {
    const PixelKind kind = GetParam();
    Start(640, 480, kind);
    display::Engine& engine = display::TheEngine();
    ASSERT_EQ(engine.backBuffer.kind, kind);
    const display::PixelView view = engine.backBuffer.View();
    std::mt19937 random(7);
    for (int32_t y = 0; y < view.height; ++y)
        for (int32_t x = 0; x < view.width; ++x)
            view.Set(x, y, kind == PixelKind::k8888 ? static_cast<uint32_t>(random()) & 0xFFFFFF
                                                    : static_cast<uint32_t>((y * view.width + x) & 0xFFFF));
    for (int frame = 0; frame < 2; ++frame) {  // the first frame also chooses the way
        ASSERT_TRUE(display::Present(engine));
        SDL_Window* window = static_cast<SDL_Window*>(platform::NativeWindowOf(engine.window));
        ASSERT_NE(window, nullptr);
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->w, view.width);
        ASSERT_EQ(surface->h, view.height);
        ASSERT_EQ(surface->format->BytesPerPixel, 4);
        std::vector<uint32_t> expected(static_cast<size_t>(view.width) * view.height);
        ASSERT_EQ(SDL_ConvertPixels(view.width, view.height, SdlFormatOf(kind), view.base, view.pitch,
                                    surface->format->format, expected.data(), view.width * 4),
                  0);
        size_t differing = 0;
        for (int32_t y = 0; y < view.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
            for (int32_t x = 0; x < view.width; ++x)
                if ((row[x] & 0xFFFFFF) != (expected[static_cast<size_t>(y * view.width + x)] & 0xFFFFFF)) ++differing;
        }
        EXPECT_EQ(differing, 0u) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, PresentationDirectTest,
                         ::testing::Values(PixelKind::k565, PixelKind::k555, PixelKind::k8888));

}  // namespace
