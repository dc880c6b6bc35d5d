// Tooltips: when they appear (also with FastTips), what hides them again, where the popup goes, and
// an area deleted while it is the tooltip.
#include "ui/tooltips.h"
#include "ui_fixture.h"

namespace {

using interface_test::CallsOf;
using interface_test::InterfaceTest;
using ui::Region;

constexpr float kFrame = 0.045f;

class TooltipTest : public InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        MakeDesktop();
        area = new ui::TooltipArea(ui::GetDesktop(), Region(100, 150, 100, 120), "Sword");
        ui::LayoutAll();
    }
    // One frame with the pointer at (x, y): mouse, tick, draw. True when the popup was drawn.
    bool Frame(int32_t x, int32_t y, bool left = false) {
        ui::RouteMouse(x, y, left, false, 0);
        ui::TickAll(kFrame);
        interface_test::Calls().clear();
        ui::DrawAll();
        return !CallsOf("TextBlitter").empty();
    }
    int FramesUntilShown(int32_t x, int32_t y) {
        for (int frame = 1; frame <= 200; ++frame)
            if (Frame(x, y)) return frame;
        return -1;
    }
    ui::TooltipArea* area = nullptr;
};

TEST_F(TooltipTest, ATooltipAppearsAfterAboutNineTenthsOfASecondOrATenthWithFastTips) {
    EXPECT_EQ(FramesUntilShown(110, 110), 20);  // 20 x 45 ms x 1.125 passes 1.0
    Frame(300, 300);
    Frame(300, 300, true);
    Frame(300, 300);  // a release anywhere starts the wait again
    client::g_client.eyeCandy.fastTips = 1;
    EXPECT_EQ(FramesUntilShown(120, 110), 3);  // 3 x 45 ms x 10
}

TEST_F(TooltipTest, MovingInsideTheAreaOrReleasingAButtonHidesItButLeavingDoesNot) {
    ASSERT_GT(FramesUntilShown(110, 110), 0);
    EXPECT_TRUE(Frame(300, 300)) << "leaving the area does not re-arm it";
    EXPECT_TRUE(Frame(110, 110)) << "back where it was: no movement inside the area";
    EXPECT_FALSE(Frame(111, 110)) << "a movement inside the area starts the wait again";
    ASSERT_GT(FramesUntilShown(111, 110), 0);
    EXPECT_TRUE(Frame(300, 300, true));
    EXPECT_FALSE(Frame(300, 300)) << "the release hid it";
    EXPECT_FALSE(Frame(300, 300)) << "and it stays hidden away from the area";
}

TEST_F(TooltipTest, ThePopupSitsAboveAndRightOfTheAreaWithinTheScreen) {
    ASSERT_GT(FramesUntilShown(110, 110), 0);
    const auto blits = CallsOf("Blit");
    ASSERT_FALSE(blits.empty());
    // One line of text: 13 high, bottom on the area's top edge (the panel starts on an even row).
    EXPECT_EQ(blits[0].values[0], 150);
    EXPECT_EQ(blits[0].values[1], 86);
    const auto text = CallsOf("TextBlitter").at(0);
    EXPECT_EQ(text.text, "Sword");
    EXPECT_EQ(text.values[0], 150);
    EXPECT_EQ(text.values[1], 350);
    EXPECT_EQ(text.values[2], 87);
    EXPECT_EQ(text.values[3], 100);
    EXPECT_EQ(ui::CurrentTooltip(), nullptr) << "cleared once drawn";

    area->SetRectangle(Region(600, 630, 300, 320));
    ui::LayoutAll();
    ASSERT_GT(FramesUntilShown(610, 310), 0);
    EXPECT_EQ(CallsOf("TextBlitter").at(0).values[0], 440);
}

TEST_F(TooltipTest, AnAreaDoesNotClaimThePointerAndHasNoPopupWithoutText) {
    Frame(110, 110);
    EXPECT_FALSE(ui::CurrentMouse().overInterface);
    area->text.clear();
    EXPECT_EQ(FramesUntilShown(110, 110), -1);
}

TEST_F(TooltipTest, DeletingTheCurrentTooltipClearsIt) {
    ASSERT_GT(FramesUntilShown(110, 110), 0);
    ui::DrawWindow(ui::GetDesktop());
    ASSERT_EQ(ui::CurrentTooltip(), area);
    ui::Close(area);
    ui::LayoutAll();
    EXPECT_EQ(ui::CurrentTooltip(), nullptr);
    interface_test::Calls().clear();
    ui::DrawCurrentTooltip();
    EXPECT_TRUE(interface_test::Calls().empty());
}

}  // namespace
