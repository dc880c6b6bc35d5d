// @Blit@40 pixel by pixel: every type code in the three back-buffer formats, the translucency
// ranges, clipping at every edge and for sources partly outside their picture, and bad input.
#include <gtest/gtest.h>

#include <cmath>

#include "blit_entries.h"
#include "blit_test_support.h"
#include "blitters.h"

namespace {

using display::PixelKind;
using namespace display_test;

constexpr int32_t kGroup = 3, kNumber = 7;
// A 4 x 1 picture: a mid colour, transparent, a dark colour and white (5-6-5).
const std::vector<uint16_t> kSource = {0xA50A, 0x0000, 0x1081, 0xFFFF};
// The destination before each blit: the colour (72, 68, 240) in each format.
constexpr uint32_t kDest565 = 0x4A3E, kDest555 = 0x251E, kDest8888 = 0x4844F0;

struct TypeCase {
    int32_t type, parameter;
    uint32_t expected565[4], expected555[4], expected8888[4];
};

// Expected pixels worked out channel by channel from the formulas of each effect: for example
// type 4 with alpha 100 in 5-6-5 blends with w = 100 x 256 / 255 = 100: red 9 + (11 x 100 >> 8) = 13,
// green 17 + (23 x 100 >> 8) = 25, blue 30 + (-20 x 100 >> 8) = 30 - 8 = 22 -> 0x6B36.
const TypeCase kTypeCases[] = {
    {0, 0x0, {0xA50A, 0x0, 0x1081, 0xFFFF}, {0x528A, 0x0, 0x841, 0x7FFF}, {0xA0A050, 0x0, 0x101008, 0xF8FCF8}},
    {1, 0x0, {0xA50A, 0x4A3E, 0x1081, 0xFFFF}, {0x528A, 0x251E, 0x841, 0x7FFF}, {0xA0A050, 0x4844F0, 0x101008, 0xF8FCF8}},
    {2, 0x0, {0x210F, 0x4A3E, 0x210F, 0x210F}, {0x108F, 0x251E, 0x108F, 0x108F}, {0x242278, 0x4844F0, 0x242278, 0x242278}},
    {4, 128, {0x7394, 0x4A3E, 0x294F, 0xA51E}, {0x39D4, 0x251E, 0x14AF, 0x527E}, {0x7472A0, 0x4844F0, 0x2C2A7C, 0xA0A0F4}},
    {4, 100, {0x6B36, 0x4A3E, 0x3172, 0x8C5E}, {0x3596, 0x251E, 0x18B2, 0x461E}, {0x6A67B1, 0x4844F0, 0x322F95, 0x8C8BF3}},
    // Unkeyed: black pixels of the picture are blended too.
    {4, 1128, {0x7394, 0x210F, 0x294F, 0xA51E}, {0x39D4, 0x108F, 0x14AF, 0x527E}, {0x7472A0, 0x242278, 0x2C2A7C, 0xA0A0F4}},
    // Alpha 255 and 1255 draw as type 1; 0, 1 and 1001 draw nothing.
    {4, 255, {0xA50A, 0x4A3E, 0x1081, 0xFFFF}, {0x528A, 0x251E, 0x841, 0x7FFF}, {0xA0A050, 0x4844F0, 0x101008, 0xF8FCF8}},
    {4, 1255, {0xA50A, 0x4A3E, 0x1081, 0xFFFF}, {0x528A, 0x251E, 0x841, 0x7FFF}, {0xA0A050, 0x4844F0, 0x101008, 0xF8FCF8}},
    {4, 1, {0x4A3E, 0x4A3E, 0x4A3E, 0x4A3E}, {0x251E, 0x251E, 0x251E, 0x251E}, {0x4844F0, 0x4844F0, 0x4844F0, 0x4844F0}},
    {4, 0, {0x4A3E, 0x4A3E, 0x4A3E, 0x4A3E}, {0x251E, 0x251E, 0x251E, 0x251E}, {0x4844F0, 0x4844F0, 0x4844F0, 0x4844F0}},
    {4, 1001, {0x4A3E, 0x4A3E, 0x4A3E, 0x4A3E}, {0x251E, 0x251E, 0x251E, 0x251E}, {0x4844F0, 0x4844F0, 0x4844F0, 0x4844F0}},
    // 0x808080 leaves colours alone but the top values stay one step below full (30, 62, 254).
    {8, 0x808080, {0xA50A, 0x4A3E, 0x1081, 0xF7DE}, {0x528A, 0x251E, 0x841, 0x7BDE}, {0xA0A050, 0x4844F0, 0x101008, 0xF8FCF8}},
    {8, 0x408000, {0x5500, 0x4A3E, 0x880, 0x7FC0}, {0x2A80, 0x251E, 0x440, 0x3FC0}, {0x50A000, 0x4844F0, 0x81000, 0x7CFC00}},
    {8, 0xFFFFFF, {0xF7D3, 0x4A3E, 0x18E1, 0xF7DE}, {0x7BD3, 0x251E, 0xC61, 0x7BDE}, {0xFEFE9F, 0x4844F0, 0x1F1F0F, 0xFEFEFE}},
    // Lowest bits dropped before adding (red 9 + 20 -> 8 + 20 = 28); blue saturates.
    {16, 0, {0xE71F, 0x4A3E, 0x529E, 0xFFFF}, {0x739F, 0x251E, 0x295E, 0x7FFF}, {0xE8E4FF, 0x4844F0, 0x5854F8, 0xFFFFFF}},
    // Bright pixels reach weight 256 (a copy); the dark one blends with 2 x (16 + 16 + 8) = 80.
    {32, 0, {0xA50A, 0x4A3E, 0x3194, 0xFFFF}, {0x528A, 0x251E, 0x18D4, 0x7FFF}, {0xA0A050, 0x4844F0, 0x3633A7, 0xF8FCF8}},
    {512, 0, {0x5AF5, 0x4A3E, 0xEF7E, 0x0}, {0x2D75, 0x251E, 0x77BE, 0x0}, {0x5F5FAF, 0x4844F0, 0xEFEFF7, 0x70307}},
    // Every pixel, no key: a black source pixel leaves the destination as it was.
    {16384, 0, {0x3995, 0x4A3E, 0x4A3E, 0x821}, {0x1CD5, 0x251E, 0x251E, 0x421}, {0x322FA5, 0x4844F0, 0x4642E9, 0x30308}},
};

struct FormatCase {
    PixelKind kind;
    uint32_t destination;
    int which;  // 0 5-6-5, 1 5-5-5, 2 32-bit
};
const FormatCase kFormats[] = {{PixelKind::k565, kDest565, 0}, {PixelKind::k555, kDest555, 1},
                               {PixelKind::k8888, kDest8888, 2}};

const uint32_t* ExpectedFor(const TypeCase& c, int which) {
    return which == 0 ? c.expected565 : which == 1 ? c.expected555 : c.expected8888;
}

class BlitTest : public EngineTest {
protected:
    void StartWithPicture(PixelKind kind, int32_t width = 8, int32_t height = 4) {
        Start(width, height, kind);
        ASSERT_TRUE(LoadPicture(kGroup, kNumber, 4, 1, kSource));
    }
};

TEST_F(BlitTest, EveryTypeCodeInEveryFormatGivesTheWorkedOutPixels) {
    for (const FormatCase& format : kFormats) {
        StartWithPicture(format.kind);
        for (const TypeCase& c : kTypeCases) {
            SCOPED_TRACE(testing::Message() << "format " << format.which << " type " << c.type << " parameter "
                                            << c.parameter);
            FillBackBuffer(format.destination);
            EXPECT_EQ(display::Blit(2, 1, 4, 1, 0, 0, kGroup, kNumber, c.type, c.parameter), 0);
            const uint32_t* expected = ExpectedFor(c, format.which);
            for (int32_t col = 0; col < 4; ++col) EXPECT_EQ(Pixel(2 + col, 1), expected[col]) << "column " << col;
            // Nothing outside the rectangle changes.
            EXPECT_EQ(Pixel(1, 1), format.destination);
            EXPECT_EQ(Pixel(6, 1), format.destination);
            EXPECT_EQ(Pixel(2, 0), format.destination);
            EXPECT_EQ(Pixel(2, 2), format.destination);
        }
    }
}

TEST_F(BlitTest, AverageColourAndLockCheckDrawNothing) {
    for (const FormatCase& format : kFormats) {
        StartWithPicture(format.kind);
        FillBackBuffer(format.destination);
        // 8-bit channels of the three non-zero pixels: (160,160,80), (16,16,8), (248,252,248); in
        // 5-5-5 green has lost its lowest bit: 160, 16, 248.
        const int32_t green = format.kind == PixelKind::k555 ? 141 : 142;
        EXPECT_EQ(display::Blit(0, 0, 4, 1, 0, 0, kGroup, kNumber, drivers::kBlitAverageColour, 0),
                  (141 << 16) | (green << 8) | 112);
        EXPECT_EQ(display::Blit(0, 0, 4, 1, 0, 0, kGroup, kNumber, drivers::kBlitCheckLocks, 0), 0);
        for (uint32_t p : Pixels()) ASSERT_EQ(p, format.destination);
    }
    // A picture without a drawn pixel averages to 0.
    Start(8, 4, PixelKind::k565);
    ASSERT_TRUE(LoadPicture(kGroup, 8, 2, 2, {0, 0, 0, 0}));
    EXPECT_EQ(display::Blit(0, 0, 2, 2, 0, 0, kGroup, 8, drivers::kBlitAverageColour, 0), 0);
}

TEST_F(BlitTest, PicturesDrawnAsTexturesBlendAsTheirQuadWould) {
    Start(8, 4, PixelKind::k565);
    // Picture 439 of group 3 is one the game draws as a textured quad.
    ASSERT_TRUE(LoadPicture(3, 439, 4, 1, kSource));
    ASSERT_TRUE(display::ImageAt(3, 439)->drawnAsTexture);
    const struct {
        int32_t type, parameter;
        uint32_t expected[4];
    } cases[] = {
        // One / one blending adds whole channels: red 20 + 9 = 29 (the software path drops the low bits: 28).
        {drivers::kBlitAdditive, 0, {0xEF3F, kDest565, 0x5ABF, 0xFFFF}},
        // The quad is colour-keyed even when the alpha asks for every pixel.
        {drivers::kBlitTranslucent, 1128, {0x7394, kDest565, 0x294F, 0xA51E}},
        {drivers::kBlitKeyed, 0, {0xA50A, kDest565, 0x1081, 0xFFFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        FillBackBuffer(kDest565);
        EXPECT_EQ(display::Blit(0, 0, 4, 1, 0, 0, 3, 439, c.type, c.parameter), 0);
        for (int32_t col = 0; col < 4; ++col) EXPECT_EQ(Pixel(col, 0), c.expected[col]) << "column " << col;
    }
}

TEST_F(BlitTest, DissolveFollowsThePatternFixedToThePicture) {
    Start(16, 16, PixelKind::k565);
    std::vector<uint16_t> pixels(16 * 16, 0xFFFF);
    ASSERT_TRUE(LoadPicture(kGroup, 9, 16, 16, pixels));
    // Level 0 is all zero; the corners of every level are 0; level 15 is full near the centre.
    EXPECT_EQ(display::DissolveWeight(0, 7, 7), 0);
    EXPECT_EQ(display::DissolveWeight(15, 0, 0), 0);
    EXPECT_EQ(display::DissolveWeight(15, 7, 8), 256);
    // Level 1 at (7, 7): truncate(128 x (1 - 0.7071 / 10.6066)) = 119.
    EXPECT_EQ(display::DissolveWeight(1, 7, 7), 119);
    EXPECT_EQ(display::DissolveWeight(1, 16 + 7, 32 + 7), 119);
    FillBackBuffer(0);
    // Clipped on the left by 7: the pixel drawn at column 0 is picture column 7, pattern (7, 7).
    EXPECT_EQ(display::Blit(-7, 0, 16, 16, 0, 0, kGroup, 9, drivers::kBlitDissolve, 0x21), 0);
    // 0 + (31 x 119 >> 8) = 14 red and blue, (63 x 119 >> 8) = 29 green.
    EXPECT_EQ(Pixel(0, 7), (14u << 11) | (29u << 5) | 14u);
    // Pattern (0, 7): truncate(128 x (1 - 7.5166 / 10.6066)) = 37: red 31 x 37 >> 8 = 4, green 9.
    EXPECT_EQ(Pixel(0, 0), (4u << 11) | (9u << 5) | 4u);
}

TEST_F(BlitTest, ShadowIsAHalfHeightSilhouetteLeaningWithTheSun) {
    Start(16, 12, PixelKind::k565);
    // 4 x 6 picture: column 0 of every row drawn, so each output row halves one pixel.
    std::vector<uint16_t> pixels(4 * 6, 0);
    for (int32_t row = 0; row < 6; ++row) pixels[static_cast<size_t>(row * 4)] = 0xFFFF;
    ASSERT_TRUE(LoadPicture(kGroup, 10, 4, 6, pixels));
    const struct {
        int32_t sun;
        int32_t shifts[3];  // truncate(e_k) of the three output rows
    } cases[] = {
        {128, {0, 0, 0}},
        // d = 0.5: e = 1.5, 1.0, 0.5.
        {192, {1, 1, 0}},
        // d = -1: e = -3, -2, -1.
        {0, {-3, -2, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sun);
        FillBackBuffer(0x4A3E);
        EXPECT_EQ(display::Blit(6, 2, 4, 6, 0, 0, kGroup, 10, drivers::kBlitShadow, c.sun), 0);
        // Height 6: rows (6 - 1) / 2 + 1 = 3, starting at row 2 + 2 = 4.
        int32_t halved = 0;
        for (int32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(Pixel(6 + c.shifts[k], 4 + k), 0x210Fu) << "row " << k;
            ++halved;
        }
        int32_t changed = 0;
        for (uint32_t p : Pixels()) changed += p != 0x4A3Eu;
        EXPECT_EQ(changed, halved);
    }
    // Leaning off the left edge: the pixels that would land left of column 0 are not drawn.
    FillBackBuffer(0x4A3E);
    EXPECT_EQ(display::Blit(1, 2, 4, 6, 0, 0, kGroup, 10, drivers::kBlitShadow, 0), 0);
    int32_t changed = 0;
    for (uint32_t p : Pixels()) changed += p != 0x4A3Eu;
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Pixel(0, 6), 0x210Fu);
}

TEST_F(BlitTest, RippleTakesEachPixelFromTheWaveOffsets) {
    Start(40, 40, PixelKind::k565);
    std::vector<uint16_t> pixels(8 * 8);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i + 1);
    ASSERT_TRUE(LoadPicture(kGroup, 11, 8, 8, pixels));
    // The table: truncate(8 sin(i x 1.4007782 degrees)).
    EXPECT_EQ(display::WaveOffset(0), 0);
    EXPECT_EQ(display::WaveOffset(64), 7);  // sin(89.65 degrees) x 8 = 7.9998
    EXPECT_EQ(display::WaveOffset(128), 0);
    EXPECT_EQ(display::WaveOffset(192), -7);
    EXPECT_EQ(display::WaveOffset(256 + 10), display::WaveOffset(10));
    for (int32_t i = 0; i < 256; ++i) ASSERT_LE(std::abs(display::WaveOffset(i)), 8);

    const int32_t phase = 37;
    FillBackBuffer(0);
    EXPECT_EQ(display::Blit(4, 4, 8, 8, 0, 0, kGroup, 11, drivers::kBlitRipple, phase), 0);
    for (int32_t row = 0; row < 24; ++row) {
        for (int32_t col = 0; col < 24; ++col) {
            const int32_t j = col - 8, i = row - 8;
            const int32_t sj = j + display::WaveOffset((phase + j) & 255);
            const int32_t si = i + display::WaveOffset((phase + i) & 255) / 4;
            const bool inside = sj >= 0 && sj < 8 && si >= 0 && si < 8;
            const uint32_t expected = inside ? pixels[static_cast<size_t>(si * 8 + sj)] : 0u;
            ASSERT_EQ(Pixel(4 + col, 4 + row), expected) << col << "," << row;
        }
    }
}

TEST_F(BlitTest, ScreenWavesShiftRowsOfTheBackBufferByTheSine) {
    for (const auto& [type, amplitude] : {std::pair{drivers::kBlitWaveSmall, 12.5f}, {drivers::kBlitWaveLarge, 50.0f}}) {
        Start(640, 350, PixelKind::k565);
        ASSERT_TRUE(LoadPicture(kGroup, kNumber, 4, 1, kSource));
        display::PixelView view = display::TheEngine().backBuffer.View();
        for (int32_t y = 0; y < view.height; ++y)
            for (int32_t x = 0; x < view.width; ++x) view.Set(x, y, static_cast<uint32_t>(x + 1));
        const float start = 1.0f;
        EXPECT_EQ(display::Blit(0, 0, 4, 1, 0, 0, kGroup, kNumber, type, drivers::PackFloatBits(start)), 0);
        float phase = start;
        for (int32_t row = 0; row < 346; ++row) {
            phase += 0.02f;
            const auto offset = static_cast<int32_t>(amplitude * std::sin(phase));
            // A pixel well inside the row shows the column it came from.
            ASSERT_EQ(Pixel(320, row), static_cast<uint32_t>(320 - offset + 1)) << "row " << row;
        }
        // Rows below the map area stay.
        EXPECT_EQ(Pixel(320, 346), 321u);
        EXPECT_EQ(Pixel(0, 349), 1u);
    }
}

TEST_F(BlitTest, ClippingAtEveryEdgeMovesTheSource) {
    Start(6, 5, PixelKind::k565);
    std::vector<uint16_t> pixels(4 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(0x100 + i);
    ASSERT_TRUE(LoadPicture(kGroup, 12, 4, 4, pixels));
    const struct {
        int32_t x, y;
    } places[] = {{-2, 1}, {1, -3}, {4, 1}, {1, 3}, {-3, -3}, {5, 4}, {-1, 2}};
    for (const auto& p : places) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        FillBackBuffer(0);
        EXPECT_EQ(display::Blit(p.x, p.y, 4, 4, 0, 0, kGroup, 12, drivers::kBlitOpaque, 0), 0);
        for (int32_t y = 0; y < 5; ++y) {
            for (int32_t x = 0; x < 6; ++x) {
                const int32_t sx = x - p.x, sy = y - p.y;
                const bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
                ASSERT_EQ(Pixel(x, y), inside ? pixels[static_cast<size_t>(sy * 4 + sx)] : 0u) << x << "," << y;
            }
        }
    }
    // A pushed clip extent cuts the right and bottom edges too.
    FillBackBuffer(0);
    display::PushClipRegion(3, 2);
    EXPECT_EQ(display::Blit(1, 0, 4, 4, 0, 0, kGroup, 12, drivers::kBlitKeyed, 0), 0);
    display::PopClipRegion();
    int32_t drawn = 0;
    for (uint32_t p : Pixels()) drawn += p != 0;
    EXPECT_EQ(drawn, 2 * 2);
    EXPECT_EQ(Pixel(2, 1), pixels[5]);
}

TEST_F(BlitTest, RejectedCallsDrawNothingAndReturnMinusOne) {
    Start(8, 8, PixelKind::k565);
    ASSERT_TRUE(LoadPicture(kGroup, kNumber, 4, 1, kSource));
    const struct {
        const char* what;
        int32_t x, y, w, h, sx, sy, group, number, type;
    } cases[] = {
        {"number 0", 0, 0, 4, 1, 0, 0, kGroup, 0, 0},
        {"number 1024", 0, 0, 4, 1, 0, 0, kGroup, 1024, 0},
        {"group outside", 0, 0, 4, 1, 0, 0, 16, kNumber, 0},
        {"picture missing", 0, 0, 4, 1, 0, 0, kGroup, 99, 0},
        {"right of the clip", 8, 0, 4, 1, 0, 0, kGroup, kNumber, 0},
        {"below the clip", 0, 8, 4, 1, 0, 0, kGroup, kNumber, 0},
        {"left of 0", -4, 0, 4, 1, 0, 0, kGroup, kNumber, 0},
        {"above 0", 0, -1, 4, 1, 0, 0, kGroup, kNumber, 0},
        {"source starts left", 0, 0, 4, 1, -1, 0, kGroup, kNumber, 0},
        {"source starts above", 0, 0, 4, 1, 0, -1, kGroup, kNumber, 0},
        {"source wider than the picture", 0, 0, 5, 1, 0, 0, kGroup, kNumber, 0},
        {"source below the picture", 0, 0, 4, 1, 0, 1, kGroup, kNumber, 0},
        {"negative width", 2, 0, -4, 1, 0, 0, kGroup, kNumber, 0},
        {"negative height", 0, 2, 4, -1, 0, 0, kGroup, kNumber, 0},
        {"huge sizes", 0, 0, INT32_MAX, INT32_MAX, 0, 0, kGroup, kNumber, 1},
        {"huge position", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, kGroup, kNumber, 0},
        {"unknown type", 0, 0, 4, 1, 0, 0, kGroup, kNumber, 3},
        {"two types at once", 0, 0, 4, 1, 0, 0, kGroup, kNumber, 1 | 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FillBackBuffer(0x1234);
        EXPECT_EQ(display::Blit(c.x, c.y, c.w, c.h, c.sx, c.sy, c.group, c.number, c.type, 0), -1);
        for (uint32_t p : Pixels()) ASSERT_EQ(p, 0x1234u);
    }
    // Nothing is drawn before a start either.
    display::UnloadGraphicsEngine();
    EXPECT_EQ(display::Blit(0, 0, 4, 1, 0, 0, kGroup, kNumber, 0, 0), -1);
}

}  // namespace
