// Lights on the display driver's own lattice: the ambient per darkness, placing and rejecting,
// falloff, serial marks, occlusion, directional lights, the filter and the dead tint, and the
// colour order the driver reads.
#include <gtest/gtest.h>

#include "light_grid.h"
#include "world/lighting/light_lattice.h"

namespace {

using namespace world::lighting;

class LatticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        display::BuildLightGrid(grid_);
        lattice_.Build(grid_.nodes.data(), static_cast<int>(grid_.nodes.size()));
        ASSERT_TRUE(lattice_.Built());
        lattice_.BeginFrame(0, 0, 0);  // night: every light shows
    }
    // The lattice cell of the view origin's tile and the node at its light start point.
    static constexpr int kA = 17, kB = 17;
    // The start point (a + 0.5 + (dy + 16) / 32, b + (dy + 16) / 32) = (18, 17.5) lies in node (18, 17).
    static constexpr int kSA = kA + 1, kSB = kB;
    Light White(double radius) {
        Light l;
        l.a = kA, l.b = kB;
        l.red = l.green = l.blue = 200;
        l.radius = radius;
        return l;
    }
    int RedAt(int a, int b) { return RedOf(lattice_.BaseAt(a, b)); }

    display::LightGrid grid_;
    LightLattice lattice_;
};

TEST(Ambient, GreyPerDarkness) {
    const struct {
        double darkness;
        int grey;
    } cases[] = {{-1, 255}, {0, 255}, {1, 255}, {2, 203}, {3, 151}, {4, 99}, {5, 47}, {6, 0}, {2.5, 177}};
    for (const auto& c : cases) EXPECT_EQ(AmbientGrey(c.darkness), c.grey) << c.darkness;
}

TEST_F(LatticeTest, LatticeMatchesTheDriversNodes) {
    for (size_t n = 0; n < grid_.nodes.size(); ++n)
        EXPECT_EQ(lattice_.NodeAt(grid_.nodes[n].column, grid_.nodes[n].row), static_cast<int>(n));
    EXPECT_EQ(lattice_.NodeAt(-1, 3), -1);
    EXPECT_EQ(lattice_.NodeAt(64, 3), -1);
}

TEST_F(LatticeTest, ALightFallsOffWithDistanceAndStopsAtItsRadius) {
    ASSERT_TRUE(lattice_.Place(White(4)));
    // The start node gets the full colour once.
    const int centre = RedAt(kSA, kSB);
    EXPECT_EQ(centre, 200);
    EXPECT_GT(RedAt(kSA + 2, kSB), 0);
    EXPECT_LT(RedAt(kSA + 2, kSB), RedAt(kSA + 1, kSB));
    EXPECT_EQ(RedAt(kSA + 6, kSB), 0) << "beyond the radius";
    EXPECT_EQ(RedAt(kSA, kSB + 6), 0);
}

TEST_F(LatticeTest, RejectsTinyOutsideAndDaylightLights) {
    EXPECT_FALSE(lattice_.Place(White(0.05)));
    Light outside = White(3);
    outside.a = 57;
    EXPECT_FALSE(lattice_.Place(outside));
    outside.a = 0;
    EXPECT_FALSE(lattice_.Place(outside));
    for (uint32_t c : lattice_.Base()) EXPECT_EQ(c, 0u);

    lattice_.BeginFrame(255, 255, 255);
    EXPECT_FALSE(lattice_.LightingActive());
    Light plain = White(3);
    plain.red = plain.green = plain.blue = 0;
    EXPECT_FALSE(lattice_.Place(plain)) << "an ordinary light in full daylight";
    plain.kind = kLightTranslucent;
    plain.alpha = 100;
    EXPECT_TRUE(lattice_.Place(plain));
    EXPECT_TRUE(lattice_.TranslucentUsed());
    Light shadow = White(3);
    shadow.red = shadow.green = shadow.blue = -100;
    EXPECT_TRUE(lattice_.Place(shadow)) << "a darkening light still darkens in daylight";
    EXPECT_EQ(RedAt(kSA, kSB), 155);
}

TEST_F(LatticeTest, TwoLightsAddAndOneLightAddsOnce) {
    Light a = White(3);
    a.red = 100, a.green = a.blue = 0;
    ASSERT_TRUE(lattice_.Place(a));
    EXPECT_EQ(RedAt(kSA, kSB), 100) << "the rays all start at one node; it is lit once";
    ASSERT_TRUE(lattice_.Place(a));
    EXPECT_EQ(RedAt(kSA, kSB), 200);
    ASSERT_TRUE(lattice_.Place(a));
    EXPECT_EQ(RedAt(kSA, kSB), 255) << "saturates";
}

TEST_F(LatticeTest, ColoursAreWordsInTheOrderTheDriverReads) {
    Light red = White(2);
    red.red = 250, red.green = 20, red.blue = 0;
    lattice_.Place(red);
    const uint32_t word = lattice_.BaseAt(kSA, kSB);
    EXPECT_EQ(word & 0xFFFFFF, 0xFA1400u) << "0x00RRGGBB: a red light reads red";
}

TEST_F(LatticeTest, WallsStopLight) {
    Light l = White(6);
    lattice_.Place(l);
    const int open = RedAt(kSA + 4, kSB);
    ASSERT_GT(open, 0);
    lattice_.BeginFrame(0, 0, 0);
    for (int b = kB - 6; b <= kB + 8; ++b) lattice_.SetOccluded(kSA + 2, b, true);
    lattice_.Place(l);
    EXPECT_EQ(RedAt(kSA + 4, kSB), 0) << "two nodes past the wall the light is gone";
    EXPECT_GT(RedAt(kSA + 1, kSB), 0);
}

TEST_F(LatticeTest, DirectionalLightShinesOnlyAwayFromTheWall) {
    Light l = White(5);
    ASSERT_TRUE(lattice_.PlaceDirectional(l, 1, 0));
    EXPECT_EQ(RedAt(kSA, kSB), 200) << "the start node gets the full colour";
    EXPECT_GT(RedAt(kSA + 2, kSB), 0);
    EXPECT_EQ(RedAt(kSA - 2, kSB), 0) << "nothing behind the wall";
    EXPECT_EQ(RedAt(kSA - 1, kSB), 0);
    EXPECT_LE(RedAt(kSA + 2, kSB), 200);
}

TEST_F(LatticeTest, FilterAveragesNeighboursAndDeathTints) {
    lattice_.BeginFrame(90, 90, 90);
    Light l = White(1);
    l.red = 160, l.green = l.blue = 0;
    lattice_.Place(l);
    const int lit = RedAt(kSA, kSB);
    lattice_.Finish(true, false);
    EXPECT_LT(RedAt(kSA, kSB), lit);
    EXPECT_GT(RedAt(kSA, kSB), 90);

    lattice_.BeginFrame(200, 200, 160);
    lattice_.Finish(false, true);
    const uint32_t c = lattice_.BaseAt(kSA, kSB);
    EXPECT_EQ(RedOf(c), 100);
    EXPECT_EQ(GreenOf(c), 100);
    EXPECT_EQ(BlueOf(c), 140);
}

TEST_F(LatticeTest, HighQualityDoublesTheRays) {
    EXPECT_EQ(lattice_.RayCount(), kFixedRays + kRays);
    lattice_.SetHighQuality(true);
    EXPECT_EQ(lattice_.RayCount(), kFixedRays + kRaysHighQuality);
    for (const RayDirection& r : BuildRayTable(kRays)) EXPECT_NEAR(std::abs(r.u) + std::abs(r.v), 1.0, 1e-9);
}

}  // namespace
