/*
 * Checks Region clipping, containment and size, Point arithmetic, and Colour's packing,
 * component-wise product and hue wheel. Region takes left, right, top and bottom in that order, as
 * (10, 20, 30, 45) giving width 10 and height 15 shows.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "corvane/colour.h"
#include "corvane/geometry.h"

using corvane::Colour;
using corvane::Point;
using corvane::Region;

namespace {

TEST(RegionTest, ClipToIsTheIntersection) {
    // In the overlap case, left is max(0,50)=50, right min(100,150)=100, top max(0,25)=25 and
    // bottom min(50,75)=50. Disjoint results are collapsed rather than inverted: right is raised
    // to left, so left 20 with right min(10,30)=10 gives 20,20.
    struct Case {
        const char* what;
        Region a, b, expected;
        bool empty;
    } cases[] = {
        {"overlap", {0, 100, 0, 50}, {50, 150, 25, 75}, {50, 100, 25, 50}, false},
        {"inside", {0, 640, 0, 480}, {10, 20, 30, 40}, {10, 20, 30, 40}, false},
        {"covering", {10, 20, 30, 40}, {0, 640, 0, 480}, {10, 20, 30, 40}, false},
        {"touching edges share nothing", {0, 10, 0, 10}, {10, 20, 0, 10}, {10, 10, 0, 10}, true},
        {"disjoint to the right and below", {0, 10, 0, 10}, {20, 30, 20, 30}, {20, 20, 20, 20}, true},
        {"disjoint to the left and above", {20, 30, 20, 30}, {0, 10, 0, 10}, {20, 20, 20, 20}, true},
        {"disjoint horizontally only", {0, 10, 0, 10}, {50, 60, 5, 8}, {50, 50, 5, 8}, true},
        {"negative coordinates", {-50, 10, -50, 10}, {-20, 100, -30, 0}, {-20, 10, -30, 0}, false},
        {"empty stays empty", {5, 5, 0, 10}, {0, 10, 0, 10}, {5, 5, 0, 10}, true},
    };
    for (const Case& c : cases) {
        Region r = c.a;
        r.ClipTo(c.b);
        EXPECT_EQ(r, c.expected) << c.what;
        EXPECT_EQ(r.IsEmpty(), c.empty) << c.what;
        // Width and Height stay non-negative even for disjoint inputs, thanks to that collapse.
        EXPECT_GE(r.Width(), 0) << c.what;
        EXPECT_GE(r.Height(), 0) << c.what;
        // Clipping again by either region changes nothing more.
        Region again = r;
        again.ClipTo(c.a).ClipTo(c.b);
        EXPECT_EQ(again, r) << c.what;
    }
}

TEST(RegionTest, ContainsAndSize) {
    Region r(10, 20, 30, 45);
    EXPECT_EQ(r.Width(), 10);
    EXPECT_EQ(r.Height(), 15);
    EXPECT_TRUE(r.Contains(Point(10, 30)));
    EXPECT_FALSE(r.Contains(Point(20, 30)));  // right edge is exclusive
    // The bottom edge is exclusive too: y 45 equals bottom.
    EXPECT_FALSE(r.Contains(Point(10, 45)));
    EXPECT_EQ(Point(1, 2) + Point(3, 4), Point(4, 6));
    EXPECT_EQ(Point(1, 2) - Point(3, 4), Point(-2, -2));
}

TEST(ColourTest, PacksAndUnpacks) {
    // The top byte is dropped: 0x12345678 gives red 0x34, green 0x56 and blue 0x78, and Packed
    // rebuilds only those 24 bits.
    Colour c(0x12345678u);
    EXPECT_EQ(c.red, 0x34);
    EXPECT_EQ(c.green, 0x56);
    EXPECT_EQ(c.blue, 0x78);
    EXPECT_EQ(c.Packed(), 0x345678u);
    // The conversion to uint32_t gives the same 24-bit value as Packed.
    EXPECT_EQ(static_cast<uint32_t>(Colour(0xC000FF)), 0xC000FFu);
}

TEST(ColourTest, ProductIsComponentWiseAndRounded) {
    EXPECT_EQ((Colour(0xFFFFFF) * Colour(0x123456)).Packed(), 0x123456u);
    EXPECT_EQ((Colour(0x000000) * Colour(0xABCDEF)).Packed(), 0x000000u);
    // Red is 0x80*0xFF/255 = 128 = 0x80, and green is 0x80*0x80/255 = 64.25, which rounds to 0x40.
    EXPECT_EQ((Colour(0x808080) * Colour(0xFF8000)).Packed(), 0x804000u);
    EXPECT_EQ((Colour(0xFF0000) * Colour(0x00FF00)).Packed(), 0x000000u);
    // Every pair of components rounds like the exact quotient.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            Colour product = Colour(uint8_t(a), 0, 0) * Colour(uint8_t(b), 0, 0);
            // lround rounds halves away from zero, but a*b/255 is never exactly half, since 2ab is
            // even and 255 times an odd number is odd.
            ASSERT_EQ(product.red, std::lround(a * b / 255.0)) << a << " * " << b;
        }
    }
}

TEST(ColourTest, HueWalksTheColourWheel) {
    // Red sits at 0 degrees, and every 60 degrees the hue steps through yellow, green, cyan, blue
    // and magenta. Angles wrap modulo 360 both ways, and 30 and 210 fall halfway, giving 0x80. NaN
    // and infinity fall back to red.
    struct Case { double degrees; uint32_t packed; } cases[] = {
        {0, 0xFF0000}, {60, 0xFFFF00}, {120, 0x00FF00}, {180, 0x00FFFF}, {240, 0x0000FF}, {300, 0xFF00FF},
        {360, 0xFF0000}, {720 + 120, 0x00FF00}, {-60, 0xFF00FF}, {-360, 0xFF0000}, {30, 0xFF8000},
        {210, 0x0080FF}, {NAN, 0xFF0000}, {INFINITY, 0xFF0000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Colour::Hue(c.degrees).Packed(), c.packed) << c.degrees;
    }
}

}  // namespace
