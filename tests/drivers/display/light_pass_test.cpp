// The light pass pixel for pixel: the scene multiplied by the interpolated grid colours, the
// translucent and additive layers of one frame, the grid moved by the scroll offset, particles,
// and the depth-sorted quads drawn before the light falls on them.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "blit_test_support.h"
#include "light_entries.h"
#include "light_grid.h"
#include "particles.h"
#include "textured_quads.h"

namespace {

using display::PixelKind;
using namespace display_test;

// Rows 0-383 of the view lie wholly inside the mesh; below 400 nothing is lit.
constexpr int32_t kLitRows = 384;
constexpr int32_t kUnlitFrom = 400;

class LightPassTest : public EngineTest {
protected:
    void TearDown() override {
        display::LbDisable();
        EngineTest::TearDown();
    }
    void StartView(PixelKind kind) {
        Start(640, 480, kind);
        display::LbEnable(640, 352);
    }
    static void Process(int32_t x = 0, int32_t y = 0) { EXPECT_EQ(display::LbProcess(x, y, 0, 0, 0, 0), 0); }
    // One colour per node made from its pixel position.
    template <typename F>
    static std::vector<uint32_t> ColoursByPosition(F colourAt) {
        std::vector<uint32_t> colours;
        for (const display::LightPoint& p : display::TheLightGrid().positions) colours.push_back(colourAt(p.x, p.y));
        return colours;
    }
    static std::vector<uint32_t> Uniform(uint32_t colour) {
        return std::vector<uint32_t>(static_cast<size_t>(display::LbRetrieveGridSize()), colour);
    }
    // The first pixel of rows [top, bottom) that differs from expected(x, y), as text; empty when none.
    template <typename F>
    static std::string FirstMismatch(int32_t top, int32_t bottom, F expected) {
        const display::PixelView view = display::TheEngine().backBuffer.View();
        for (int32_t y = top; y < bottom; ++y) {
            for (int32_t x = 0; x < view.width; ++x) {
                if (view.Get(x, y) != expected(x, y)) {
                    char text[96];
                    std::snprintf(text, sizeof text, "(%d, %d): %#x, expected %#x", x, y, view.Get(x, y), expected(x, y));
                    return text;
                }
            }
        }
        return {};
    }
};

TEST_F(LightPassTest, TheBaseLayerMultipliesEveryPixelOfTheViewOnceInEachFormat) {
    // Each channel becomes channel x colour / 255 at its own width, e.g. 5-6-5 green 63 x 64 / 255 = 15.
    const struct {
        PixelKind kind;
        uint32_t scene, lit;
    } cases[] = {
        {PixelKind::k8888, 0xC8A040, 0x642840},  // 200 x 128 / 255 = 100, 160 x 64 / 255 = 40, 64
        {PixelKind::k565, 0xFFFF, 0x79FF},       // 15, 15, 31
        {PixelKind::k555, 0x7FFF, 0x3CFF},       // 15, 7, 31
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        StartView(c.kind);
        FillBackBuffer(c.scene);
        display::LbSetTOD(0, 128, 64, 255);
        Process();
        // Lit exactly once: a second multiplication anywhere (a seam) would show as a darker pixel.
        EXPECT_EQ(FirstMismatch(0, kLitRows, [&](int32_t, int32_t) { return c.lit; }), "");
        EXPECT_EQ(FirstMismatch(kUnlitFrom, 480, [&](int32_t, int32_t) { return c.scene; }), "");
        display::LbDisable();
        display::UnloadGraphicsEngine();
    }
}

TEST_F(LightPassTest, ColoursAreInterpolatedSmoothlyAndTheGridFollowsTheAbsoluteOffset) {
    StartView(PixelKind::k8888);
    // Red grows with x and green with y, linearly over the whole mesh, so the interpolated colour
    // at a pixel centre is exactly the same linear function: red = (x + 0.5 + 96) / 4 rounded down.
    const std::vector<uint32_t> colours = ColoursByPosition([](int32_t x, int32_t y) {
        return static_cast<uint32_t>(((x + 96) / 4) << 16 | ((y + 64) / 2) << 8 | 0xFF);
    });
    const auto expected = [](int32_t dx, int32_t dy) {
        return [=](int32_t x, int32_t y) {
            return static_cast<uint32_t>((2 * (x - dx) + 193) / 8) << 16 | static_cast<uint32_t>((2 * (y - dy) + 129) / 4) << 8 |
                   0xFFu;
        };
    };
    const struct {
        int32_t x, y;
    } offsets[] = {{0, 0}, {10, 0}, {10, 5}, {10, 5}, {-7, -3}};
    for (const auto& offset : offsets) {
        SCOPED_TRACE(testing::Message() << offset.x << ", " << offset.y);
        FillBackBuffer(0xFFFFFF);
        ASSERT_EQ(display::LbAssignColors(colours.data()), 405);
        Process(offset.x, offset.y);
        EXPECT_EQ(FirstMismatch(5, kLitRows - 3, expected(offset.x, offset.y)), "");
    }
}

TEST_F(LightPassTest, TheExtraLayersBlendAfterTheBaseAndOnlyInTheFrameTheyWereGiven) {
    StartView(PixelKind::k8888);
    const std::vector<uint32_t> translucent = Uniform(0x80FF0000), additive = Uniform(0x00000010);
    FillBackBuffer(0xFFFFFF);
    display::LbSetTOD(0, 128, 128, 128);
    display::LbAdditive(drivers::kLightLayerTranslucent, translucent.data(), 0, 0, 0, 0, 0, 0);
    display::LbAdditive(drivers::kLightLayerAdditive, additive.data(), 0, 0, 0, 0, 0, 0);
    Process();
    // 128 after the multiply; red over it at alpha 128 (weight 128): (128 x 128 + 255 x 128) >> 8 =
    // 191, green and blue 128 x 128 >> 8 = 64; then 16 added to blue.
    EXPECT_EQ(FirstMismatch(0, kLitRows, [](int32_t, int32_t) { return 0xBF4050u; }), "");

    FillBackBuffer(0xFFFFFF);
    Process();
    EXPECT_EQ(FirstMismatch(0, kLitRows, [](int32_t, int32_t) { return 0x808080u; }), "");
}

TEST_F(LightPassTest, TheAdditiveLayerSaturatesInSixteenBits) {
    StartView(PixelKind::k565);
    const std::vector<uint32_t> additive = Uniform(0x00FF8040);  // 31, 32 and 8 at 5-6-5 widths
    display::LbSetTOD(0, 255, 255, 255);
    const struct {
        uint32_t scene, lit;
    } cases[] = {{0x0000, 0xFC08}, {0x8410, 0xFFF8}, {0xFFFF, 0xFFFF}};
    for (const auto& c : cases) {
        FillBackBuffer(c.scene);
        display::LbAdditive(drivers::kLightLayerAdditive, additive.data(), 0, 0, 0, 0, 0, 0);
        Process();
        EXPECT_EQ(Pixel(320, 200), c.lit) << c.scene;
        EXPECT_EQ(Pixel(3, 3), c.lit) << c.scene;
    }
}

TEST_F(LightPassTest, LightStaysInsideTheClipExtent) {
    StartView(PixelKind::k8888);
    FillBackBuffer(0xFFFFFF);
    display::PushClipRegion(100, 50);
    display::LbSetTOD(0, 0, 0, 0);
    Process();
    display::PopClipRegion();
    EXPECT_EQ(Pixel(99, 49), 0u);
    EXPECT_EQ(Pixel(100, 10), 0xFFFFFFu);
    EXPECT_EQ(Pixel(10, 50), 0xFFFFFFu);
}

TEST_F(LightPassTest, QueuedQuadsAreDrawnBeforeTheLightFallsOnThem) {
    std::ofstream("quorin.ini") << "[Unsupported]\nSuper3D=1\n";
    Start(8, 4, PixelKind::k8888);
    display::LbEnable(640, 352);
    ASSERT_TRUE(LoadPicture(4, 7, 2, 1, {0xF800, 0x001F}));
    EXPECT_EQ(display::BlitSuper3D(0, 0, 0, 2, 1, 0, 0, 4, 7, drivers::kBlitKeyed, 0), 0);
    display::LbSetTOD(0, 128, 128, 128);
    Process();
    EXPECT_EQ(display::QueuedQuadCount(), 0u);
    EXPECT_EQ(Pixel(0, 0), 0x7C0000u);  // 248 x 128 / 255 = 124
    EXPECT_EQ(Pixel(1, 0), 0x00007Cu);
}

class ParticleTest : public LightPassTest {
protected:
    void SetUp() override {
        Start(16, 16, PixelKind::k8888);
        // Texture 0 is image 0/150: 4 x 4 of 0x8410, 128 on every channel in 32 bits.
        ASSERT_TRUE(LoadPicture(0, 150, 4, 4, std::vector<uint16_t>(16, 0x8410)));
    }
    void TearDown() override {
        display::ReleaseParticles();
        LightPassTest::TearDown();
    }
};

TEST_F(ParticleTest, AParticleAddsItsTextureTimesItsColourWeightedByAlpha) {
    const struct {
        float x, y, halfSize;
        uint32_t colour;
        int32_t left, top, right, bottom;  // pixels covered, right and bottom exclusive
        uint32_t added;
    } cases[] = {
        {8, 8, 2, 0xFFFFFFFF, 6, 6, 10, 10, 0x808080},
        {8, 8, 2, 0x80FFFFFF, 6, 6, 10, 10, 0x404040},  // 128 x 255 x 128 / 255^2 = 64
        {8, 8, 2, 0xFF00FF00, 6, 6, 10, 10, 0x008000},
        {8, 8, 2, 0x00FFFFFF, 0, 0, 0, 0, 0},
        {8, 8, 2.5f, 0xFFFFFFFF, 5, 5, 10, 10, 0x808080},  // pixel centres 5.5 to 9.5
        {8, 8, -2, 0xFFFFFFFF, 6, 6, 10, 10, 0x808080},    // turned round, still drawn
        {-1, -1, 2, 0xFFFFFFFF, 0, 0, 1, 1, 0x808080},
        {14.5f, 3, 4, 0xFFFFFFFF, 10, 0, 16, 7, 0x808080},  // centres from 10.5 on
        {8, 8, 0, 0xFFFFFFFF, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " size " << c.halfSize << " colour " << std::hex << c.colour);
        FillBackBuffer(0x000000);
        EXPECT_EQ(display::LbParticle(c.x, c.y, c.colour, c.halfSize, 0, 0, 0, 0), 1);
        Process();
        EXPECT_EQ(display::QueuedParticleCount(), 0u);
        EXPECT_EQ(FirstMismatch(0, 16, [&](int32_t x, int32_t y) {
                      return x >= c.left && x < c.right && y >= c.top && y < c.bottom ? c.added : 0u;
                  }),
                  "");
    }
}

TEST_F(ParticleTest, ParticlesAddUpAndSaturate) {
    FillBackBuffer(0x102030);
    display::LbParticle(8, 8, 0xFFFFFFFF, 2, 0, 0, 0, 0);
    display::LbParticle(8, 8, 0xFF0000FF, 2, 0, 0, 0, 0);
    Process();
    EXPECT_EQ(Pixel(7, 7), 0x90A0FFu);  // 0x10 + 128, 0x20 + 128, 0x30 + 256 held at 255
    EXPECT_EQ(Pixel(5, 7), 0x102030u);
}

TEST_F(ParticleTest, TheTextureIsStretchedOverTheSquareWithLinearFiltering) {
    // Left half red, right half blue, drawn twice its size: texel centres every two pixels, and
    // between them a quarter or three quarters of each neighbour.
    const uint16_t red = 0xF800, blue = 0x001F;
    ASSERT_TRUE(LoadPicture(0, 151, 4, 4, {red, red, blue, blue, red, red, blue, blue, red, red, blue, blue, red, red, blue, blue}));
    FillBackBuffer(0);
    display::LbParticle(8, 8, 0xFFFFFFFF, 4, 1, 0, 0, 0);
    Process();
    const uint32_t row[16] = {0, 0, 0, 0, 0xF80000, 0xF80000, 0xF80000, 0xBA003E,
                              0x3E00BA, 0x0000F8, 0x0000F8, 0x0000F8, 0, 0, 0, 0};
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            EXPECT_EQ(Pixel(x, y), y >= 4 && y < 12 ? row[x] : 0u) << x << ", " << y;
        }
    }
}

TEST_F(ParticleTest, UnusableTexturesAndFeaturesOffQueueOrDrawNothing) {
    // Texture numbers past the last image number name nothing.
    EXPECT_EQ(display::LbParticle(8, 8, 0xFFFFFFFF, 2, -1, 0, 0, 0), 0);
    EXPECT_EQ(display::LbParticle(8, 8, 0xFFFFFFFF, 2, 874, 0, 0, 0), 0);
    EXPECT_EQ(display::QueuedParticleCount(), 0u);
    // A texture with no picture is left out of the drawing, and the list still empties.
    FillBackBuffer(0);
    EXPECT_EQ(display::LbParticle(8, 8, 0xFFFFFFFF, 2, 5, 0, 0, 0), 1);
    EXPECT_EQ(display::LbParticle(3, 3, 0xFFFFFFFF, 1, 0, 0, 0, 0), 1);
    Process();
    EXPECT_EQ(display::QueuedParticleCount(), 0u);
    EXPECT_EQ(Pixel(8, 8), 0u);
    EXPECT_EQ(Pixel(2, 2), 0x808080u);

    display::TheEngine().features3D = false;
    EXPECT_EQ(display::LbParticle(8, 8, 0xFFFFFFFF, 2, 0, 0, 0, 0), 0);
    EXPECT_EQ(display::QueuedParticleCount(), 0u);
    display::TheEngine().features3D = true;
}

TEST_F(ParticleTest, TheListIsBoundedAndGivesBackMemoryAfterABusyFrame) {
    for (int i = 0; i < 1000; ++i) display::LbParticle(8, 8, 0x01FFFFFF, 1, 0, 0, 0, 0);
    Process();
    EXPECT_GE(display::ParticleListCapacity(), 1000u);
    for (int i = 0; i < 10; ++i) display::LbParticle(8, 8, 0x01FFFFFF, 1, 0, 0, 0, 0);
    Process();
    EXPECT_EQ(display::ParticleListCapacity(), 0u);

    // Without a light pass the list stops growing at its limit.
    int32_t queued = 0;
    for (int i = 0; i < 70000; ++i) queued += display::LbParticle(1, 1, 0xFFFFFFFF, 0.1f, 0, 0, 0, 0);
    EXPECT_EQ(queued, 65536);
    EXPECT_EQ(display::QueuedParticleCount(), 65536u);
    display::UnloadGraphicsEngine();
    EXPECT_EQ(display::QueuedParticleCount(), 0u);
}

TEST(LightWithoutEngine, ParticlesNeedTheEngineAndUnloadFreesTheGrid) {
    EXPECT_EQ(display::LbParticle(8, 8, 0xFFFFFFFF, 2, 0, 0, 0, 0), 0);
    EXPECT_EQ(display::QueuedParticleCount(), 0u);
    display::LbEnable(640, 352);
    EXPECT_EQ(display::LbProcess(3, 4, 0, 0, 0, 0), 0);  // moves the grid, draws nothing
    EXPECT_EQ(display::TheLightGrid().offsetX, 3);
    display::UnloadGraphicsEngine();
    EXPECT_EQ(display::LbRetrieveGridSize(), 0);
}

}  // namespace
