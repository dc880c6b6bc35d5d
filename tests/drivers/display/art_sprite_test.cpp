// A sprite archive that the content tool quorin-art builds from PNG frames draws into the back
// buffer exactly as its source frames look.
#include <cstdlib>

#include "art/pixels.h"
#include "display_test_support.h"
#include "formats/png.h"

namespace display_test {
namespace {

// A frame with transparent margins, an alpha edge, pure black and full colours.
formats::RgbaImage SourceFrame(uint32_t index, uint32_t width, uint32_t height) {
    formats::RgbaImage image{width, height, std::vector<uint8_t>(4 * width * height, 0)};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = image.rgba.data() + 4 * (y * width + x);
            // The drawn area shrinks by one pixel on the left and at the bottom for each frame:
            // with width 24 and height 32, frame 0 covers x 2 to 20 and y 4 to 30, and frame 1
            // covers x 3 to 20 and y 4 to 29, so every frame differs from the others.
            const bool inside = x >= 2 + index && x < width - 3 && y >= 4 && y < height - 1 - index;
            p[0] = static_cast<uint8_t>(x * 9 + index * 40);
            p[1] = static_cast<uint8_t>(y * 7);
            p[2] = static_cast<uint8_t>((x ^ y) * 5);
            // The alpha cycles through 127, 128 and 129 with (x + y) mod 3, so neighbouring pixels
            // of the edge fall on both sides of the transparency cut; for example, (5, 4) gets
            // 129.
            p[3] = inside ? static_cast<uint8_t>(127 + (x + y) % 3) : 0;  // 127 stays transparent
            // The comma expression sets all four channels: the first drawn column becomes black
            // with full alpha, which checks that black is not treated as a key.
            if (inside && x == 2 + index) p[0] = p[1] = p[2] = 0, p[3] = 255;  // black, still drawn
        }
    return image;
}

class ArtSpriteTest : public EngineTest {};

TEST_F(ArtSpriteTest, FramesBuiltByQuorinArtDrawAsTheirPngSources) {
    const uint32_t width = 24, height = 32, frames = 3;
    const std::filesystem::path source = folder_.Path() / "walker";
    std::filesystem::create_directories(source);
    std::vector<formats::RgbaImage> images;
    for (uint32_t i = 0; i < frames; ++i) {
        images.push_back(SourceFrame(i, width, height));
        std::string error;
        ASSERT_TRUE(formats::WritePng((source / ("f" + std::to_string(i) + ".png")).string(), images.back(), &error)) << error;
    }
    // quorin-art writes group 0, number 7 as ARTDIR/0.PC2/7.PC2, and the folder must exist first;
    // the draw calls below ask for the same group and number.
    std::filesystem::create_directories(folder_.Path() / "ARTDIR" / "0.PC2");
    // The tool's folder comes from QUORIN_GAME_DIR, and each path is quoted for the shell;
    // std::system reports 0 only when the command exits with success.
    const std::string command = std::string("\"") + std::getenv("QUORIN_GAME_DIR") + "/quorin-art\" sprite \"" +
                                (folder_.Path() / "ARTDIR" / "0.PC2" / "7.PC2").string() + "\" walker \"" +
                                source.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // Each native format gets its own engine start, and each frame is checked against the pixels
    // converted into that format.
    for (display::PixelKind kind : {display::PixelKind::k565, display::PixelKind::k8888}) {
        Start(40, 40, kind);
        int32_t count = 0;
        // kFrameQueryCount stores the frame count through the pointer, and a result of 1 means the
        // sprite was found.
        ASSERT_EQ(display::GetPC2FrameReference(0, 7, "walker", drivers::kFrameQueryCount, &count), 1);
        EXPECT_EQ(count, static_cast<int32_t>(frames));
        for (uint32_t i = 0; i < frames; ++i) {
            display::ClearViewport();
            // The viewport is cleared before each draw, so pixels left by the previous frame
            // cannot pass the check.
            ASSERT_EQ(display::DrawPC2(5, 3, 0, 7, "walker", static_cast<int32_t>(i), drivers::kSpritePlain, 0, 0), 1);
            for (int32_t y = 0; y < 40; ++y)
                for (int32_t x = 0; x < 40; ++x) {
                    uint32_t expected = 0;
                    // This maps the screen to the source frame: with the frame drawn at (5, 3),
                    // screen pixel (5, 3) is source (0, 0). Outside the frame, the cleared pixel 0
                    // is expected.
                    const int32_t sx = x - 5, sy = y - 3;
                    if (sx >= 0 && sy >= 0 && sx < static_cast<int32_t>(width) && sy < static_cast<int32_t>(height)) {
                        const uint8_t* p = images[i].rgba.data() + 4 * (sy * width + sx);
                        // The expected pixel goes through art::PackPixel and then StoredToNative,
                        // so transparent margins must come out exactly as that conversion says.
                        const uint16_t stored = art::PackPixel(p[0], p[1], p[2], p[3]);
                        expected = display::StoredToNative(stored, kind);
                    }
                    ASSERT_EQ(Pixel(x, y), expected) << "frame " << i << " at " << x << "," << y;
                }
        }
        // Unloading before the next format lets Start begin a fresh engine.
        display::UnloadGraphicsEngine();
    }
}

}  // namespace
}  // namespace display_test
