// @StretchBlit@44 and _FilledBox@20: scaling, keying, clipping and bad input.
#include <gtest/gtest.h>

#include "blit_entries.h"
#include "blit_test_support.h"

namespace {

using display::PixelKind;
using namespace display_test;

class StretchAndBoxTest : public EngineTest {};

TEST_F(StretchAndBoxTest, StretchDoublesAndClipsInProportion) {
    Start(24, 24, PixelKind::k565);
    // 10 x 10: value 1 + column + 16 x row; column 5 of row 0 transparent.
    std::vector<uint16_t> pixels(100);
    for (int32_t r = 0; r < 10; ++r)
        for (int32_t c = 0; c < 10; ++c) pixels[static_cast<size_t>(r * 10 + c)] = static_cast<uint16_t>(1 + c + 16 * r);
    pixels[5] = 0;
    ASSERT_TRUE(LoadPicture(2, 5, 10, 10, pixels));
    FillBackBuffer(0x7777);
    EXPECT_EQ(display::StretchBlit(-4, 0, 20, 20, 0, 0, 10, 10, 2, 5, 0), 0);
    // A 4-pixel overhang of a doubled picture starts at source column 2.
    EXPECT_EQ(Pixel(0, 0), pixels[2]);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(Pixel(x, y), pixels[static_cast<size_t>((y / 2) * 10 + (x + 4) / 2)]);
    EXPECT_EQ(Pixel(16, 0), 0x7777u);
    EXPECT_EQ(Pixel(0, 20), 0x7777u);

    // Keyed: the transparent pixel leaves the destination; a half-size copy takes every other one.
    FillBackBuffer(0x7777);
    EXPECT_EQ(display::StretchBlit(0, 0, 5, 5, 0, 0, 10, 10, 2, 5, drivers::kStretchKeyed), 0);
    EXPECT_EQ(Pixel(0, 0), pixels[0]);
    EXPECT_EQ(Pixel(1, 1), pixels[22]);
    EXPECT_EQ(Pixel(4, 4), pixels[88]);
    FillBackBuffer(0x7777);
    EXPECT_EQ(display::StretchBlit(-5, 0, 20, 2, 0, 0, 10, 1, 2, 5, drivers::kStretchKeyed), 0);
    EXPECT_EQ(Pixel(4, 0), pixels[4]);
    EXPECT_EQ(Pixel(5, 0), 0x7777u);  // source column 5 is transparent
    EXPECT_EQ(Pixel(6, 1), 0x7777u);

    // Rejected: no drawing at all.
    const struct {
        int32_t x, y, w, h, sx, sy, sw, sh, number;
    } rejected[] = {{0, 0, 5, 5, 0, 0, 10, 10, 0},   {24, 0, 5, 5, 0, 0, 10, 10, 5}, {0, -5, 5, 5, 0, 0, 10, 10, 5},
                    {0, 0, 5, 5, -1, 0, 10, 10, 5},  {0, 0, 5, 5, 0, 0, 13, 10, 5},  {0, 0, 0, 5, 0, 0, 10, 10, 5},
                    {0, 0, 5, 5, 0, 0, 0, 10, 5},    {0, 0, 5, -5, 0, 0, 10, 10, 5}, {0, 0, 5, 5, 0, 0, 10, 10, 77},
                    {0, 0, INT32_MAX, INT32_MAX, 0, 0, INT32_MAX, 10, 5}};
    for (const auto& c : rejected) {
        FillBackBuffer(0x7777);
        EXPECT_NE(display::StretchBlit(c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, 2, c.number, 0), 0);
        for (uint32_t p : Pixels()) ASSERT_EQ(p, 0x7777u);
    }
    // Huge destination sizes draw clipped without overflowing the mapping.
    EXPECT_EQ(display::StretchBlit(0, 0, INT32_MAX, INT32_MAX, 0, 0, 10, 10, 2, 5, 0), 0);
    EXPECT_EQ(Pixel(23, 23), pixels[0]);
}

TEST_F(StretchAndBoxTest, FilledBoxesAreCutToTheClipExtentInEveryFormat) {
    const struct {
        PixelKind kind;
        uint32_t orange;  // 0xFF8040
    } formats[] = {{PixelKind::k565, 0xFC08}, {PixelKind::k555, 0x7E08}, {PixelKind::k8888, 0xFF8040}};
    for (const auto& f : formats) {
        Start(8, 6, f.kind);
        const struct {
            int32_t x, y, w, h, result, left, top, right, bottom;  // right and bottom exclusive
        } cases[] = {
            {1, 1, 3, 2, 1, 1, 1, 4, 3},
            // Reaching past the bottom and right: stops at the last row and column of the extent.
            {5, 4, 10, 10, 1, 5, 4, 8, 6},
            {-3, -2, 5, 4, 1, 0, 0, 2, 2},
            {8, 0, 2, 2, 0, 0, 0, 0, 0},
            {0, 6, 2, 2, 0, 0, 0, 0, 0},
            {-5, 0, 4, 2, 0, 0, 0, 0, 0},
            {2, 2, -3, 2, 0, 0, 0, 0, 0},
            {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, 0, 0, 0},
            {0, 0, INT32_MAX, INT32_MAX, 1, 0, 0, 8, 6},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
            FillBackBuffer(0);
            EXPECT_EQ(display::FilledBox(c.x, c.y, c.w, c.h, 0xFF8040), c.result);
            for (int32_t y = 0; y < 6; ++y)
                for (int32_t x = 0; x < 8; ++x) {
                    const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                    ASSERT_EQ(Pixel(x, y), inside ? f.orange : 0u) << x << "," << y;
                }
        }
        // A pushed clip extent limits the box.
        FillBackBuffer(0);
        display::PushClipRegion(4, 3);
        EXPECT_EQ(display::FilledBox(2, 1, 10, 10, 0xFF8040), 1);
        display::PopClipRegion();
        EXPECT_EQ(Pixel(3, 2), f.orange);
        EXPECT_EQ(Pixel(4, 2), 0u);
        EXPECT_EQ(Pixel(3, 3), 0u);
    }
}

}  // namespace
