// Lights on the display driver's own lattice: the ambient per darkness, placing and rejecting,
// falloff, serial marks, occlusion, directional lights, the filter and the dead tint, and the
// colour order the driver reads; lights remembered from frame to frame against lights walked anew.
#include <gtest/gtest.h>

#include <random>

#include "light_grid.h"
#include "world/lighting/light_lattice.h"

namespace {

using namespace world::lighting;

// Each test gets a fresh driver grid and a lattice built over its node array. The grid must be
// filled before Build receives the pointer and the count. A failed ASSERT here keeps the test body
// from running.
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
    // The light sits on the view origin's tile. Its three channels are equal, so red alone stands
    // for them all. Kind, alpha and offsets keep their defaults.
    Light White(double radius) {
        Light l;
        l.a = kA, l.b = kB;
        l.red = l.green = l.blue = 200;
        l.radius = radius;
        return l;
    }
    // This reads the red channel of the base colour word at lattice node (a, b), not at a tile.
    int RedAt(int a, int b) { return RedOf(lattice_.BaseAt(a, b)); }

    display::LightGrid grid_;
    LightLattice lattice_;
};

// Darkness 1 or less gives 255. Each further unit takes 52 away: 255, 203, 151, 99, 47. At 6 the
// result would go below zero and is held at 0. Half a unit takes half a step: 2.5 gives 203 - 26 =
// 177.
TEST(Ambient, GreyPerDarkness) {
    const struct {
        double darkness;
        int grey;
    } cases[] = {{-1, 255}, {0, 255}, {1, 255}, {2, 203}, {3, 151}, {4, 99}, {5, 47}, {6, 0}, {2.5, 177}};
    for (const auto& c : cases) EXPECT_EQ(AmbientGrey(c.darkness), c.grey) << c.darkness;
}

// Each driver node is found again at its own column and row. A column outside 0..63, such as -1 or
// 64, gives -1.
TEST_F(LatticeTest, LatticeMatchesTheDriversNodes) {
    for (size_t n = 0; n < grid_.nodes.size(); ++n)
        EXPECT_EQ(lattice_.NodeAt(grid_.nodes[n].column, grid_.nodes[n].row), static_cast<int>(n));
    EXPECT_EQ(lattice_.NodeAt(-1, 3), -1);
    EXPECT_EQ(lattice_.NodeAt(64, 3), -1);
}

// With radius 4 the start node gets the full 200. One and two nodes out are still lit, and the
// farther one is dimmer. Six nodes out, along either axis, gets nothing.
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

// A radius of 0.05 is refused, and so are a = 57 and a = 0. The all-zero base shows that a refused
// light writes nothing.
TEST_F(LatticeTest, RejectsTinyOutsideAndDaylightLights) {
    EXPECT_FALSE(lattice_.Place(White(0.05)));
    Light outside = White(3);
    outside.a = 57;
    EXPECT_FALSE(lattice_.Place(outside));
    outside.a = 0;
    EXPECT_FALSE(lattice_.Place(outside));
    for (uint32_t c : lattice_.Base()) EXPECT_EQ(c, 0u);

    // With a 255 ambient, lighting goes inactive. Zero-colour ordinary lights are then refused,
    // but a translucent light with alpha is still placed and marks the translucent layer as used.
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
    // The daylight ambient puts 255 at the start node, and the -100 light brings it down to 255 -
    // 100 = 155.
    EXPECT_EQ(RedAt(kSA, kSB), 155);
}

// Many rays leave the start node, yet one light adds its colour there once. Three lights of 100
// would make 300, which is held at 255.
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
    // 250 is 0xFA in bits 16..23, 20 is 0x14 in bits 8..15 and blue 0 fills the low byte. The top
    // byte is masked off because the test does not fix it.
    EXPECT_EQ(word & 0xFFFFFF, 0xFA1400u) << "0x00RRGGBB: a red light reads red";
}

TEST_F(LatticeTest, WallsStopLight) {
    Light l = White(6);
    lattice_.Place(l);
    const int open = RedAt(kSA + 4, kSB);
    ASSERT_GT(open, 0);
    // BeginFrame must clear the first light, since the node past the wall is expected to read 0
    // afterwards.
    lattice_.BeginFrame(0, 0, 0);
    // The wall column two nodes along runs from kB - 6 to kB + 8, farther than the radius of 6, so
    // no ray can go round its ends.
    for (int b = kB - 6; b <= kB + 8; ++b) lattice_.SetOccluded(kSA + 2, b, true);
    lattice_.Place(l);
    EXPECT_EQ(RedAt(kSA + 4, kSB), 0) << "two nodes past the wall the light is gone";
    EXPECT_GT(RedAt(kSA + 1, kSB), 0);
}

TEST_F(LatticeTest, DirectionalLightShinesOnlyAwayFromTheWall) {
    Light l = White(5);
    // The direction (1, 0) faces positive a. Nodes behind the start, at -1 and -2, stay dark, and
    // no node gets more than the full 200.
    ASSERT_TRUE(lattice_.PlaceDirectional(l, 1, 0));
    EXPECT_EQ(RedAt(kSA, kSB), 200) << "the start node gets the full colour";
    EXPECT_GT(RedAt(kSA + 2, kSB), 0);
    EXPECT_EQ(RedAt(kSA - 2, kSB), 0) << "nothing behind the wall";
    EXPECT_EQ(RedAt(kSA - 1, kSB), 0);
    EXPECT_LE(RedAt(kSA + 2, kSB), 200);
}

TEST_F(LatticeTest, FilterAveragesNeighboursAndDeathTints) {
    // An ambient of 90 with a red 160 light of radius 1: after the filter the start node falls
    // below its lit value but stays above the 90 of its unlit surroundings.
    lattice_.BeginFrame(90, 90, 90);
    Light l = White(1);
    l.red = 160, l.green = l.blue = 0;
    lattice_.Place(l);
    const int lit = RedAt(kSA, kSB);
    lattice_.Finish(true, false);
    EXPECT_LT(RedAt(kSA, kSB), lit);
    EXPECT_GT(RedAt(kSA, kSB), 90);

    lattice_.BeginFrame(200, 200, 160);
    // No light is placed and the filter is off, so the node holds the bare 200, 200, 160 ambient.
    // The dead tint turns it into 100, 100, 140.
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
    // Each table direction has |u| + |v| = 1, within 1e-9, so the rays lie on the unit diamond.
    for (const RayDirection& r : BuildRayTable(kRays)) EXPECT_NEAR(std::abs(r.u) + std::abs(r.v), 1.0, 1e-9);
}

// Footprints kept from frame to frame must give the colours a fresh walk gives, through lights that
// stay, lights that move every frame, occlusion that changes under lights that stay, the ray count
// switched and every kind, direction and radius; and the lights that move must not make the kept
// footprints grow without bound.
TEST(LatticeFootprints, KeptFootprintsGiveTheColoursOfAFreshWalk) {
    display::LightGrid grid;
    display::BuildLightGrid(grid);
    LightLattice kept, walked;
    kept.Build(grid.nodes.data(), static_cast<int>(grid.nodes.size()));
    walked.Build(grid.nodes.data(), static_cast<int>(grid.nodes.size()));
    // The walked lattice has its cache off and walks every light anew. It is the reference that
    // the kept lattice must match.
    walked.SetFootprintCache(false);
    // The fixed seed makes any failing frame come back the same on a rerun.
    std::mt19937 random(29);
    // The range is inclusive at both ends. For example, pick(0, 2) is random() % 3 and gives 0, 1
    // or 2.
    const auto pick = [&](int low, int high) { return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1)); };
    // The radii run from 0.05, which Place refuses, up to 30, far beyond the others.
    constexpr double kRadii[] = {0.05, 0.5, 1, 2.5, 4, 7.25, 12, 30};
    constexpr int kDirections[9][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
    struct Placed {
        Light light;
        int dirX, dirY;
    };
    const auto randomLight = [&]() {
        Placed p;
        p.light.kind = pick(0, 2);
        // Places run from -2 to 60, so some lights land where the lattice refuses them. Equal
        // return values then show that both lattices refuse alike.
        p.light.a = pick(-2, 60), p.light.b = pick(-2, 60);
        // About one light in four gets an offset in -40..40 along each axis, and it is drawn for
        // each axis on its own.
        p.light.dx = pick(0, 3) == 0 ? pick(-40, 40) : 0;
        p.light.dy = pick(0, 3) == 0 ? pick(-40, 40) : 0;
        // Channels start at -120, so some lights darken and some mix darkening with lighting.
        p.light.red = pick(-120, 255), p.light.green = pick(-120, 255), p.light.blue = pick(-120, 255);
        p.light.alpha = pick(0, 255);
        p.light.radius = kRadii[random() % std::size(kRadii)];
        // About a quarter of the lights take one of the eight directions, indices 1..8. The rest
        // take index 0, which is (0, 0).
        const int d = pick(0, 3) == 0 ? pick(1, 8) : 0;
        p.dirX = kDirections[d][0], p.dirY = kDirections[d][1];
        return p;
    };
    // The same 40 lights are placed again every frame with unchanged values. These are the ones
    // whose footprints can be kept.
    std::vector<Placed> staying(40);
    for (Placed& p : staying) p = randomLight();
    // The same call goes to both lattices in the same order, so their occlusion, ray count and
    // ambient stay in step.
    const auto both = [&](auto&& call) {
        call(kept);
        call(walked);
    };
    size_t most = 0;
    for (int frame = 0; frame < 150; ++frame) {
        // The ray count switches at frame 25 (on), frame 75 (off) and frame 125 (on).
        if (frame % 50 == 25) both([&](LightLattice& l) { l.SetHighQuality(frame % 100 == 25); });
        // On frames 3, 8, 13 and so on, a column of six cells at j..j+5 is set or cleared 1..3
        // tiles past a staying light. It is set two times in three.
        if (frame % 5 == 3) {
            // A wall comes or goes beside a light that stays.
            const Placed& near = staying[random() % staying.size()];
            const int i = near.light.a + pick(1, 3), j = near.light.b + pick(-3, 0);
            const bool on = pick(0, 2) != 0;
            for (int k = 0; k < 6; ++k) both([&](LightLattice& l) { l.SetOccluded(i, j + k, on); });
        }
        // Frames 39, 79 and 119 drop all occlusion at once.
        if (frame % 40 == 39) both([](LightLattice& l) { l.ClearOcclusion(); });
        // Every tenth frame is full daylight, where ordinary lights are refused. Other frames draw
        // a grey from 0..200.
        const int grey = frame % 10 == 9 ? 255 : pick(0, 200);
        both([&](LightLattice& l) { l.BeginFrame(grey, grey, grey); });
        std::vector<Placed> lights = staying;
        // Lights that move: a new place every frame, many in some frames.
        const int moving = frame % 30 < 3 ? 400 : 12;
        for (int n = 0; n < moving; ++n) lights.push_back(randomLight());
        for (const Placed& p : lights)
            ASSERT_EQ(kept.PlaceDirectional(p.light, p.dirX, p.dirY), walked.PlaceDirectional(p.light, p.dirX, p.dirY));
        // The filter runs every third frame and the dead tint every eleventh. Frame 0, 33, 66 and
        // 99 get both.
        const bool filter = frame % 3 == 0, dead = frame % 11 == 0;
        both([&](LightLattice& l) { l.Finish(filter, dead); });
        ASSERT_EQ(kept.Base(), walked.Base()) << "frame " << frame;
        ASSERT_EQ(kept.TranslucentUsed(), walked.TranslucentUsed());
        ASSERT_EQ(kept.AdditiveUsed(), walked.AdditiveUsed());
        // The translucent and additive layers are compared only when the lattice reports them as
        // used.
        if (kept.TranslucentUsed()) {
            ASSERT_EQ(kept.Translucent(), walked.Translucent()) << "frame " << frame;
        }
        if (kept.AdditiveUsed()) {
            ASSERT_EQ(kept.Additive(), walked.Additive()) << "frame " << frame;
        }
        most = std::max(most, kept.CachedFootprints());
    }
    // Over 150 frames more than 3,000 moving lights come and go. The peak count of kept footprints
    // must stay at most 1024, yet above zero.
    EXPECT_GT(most, 0u);
    EXPECT_LE(most, 1024u) << "lights that move must not keep footprints without bound";
    EXPECT_EQ(walked.CachedFootprints(), 0u);
    // A few quiet frames later only what they use is kept.
    for (int frame = 0; frame < 3; ++frame) {
        kept.BeginFrame(0, 0, 0);
        for (const Placed& p : staying) kept.PlaceDirectional(p.light, p.dirX, p.dirY);
    }
    EXPECT_LE(kept.CachedFootprints(), 256u);
}

}  // namespace
