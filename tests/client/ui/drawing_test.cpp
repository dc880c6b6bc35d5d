// Drawing through the current draw context: coordinates relative to the window, clipping of the box
// and of a blit's source, skipped calls, text batches, and the panel routines.
#include "ui/controls.h"
#include "ui/draw_context.h"
#include "ui_fixture.h"

namespace {

using interface_test::CallsOf;
using interface_test::InterfaceTest;
using ui::Region;

// One blit case: the clip and origin to set, the arguments to draw, whether a Blit should reach
// the driver, and its first six expected values.
struct BlitCase {
    const char* what;
    Region clip;
    ui::Point origin;
    int32_t x, y, w, h, sx, sy;
    bool drawn;
    std::vector<int64_t> expected;  // x, y, w, h, sx, sy
};

TEST_F(InterfaceTest, BlitsAreMovedByTheOriginAndCutByTheClipTogetherWithTheirSource) {
    // Worked case, cut on the left and top: origin (90, 80) moves (0, 0) to (90, 80). The clip
    // starts at (100, 100), so 10 columns and 20 rows are cut, which gives 40 by 30 at (100, 100)
    // with the source moved by the same (10, 20). Cut on the right and bottom: 100 to 150 against
    // a right edge of 120 leaves 20, and 50 to 100 against a bottom of 60 leaves 10, with the
    // source left where it was.
    const BlitCase cases[] = {
        {"inside", Region(0, 640, 0, 480), {100, 50}, 10, 20, 30, 40, 5, 6, true, {110, 70, 30, 40, 5, 6}},
        {"cut on the left and top", Region(100, 200, 100, 200), {90, 80}, 0, 0, 50, 50, 0, 0, true,
         {100, 100, 40, 30, 10, 20}},
        {"cut on the right and bottom", Region(0, 120, 0, 60), {100, 50}, 0, 0, 50, 50, 3, 4, true,
         {100, 50, 20, 10, 3, 4}},
        {"entirely outside", Region(0, 100, 0, 100), {100, 0}, 0, 0, 10, 10, 0, 0, false, {}},
        {"empty clip", Region(50, 50, 0, 100), {0, 0}, 0, 0, 100, 100, 0, 0, false, {}},
        {"no size", Region(0, 640, 0, 480), {0, 0}, 5, 5, 0, 10, 0, 0, false, {}},
        {"absurdly far away", Region(0, 640, 0, 480), {0, 0}, 2000000000, 5, 100, 10, 0, 0, false, {}},
    };
    for (const BlitCase& c : cases) {
        SCOPED_TRACE(c.what);
        interface_test::Calls().clear();
        ui::SetDrawContext(c.clip, c.origin);
        ui::DrawBlit(c.x, c.y, c.w, c.h, c.sx, c.sy, 3, 7, ui::kBlitKeyed, 99);
        const auto blits = CallsOf("Blit");
        ASSERT_EQ(blits.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        std::vector<int64_t> expected = c.expected;
        // The last four arguments reach the driver unchanged whatever the clipping did.
        expected.insert(expected.end(), {3, 7, ui::kBlitKeyed, 99});
        EXPECT_EQ(blits[0].values, expected);
    }
}

TEST_F(InterfaceTest, BoxesAreClippedAndTextIsDrawnInABatchWithTheClip) {
    // The clip spans 10 to 60 on both axes, and the origin moves every coordinate by (40, 40).
    ui::SetDrawContext(Region(10, 60, 10, 60), ui::Point(40, 40));
    ui::DrawBox(0, 0, 100, 5, 0x123456);
    ui::DrawBox(30, 30, 5, 5, 0x123456);  // beyond the clip: skipped
    const auto boxes = CallsOf("FilledBox");
    ASSERT_EQ(boxes.size(), 1u);
    // The first box moves to (40, 40), and its width of 100 is cut to 20 by the clip's right edge
    // at 60.
    EXPECT_EQ(boxes[0].values, (std::vector<int64_t>{40, 40, 20, 5, 0x123456}));

    ui::TextStyle style;
    style.font = 4;
    style.colour = 0x0000FF;
    ui::DrawText("hello", Region(0, 100, 0, ui::kOpenTextBottom), style);
    const auto batches = CallsOf("TextBatch");
    ASSERT_EQ(batches.size(), 2u);
    // Text is drawn between two TextBatch calls. The first carries the clip and the font and ends
    // in 1, and the closing one ends in 0.
    EXPECT_EQ(batches[0].values, (std::vector<int64_t>{10, 60, 10, 60, 4, 1}));
    EXPECT_EQ(batches[1].values[5], 0);
    const auto texts = CallsOf("TextBlitter");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "hello");
    // The open bottom reaches 1000 pixels down; the rest of the box is the window's.
    EXPECT_EQ(texts[0].values, (std::vector<int64_t>{40, 140, 40, 1040, -1, -1, 0x0000FF, 1}));

    interface_test::Calls().clear();
    // Moved by the origin, this text spans 240 to 260, which lies wholly below the clip's bottom
    // at 60. The empty string after it makes no calls at all, not even a batch.
    ui::DrawText("far", Region(0, 100, 200, 220), style);  // below the clip
    ui::DrawText("", Region(0, 100, 0, 20), style);
    EXPECT_TRUE(interface_test::Calls().empty());
}

TEST_F(InterfaceTest, NothingIsDrawnWithoutTheDriverEntries) {
    // With every display slot empty, none of the drawing routines reaches the driver, and
    // measuring text yields 0.
    client::g_client.drivers.display = client::DisplaySlots();
    ui::SetScreenDrawContext();
    ui::DrawBlit(0, 0, 10, 10, 0, 0, 0, 1, 0, 0);
    ui::DrawBox(0, 0, 10, 10, 0);
    ui::DrawText("x", Region(0, 10, 0, 10), ui::TextStyle());
    ui::DrawPanel(0, 0, 100, 100);
    EXPECT_EQ(ui::MeasureTextHeight("x", 100, 0), 0);
    EXPECT_TRUE(interface_test::Calls().empty());
}

TEST_F(InterfaceTest, APanelIsTiledFromEvenCoordinatesInsideItsBorder) {
    ui::SetScreenDrawContext();
    // The odd corner (11, 21) is rounded down to (10, 20). Tiles are at most 128 square, so 200 by
    // 130 splits into widths of 128 and 72 and heights of 128 and 2.
    ui::DrawPanel(11, 21, 200, 130);
    const auto blits = CallsOf("Blit");
    ASSERT_EQ(blits.size(), 4u);
    EXPECT_EQ(blits[0].values, (std::vector<int64_t>{10, 20, 128, 128, 0, 0, 0, 85, 2, 0}));
    EXPECT_EQ(blits[1].values, (std::vector<int64_t>{138, 20, 72, 128, 0, 0, 0, 85, 2, 0}));
    EXPECT_EQ(blits[2].values, (std::vector<int64_t>{10, 148, 128, 2, 0, 0, 0, 85, 2, 0}));
    EXPECT_EQ(blits[3].values, (std::vector<int64_t>{138, 148, 72, 2, 0, 0, 0, 85, 2, 0}));
    const auto boxes = CallsOf("FilledBox");
    ASSERT_EQ(boxes.size(), 4u);
    // The border goes on top of the tiles, one pixel wide in colour 0x4080: top at 20, bottom at
    // 20 + 130 - 1 = 149, left at 10, right at 10 + 200 - 1 = 209.
    EXPECT_EQ(boxes[0].values, (std::vector<int64_t>{10, 20, 200, 1, 0x4080}));
    EXPECT_EQ(boxes[1].values, (std::vector<int64_t>{10, 149, 200, 1, 0x4080}));
    EXPECT_EQ(boxes[2].values, (std::vector<int64_t>{10, 20, 1, 130, 0x4080}));
    EXPECT_EQ(boxes[3].values, (std::vector<int64_t>{209, 20, 1, 130, 0x4080}));

    interface_test::Calls().clear();
    ui::DrawBevel(0, 0, 10, 5);
    const auto bevel = CallsOf("FilledBox");
    ASSERT_EQ(bevel.size(), 4u);
    // A bevel draws its top and left edges in 0x4070 and its right and bottom edges in 0x4080,
    // along the last column (9) and the last row (4).
    EXPECT_EQ(bevel[0].values, (std::vector<int64_t>{0, 0, 10, 1, 0x4070}));
    EXPECT_EQ(bevel[1].values, (std::vector<int64_t>{0, 0, 1, 5, 0x4070}));
    EXPECT_EQ(bevel[2].values, (std::vector<int64_t>{9, 0, 1, 5, 0x4080}));
    EXPECT_EQ(bevel[3].values, (std::vector<int64_t>{0, 4, 10, 1, 0x4080}));
}

TEST_F(InterfaceTest, AWindowDrawsInsideItsOwnClip) {
    ui::Window* root = MakeDesktop();
    auto* frame = new ui::FrameWindow(root, Region(600, 700, 10, 60), 0, 33, true);
    ui::LayoutAll();
    ui::DrawAll();
    const auto blits = CallsOf("Blit");
    ASSERT_EQ(blits.size(), 1u);
    // The frame spans 600 to 700 on a 640-wide screen, so its keyed background picture 33 is cut
    // to 40 by 50.
    EXPECT_EQ(blits[0].values, (std::vector<int64_t>{600, 10, 40, 50, 0, 0, 0, 33, ui::kBlitKeyed, 0}));
    interface_test::Calls().clear();
    // An opaque frame without a background picture blits nothing.
    frame->transparent = false;
    frame->backgroundPicture = 0;
    ui::DrawAll();
    EXPECT_TRUE(CallsOf("Blit").empty()) << "no background picture, nothing drawn";
}

}  // namespace

namespace {

TEST_F(InterfaceTest, ALabelDrawsItsTextInItsBoxWithAShadowUnderneathAndAPictureFillsItsBox) {
    ui::Window* root = MakeDesktop();
    ui::TextStyle style;
    style.font = 2;
    style.colour = 0x00FFFF;
    style.horizontalAlignment = ui::kTextAlignCentre;
    auto* label = new ui::Label(root, Region(10, 110, 20, 40), "Name", style);
    label->shadow = true;
    // Bank 4, picture 12 and the opaque mode come back in the Blit as bank, picture and a mode
    // value of 0, after the source x of 32 set below.
    auto* picture = new ui::Picture(root, Region(200, 232, 0, 16), 4, 12, ui::kBlitOpaque);
    picture->sourceX = 32;
    ui::LayoutAll();
    ui::DrawAll();
    const auto texts = CallsOf("TextBlitter");
    ASSERT_EQ(texts.size(), 2u);
    // The shadow is drawn first, in black and shifted one pixel right and down, then the text in
    // its own colour. The shifted box runs one pixel past the label, and the batch's clip cuts it.
    EXPECT_EQ(texts[0].values, (std::vector<int64_t>{11, 111, 21, 41, -1, 0, 0x000000, 1}));
    EXPECT_EQ(texts[1].values, (std::vector<int64_t>{10, 110, 20, 40, -1, 0, 0x00FFFF, 1}));
    EXPECT_EQ(CallsOf("TextBatch").at(0).values, (std::vector<int64_t>{10, 110, 20, 40, 2, 1}))
        << "the shadow is cut by the label's clip";
    EXPECT_EQ(CallsOf("Blit").at(0).values, (std::vector<int64_t>{200, 0, 32, 16, 32, 0, 4, 12, 0, 0}));
}

}  // namespace
