// The pointer over a game pixel that the real display driver presents, in a window of any size,
// reads as that pixel: the input driver's mapping and the display's presentation agree.
#include <SDL.h>
#include <gtest/gtest.h>

#include "drivers/display_driver.h"
#include "input_test_support.h"

namespace {

using namespace input_test;

struct Display {
    // The display driver is loaded by path and its exports bound at run time, as the client does.
    platform::Library* library = nullptr;
    drivers::InitGraphicsEngineFn init = nullptr;
    drivers::UnloadGraphicsEngineFn unload = nullptr;
    drivers::ClearViewportFn clear = nullptr;
    drivers::FilledBoxFn box = nullptr;
    drivers::UpdateViewportFn present = nullptr;
};

// Window pixels of the presented frame that are white.
struct Block {
    // -1 in every field means no white pixel was found; WhiteBlock also returns it when reading
    // back fails.
    int left = -1, top = -1, right = -1, bottom = -1;
};
Block WhiteBlock(SDL_Window* window) {
    // Reads the renderer's output, which is window pixels after scaling, not the game's frame.
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    std::vector<Uint32> pixels(static_cast<size_t>(width) * height);
    Block block;
    // The pitch is width × 4 bytes because ARGB8888 has four bytes a pixel.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0) return block;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Only the top four bits of each channel must be set, so a pixel that scaling left
            // slightly below pure white still counts.
            if ((pixels[static_cast<size_t>(y) * width + x] & 0xF0F0F0u) != 0xF0F0F0u) continue;
            if (block.left < 0 || x < block.left) block.left = x;
            if (block.top < 0 || y < block.top) block.top = y;
            block.right = std::max(block.right, x);
            block.bottom = std::max(block.bottom, y);
        }
    }
    return block;
}

class DisplayAgreementTest : public InputDriverTest {
protected:
    void SetUp() override {
        InputDriverTest::SetUp();
        // The library is found through QUORIN_GAME_DIR.
        const std::string path = std::string(std::getenv("QUORIN_GAME_DIR")) + "/Q_DDraw2.so";
        display.library = platform::LoadLibrary(path);
        ASSERT_NE(display.library, nullptr) << platform::LibraryError();
        display.init = drivers::BindExport(display.library, drivers::kInitGraphicsEngine);
        display.unload = drivers::BindExport(display.library, drivers::kUnloadGraphicsEngine);
        display.clear = drivers::BindExport(display.library, drivers::kClearViewport);
        display.box = drivers::BindExport(display.library, drivers::kFilledBox);
        display.present = drivers::BindExport(display.library, drivers::kUpdateViewport);
        ASSERT_NE(display.init, nullptr);
        ASSERT_NE(display.unload, nullptr);
        ASSERT_NE(display.clear, nullptr);
        ASSERT_NE(display.box, nullptr);
        ASSERT_NE(display.present, nullptr);
    }
    void TearDown() override {
        InputDriverTest::TearDown();
        // Checked for null because an ASSERT in SetUp can stop before every export is bound.
        if (display.unload != nullptr) display.unload();
        if (display.library != nullptr) platform::FreeLibrary(display.library);
    }
    Display display;
};

TEST_F(DisplayAgreementTest, ThePointerOverAPresentedPixelReadsAsThatPixel) {
    int32_t mode = drivers::kDisplayModeWindowed, width = 640, height = 480;
    platform::WindowHandle game = display.init(&mode, &width, &height, 0, "Quorin");
    ASSERT_NE(game, nullptr);
    auto* sdl = static_cast<SDL_Window*>(platform::NativeWindowOf(game));
    ASSERT_NE(sdl, nullptr);
    // The input driver attaches to the window the display driver made, so both work on the same
    // window.
    ASSERT_EQ(driver.init(game), 1);
    const uint32_t sdlId = SDL_GetWindowID(sdl);
    constexpr int32_t kX = 100, kY = 50;
    // 640 × 480 is scaled by a whole and a non-whole factor, and its aspect ratio changed to both
    // wider and taller.
    const int sizes[][2] = {{640, 480}, {1280, 960}, {1000, 700}, {1300, 500}, {700, 1000}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        SDL_SetWindowSize(sdl, size[0], size[1]);
        // The resize is handled before drawing, so the frame is presented at the new size.
        Pump();
        display.clear();
        // The single white game pixel at (100, 50) may cover several window pixels once scaled,
        // hence a block.
        display.box(kX, kY, 1, 1, 0xFFFFFF);
        display.present();
        const Block block = WhiteBlock(sdl);
        ASSERT_GE(block.left, 0) << "the pixel was presented";
        auto pointAt = [&](int x, int y) {
            SDL_Event event{};
            event.motion.type = SDL_MOUSEMOTION;
            event.motion.windowID = sdlId;
            event.motion.x = x;
            event.motion.y = y;
            SDL_PushEvent(&event);
            Pump();
            Mouse m;
            // Buttons and wheel are read too, but only the position is compared.
            driver.mouse(&m.b[0], &m.b[1], &m.b[2], &m.b[3], &m.x, &m.y, &m.z);
            return std::pair{m.x, m.y};
        };
        EXPECT_EQ(pointAt(block.left, block.top), (std::pair{kX, kY}));
        EXPECT_EQ(pointAt(block.right, block.bottom), (std::pair{kX, kY}));
        // One window pixel beyond each corner of the block must read as the neighbouring game
        // pixel: 99, 49 and 101, 51.
        EXPECT_EQ(pointAt(block.left - 1, block.top - 1), (std::pair{kX - 1, kY - 1}));
        EXPECT_EQ(pointAt(block.right + 1, block.bottom + 1), (std::pair{kX + 1, kY + 1}));
    }
}

}  // namespace
