// Textured quads drawn at frame end with their list's blend, sorted by image; and the finished
// driver bound by name through its export table, as the client binds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "blit_test_support.h"
#include "drivers/export_binding.h"
#include "platform/library.h"
#include "textured_quads.h"

namespace {

using display::PixelKind;
using namespace display_test;

class QuadTest : public EngineTest {
protected:
    void StartWithDepth(bool depth) {
        std::ofstream("quorin.ini") << "[Unsupported]\nSuper3D=" << (depth ? 1 : 0) << "\n";
        Start(8, 4, PixelKind::k565);
        ASSERT_TRUE(LoadPicture(4, 7, 2, 1, {0xA50A, 0}));
        ASSERT_TRUE(LoadPicture(4, 8, 2, 1, {0x001F, 0x001F}));
    }
};

TEST_F(QuadTest, EachListBlendsAsItsDeviceStateSays) {
    StartWithDepth(true);
    // 8-bit source (160, 160, 80) over the destination (72, 68, 240), worked out per channel and
    // packed to 5-6-5: e.g. translucent alpha 128: (160 x 128 + 72 x 127) / 255 = 116 red.
    const struct {
        int32_t type, parameter;
        uint32_t expected;
    } cases[] = {
        {drivers::kBlitKeyed, 0, 0xA50A},
        {drivers::kBlitOpaque, 0, 0xA50A},
        {drivers::kBlitTinted, 0x808080, 0x5285},
        {drivers::kBlitTranslucent, 128, 0x7393},
        {drivers::kBlitAdditive, 0, 0xEF3F},
        {drivers::kBlitBrightness, 0, 0x7BF7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        FillBackBuffer(0x4A3E);
        EXPECT_EQ(display::BlitSuper3D(3, 2, 0, 2, 1, 0, 0, 4, 7, c.type, c.parameter), 0);
        EXPECT_EQ(display::QueuedQuadCount(), 1u);
        EXPECT_EQ(Pixel(3, 2), 0x4A3Eu);  // nothing before the frame ends
        display::UpdateViewport();
        EXPECT_EQ(display::QueuedQuadCount(), 0u);
        EXPECT_EQ(Pixel(3, 2), c.expected);
        EXPECT_EQ(Pixel(4, 2), 0x4A3Eu);  // black is keyed out in every list
    }
    // Other types queue nothing; a missing image is -1.
    EXPECT_EQ(display::BlitSuper3D(0, 0, 0, 2, 1, 0, 0, 4, 7, drivers::kBlitShadow, 0), 0);
    EXPECT_EQ(display::QueuedQuadCount(), 0u);
    EXPECT_EQ(display::BlitSuper3D(0, 0, 0, 2, 1, 0, 0, 4, 99, drivers::kBlitKeyed, 0), -1);

    // Sorted by image: number 8 is drawn after 7 whatever the order of the calls.
    FillBackBuffer(0);
    display::BlitSuper3D(0, 0, 0, 2, 1, 0, 0, 4, 8, drivers::kBlitKeyed, 0);
    display::BlitSuper3D(0, 0, 0, 2, 1, 0, 0, 4, 7, drivers::kBlitKeyed, 0);
    display::UpdateViewport();
    EXPECT_EQ(Pixel(0, 0), 0x001Fu);
    // Quads partly off the screen and past their image are cut, never read or written outside.
    display::BlitSuper3D(-1, 3, 0, 50, 50, 0, 0, 4, 7, drivers::kBlitKeyed, 0);
    display::BlitSuper3D(7, -5, 0, INT32_MAX, INT32_MAX, -3, 0, 4, 8, drivers::kBlitAdditive, 0);
    display::UpdateViewport();
}

TEST_F(QuadTest, WithoutDepthFeaturesQueuedQuadsAreDroppedAtFrameEnd) {
    StartWithDepth(false);
    FillBackBuffer(0x4A3E);
    EXPECT_EQ(display::BlitSuper3D(0, 0, 0, 2, 1, 0, 0, 4, 7, drivers::kBlitKeyed, 0), 0);
    display::UpdateViewport();
    EXPECT_EQ(display::QueuedQuadCount(), 0u);
    EXPECT_EQ(Pixel(0, 0), 0x4A3Eu);
}

TEST(DisplayDriverBinding, EveryBlitterAndTextEntryBindsAndAnswers) {
    const std::string path = std::string(std::getenv("QUORIN_GAME_DIR")) + "/Q_DDraw2.so";
    platform::Library* library = platform::LoadLibrary(path);
    ASSERT_NE(library, nullptr) << platform::LibraryError();
    // Every entry the client binds, except those of the light pass, which another part of the
    // driver provides.
    for (const drivers::DriverEntry& entry : drivers::kDisplayEntries) {
        const std::string name = entry.name;
        if (name.rfind("_lb", 0) == 0) continue;
        EXPECT_NE(platform::BindEntry(library, entry.name), nullptr) << name;
    }
    for (const char* name : {"@BlitSuper3D@44", "_feGetFontHandle@4", "_feDrawTextS@40"})
        EXPECT_NE(platform::BindEntry(library, name), nullptr) << name;

    testing_support::TempFolder folder;
    testing_support::ScopedCurrentFolder current(folder.Path());
    int32_t mode = drivers::kDisplayModeWindowed, w = 64, h = 48;
    ASSERT_NE(drivers::BindExport(library, drivers::kInitGraphicsEngine)(&mode, &w, &h, 0, "Quorin"), nullptr);
    EXPECT_EQ(drivers::BindExport(library, drivers::kFilledBox)(4, 4, 10, 10, 0xFFFFFF), 1);
    EXPECT_EQ(drivers::BindExport(library, drivers::kBlit)(0, 0, 4, 4, 0, 0, 1, 1, 0, 0), -1);  // no picture
    const int32_t slot = drivers::BindExport(library, drivers::kFeCreateFont)("Arial", 10, 0, 0);
    EXPECT_EQ(slot, 0);
    EXPECT_GT(drivers::BindExport(library, drivers::kFeQueryTextWidth)("Quorin", slot, 0), 0);
    EXPECT_EQ(drivers::BindExport(library, drivers::kFeDrawText)("Quorin", 2, 2, 60, 20, slot, -1, -1, 0, 0xFFFF00), 1);
    EXPECT_GT(drivers::BindExport(library, drivers::kFeQueryTextSizeU)(u"Quorin", 0).width, 0);
    EXPECT_EQ(drivers::BindExport(library, drivers::kTextBatch)(0, 64, 0, 48, slot, 1), 1);
    int32_t l = 0, r = 64, t = 0, b = 48;
    EXPECT_GT(drivers::BindExport(library, drivers::kTextBlitter)("Quorin", -1, &l, &r, &t, &b, -1, -1, 0xFF, 0, 0), 0);
    EXPECT_EQ(drivers::BindExport(library, drivers::kTextBatch)(0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(drivers::BindExport(library, drivers::kFeKillFont)(slot), 1);
    EXPECT_EQ(drivers::BindExport(library, drivers::kUnloadGraphicsEngine)(), 1);
    platform::FreeLibrary(library);
}

}  // namespace
