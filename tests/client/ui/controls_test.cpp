// The reusable controls: moving frame windows within the screen, buttons and tick boxes, fading and
// blinking pictures, gauges, scroll bars and panes, and text lists.
#include "ui/controls.h"
#include "ui/scroll.h"
#include "ui/text_list.h"
#include "ui_fixture.h"

namespace {

using interface_test::CallsOf;
using interface_test::InterfaceTest;
using ui::Region;

// The regions are given as left, right, top, bottom; pressX and pressY are the press point, moveX
// and moveY the pointer after one move, and expected the frame afterwards.
struct DragCase {
    const char* what;
    Region start;
    bool keepAboveBar;
    bool movable;
    int32_t pressX, pressY, button;
    int32_t moveX, moveY;
    Region expected;
};

// For "free move", a press at 150,150 and a move to 170,160 shift the frame by 20,10. At "right
// edge", 500..600 plus 49 is held at 640 on the right. At "bottom of the screen", 340..440 plus 80
// is held at 480 below. With keepAboveBar, 240..340 plus 80 stops at a bottom of 352. A move to
// 250 lies outside the frame's 100..200 and does not drag it. A frame starting at -30 ends with
// its left edge at 10 after a move of 10.
TEST_F(InterfaceTest, DraggingAFrameWindowKeepsItOnTheScreenAndAboveThePanelWhenAsked) {
    const DragCase cases[] = {
        {"free move", Region(100, 200, 100, 200), false, true, 150, 150, 1, 170, 160, Region(120, 220, 110, 210)},
        {"right edge", Region(500, 600, 100, 200), false, true, 550, 150, 1, 599, 150, Region(540, 640, 100, 200)},
        {"above the panel", Region(100, 200, 240, 340), true, true, 150, 250, 1, 150, 330, Region(100, 200, 252, 352)},
        {"bottom of the screen", Region(100, 200, 340, 440), false, true, 150, 350, 1, 150, 430,
         Region(100, 200, 380, 480)},
        {"left edge", Region(5, 105, 100, 200), false, true, 50, 150, 1, 30, 150, Region(0, 100, 100, 200)},
        {"top edge", Region(100, 200, 5, 105), false, true, 150, 50, 1, 150, 30, Region(100, 200, 0, 100)},
        {"a move off the window does not drag", Region(100, 200, 100, 200), false, true, 150, 150, 1, 250, 150,
         Region(100, 200, 100, 200)},
        {"already past the left edge", Region(-30, 70, 100, 200), false, true, 10, 150, 1, 20, 150,
         Region(10, 110, 100, 200)},
        {"a right-button press does not drag", Region(100, 200, 100, 200), false, true, 150, 150, 2, 170, 160,
         Region(100, 200, 100, 200)},
        {"not movable", Region(100, 200, 100, 200), false, false, 150, 150, 1, 170, 160, Region(100, 200, 100, 200)},
    };
    // Each case builds a fresh desktop and frame, so no drag or z-order state carries over from
    // the previous case.
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.what);
        ui::Window* root = MakeDesktop();
        auto* frame = new ui::FrameWindow(root, c.start);
        frame->keepAboveBar = c.keepAboveBar;
        frame->movable = c.movable;
        ui::LayoutAll();
        Send(ui::kMouseDown, c.pressX, c.pressY, c.button);
        Send(ui::kMouseMove, c.moveX, c.moveY, 1, 0);
        EXPECT_EQ(frame->Rectangle(), c.expected);
        // A release ends the drag.
        const Region after = frame->Rectangle();
        // After the release, a further left-button move must leave the frame where the drag put
        // it.
        Send(ui::kMouseUp, c.moveX, c.moveY, c.button);
        ui::LayoutAll();
        Send(ui::kMouseMove, c.moveX + 5, c.moveY + 5, 1, 0);
        EXPECT_EQ(frame->Rectangle(), after);
    }
}

// The point 150,150 lies inside both frames, 0..200 and 100..300. The point 50,50 lies only inside
// the back frame, so pressing there brings the back frame to the front, and the button inside it
// can then be clicked.
TEST_F(InterfaceTest, AFrameWindowComesToTheFrontOnAPressAndHidesItFromTheWindowsBehind) {
    ui::Window* root = MakeDesktop();
    auto* back = new ui::FrameWindow(root, Region(0, 200, 0, 200));
    auto* front = new ui::FrameWindow(root, Region(100, 300, 100, 300));
    ui::LayoutAll();
    EXPECT_EQ(root->FirstChildWindow(), front) << "a new frame window activates itself";
    struct Counter : ui::Button {
        using Button::Button;
        void OnClick() override { ++clicks; }
        int clicks = 0;
    };
    auto* behind = new Counter(back, Region(100, 200, 100, 200));
    ui::LayoutAll();
    Click(150, 150);
    EXPECT_EQ(behind->clicks, 0) << "the front window took the press";
    Click(50, 50);
    ui::LayoutAll();
    EXPECT_EQ(root->FirstChildWindow(), back);
    Click(150, 150);
    EXPECT_EQ(behind->clicks, 1);
}

struct ClickCase {
    const char* what;
    int32_t downX, downY, upX, upY, button;
    bool visible;
    int clicks;
    int32_t buttonSeen;
};

// A click needs the press and the release both over the button at 10..30, and the button must be
// visible. A right click counts as a click too, and LastButtons reports 2 for it.
TEST_F(InterfaceTest, AButtonClicksWhenPressedAndReleasedOverIt) {
    struct Counting : ui::Button {
        using Button::Button;
        void OnClick() override {
            ++clicks;
            buttonSeen = ui::LastButtons();
        }
        int clicks = 0;
        int32_t buttonSeen = 0;
    };
    const ClickCase cases[] = {
        {"left click", 15, 15, 16, 16, 1, true, 1, 1},
        {"right click", 15, 15, 16, 16, 2, true, 1, 2},
        {"released elsewhere", 15, 15, 100, 100, 1, true, 0, 0},
        {"pressed elsewhere", 100, 100, 15, 15, 1, true, 0, 0},
        {"hidden", 15, 15, 15, 15, 1, false, 0, 0},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        ui::Window* root = MakeDesktop();
        auto* button = new Counting(root, Region(10, 30, 10, 30));
        button->visible = c.visible;
        ui::LayoutAll();
        Send(ui::kMouseDown, c.downX, c.downY, c.button);
        Send(ui::kMouseUp, c.upX, c.upY, c.button);
        EXPECT_EQ(button->clicks, c.clicks);
        EXPECT_EQ(button->buttonSeen, c.buttonSeen);
        // The pressed flag is cleared by every release, even one that makes no click.
        EXPECT_FALSE(button->pressed);
    }
}

// The Blit values read as x, y, width, height, source x, source y, bank, picture, mode and a last
// value. The ticked box is drawn from source x 0 of picture 119, and the clear box from source x
// 10. A CanChange that returns false leaves the tick as it is.
TEST_F(InterfaceTest, ACheckButtonTogglesWhenAllowedAndDrawsItsState) {
    struct Guarded : ui::CheckButton {
        using CheckButton::CheckButton;
        bool CanChange(bool newState) override { return allow; }
        bool allow = true;
    };
    ui::Window* root = MakeDesktop();
    auto* box = new Guarded(root, Region(10, 20, 10, 20));
    ui::LayoutAll();
    Click(12, 12);
    EXPECT_EQ(box->ticked, 1);
    ui::DrawAll();
    auto blits = CallsOf("Blit");
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].values, (std::vector<int64_t>{10, 10, 10, 10, 0, 0, 0, 119, 1, 0}));
    box->allow = false;
    Click(12, 12);
    EXPECT_EQ(box->ticked, 1);
    box->allow = true;
    Click(12, 12);
    EXPECT_EQ(box->ticked, 0);
    interface_test::Calls().clear();
    ui::DrawAll();
    EXPECT_EQ(CallsOf("Blit")[0].values[4], 10) << "clear box from source x 10";
}

// The expected values take a level of 0.025 after one 0.045 s tick. That gives a step of
// int(6.375) = 6, so the old picture is drawn with 1255 − 6 = 1249 and the new one with 1000 + 6 =
// 1006.
TEST_F(InterfaceTest, AFadePictureCrossFadesToANewPictureAndSettles) {
    ui::Window* root = MakeDesktop();
    auto* picture = new ui::FadePicture(root, Region(0, 32, 0, 32), 1, 10);
    ui::LayoutAll();
    ui::DrawAll();
    EXPECT_EQ(CallsOf("Blit").at(0).values, (std::vector<int64_t>{0, 0, 32, 32, 0, 0, 1, 10, 0, 0}));

    picture->SetPicture(1, 11);
    EXPECT_EQ(picture->level, 0.0f);
    ui::TickAll(0.045f);
    interface_test::Calls().clear();
    ui::DrawAll();
    auto blits = CallsOf("Blit");
    ASSERT_EQ(blits.size(), 2u);
    const int32_t step = static_cast<int32_t>(255.0f * 0.025f);
    EXPECT_EQ(blits[0].values[7], 10);
    EXPECT_EQ(blits[0].values[8], ui::kBlitTranslucent);
    EXPECT_EQ(blits[0].values[9], 1255 - step);
    EXPECT_EQ(blits[1].values[7], 11);
    EXPECT_EQ(blits[1].values[9], 1000 + step);

    // Early in the fade a further change keeps the old picture; past half-way it replaces it.
    picture->SetPicture(1, 12);
    EXPECT_EQ(picture->oldPicture, 10);
    int ticks = 0;
    while (picture->level < 1.0f && ticks < 1000) {
        ui::TickAll(0.045f);
        ++ticks;
        // Once the level passes 0.6 while 12 is showing, switching to 13 makes 12 the old picture.
        // Early in the fade, by contrast, 10 was kept as the old picture.
        if (picture->level > 0.6f && picture->picture == 12) picture->SetPicture(1, 13);
    }
    EXPECT_EQ(picture->oldPicture, 12);
    EXPECT_GT(ticks, 100) << "a fade lasts a few seconds of frames";
    EXPECT_LT(ticks, 1000);
    EXPECT_FALSE(picture->hasOld);
    interface_test::Calls().clear();
    ui::DrawAll();
    // A settled fade draws only its current picture.
    EXPECT_EQ(CallsOf("Blit").size(), 1u);

    client::g_client.eyeCandy.fading = 0;
    picture->SetPicture(2, 1);
    EXPECT_EQ(picture->level, 1.0f) << "without fading the change is immediate";
}

// The cumulative times are 0.1, 0.6, 1.1 and 1.5 s. The colour at index 4 of FilledBox switches at
// each half-second mark, and it reads the second colour at exactly 1.5 s.
TEST_F(InterfaceTest, ABlinkBoxChangesColourEveryHalfSecond) {
    ui::Window* root = MakeDesktop();
    new ui::BlinkBox(root, Region(0, 5, 0, 5), 0x111111, 0x222222);
    ui::LayoutAll();
    const std::pair<float, int64_t> steps[] = {{0.1f, 0x111111}, {0.5f, 0x222222}, {0.5f, 0x111111}, {0.4f, 0x222222}};
    for (const auto& [seconds, colour] : steps) {
        ui::TickAll(seconds);
        interface_test::Calls().clear();
        ui::DrawAll();
        EXPECT_EQ(CallsOf("FilledBox").at(0).values[4], colour);
    }
}

// On an 80-pixel gauge, 50 of 0..100 fills 40 pixels and 150 is held at 80. A value of −5 fills 0,
// and an empty range (10..10) also fills 0. A reversed range, 20..0 at 15, fills (15 − 20) / (0 −
// 20) × 80 = 20 pixels.
TEST_F(InterfaceTest, AGaugeFillsItsShareFromTheFullPictureAndTheRestFromTheEmptyOne) {
    struct GaugeCase {
        int32_t minimum, maximum, value;
        int32_t filled;
    };
    const GaugeCase cases[] = {{0, 100, 50, 40}, {0, 100, 150, 80}, {0, 100, -5, 0}, {10, 10, 10, 0}, {20, 0, 15, 20}};
    for (const GaugeCase& c : cases) {
        ui::Gauge gauge(nullptr, Region(0, 80, 0, 8));
        gauge.minimum = c.minimum;
        gauge.maximum = c.maximum;
        gauge.value = c.value;
        EXPECT_EQ(gauge.FilledLength(), c.filled) << c.minimum << ".." << c.maximum << " at " << c.value;
    }
    ui::Window* root = MakeDesktop();
    // A vertical gauge 50 pixels high at value 40 draws the top 20 pixels from the full picture
    // and the remaining 30 from the empty picture, starting at source y 20. Both blits use
    // crossOffset as their source x.
    auto* bar = new ui::Gauge(root, Region(100, 110, 100, 150), true);
    bar->value = 40;
    bar->fullPicture = 5;
    bar->emptyPicture = 6;
    bar->crossOffset = 3;
    ui::LayoutAll();
    ui::DrawAll();
    const auto blits = CallsOf("Blit");
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0].values, (std::vector<int64_t>{100, 100, 10, 20, 3, 0, 0, 5, 1, 0}));
    EXPECT_EQ(blits[1].values, (std::vector<int64_t>{100, 120, 10, 30, 3, 20, 0, 6, 1, 0}));
}

TEST_F(InterfaceTest, AScrollBarStepsByItsArrowsRepeatsWhileHeldAndJumpsToAPressOnItsTrack) {
    ui::Window* root = MakeDesktop();
    auto* bar = new ui::ScrollBar(root, Region(100, 110, 0, 100), true);
    // Reversed bounds are swapped into 0..9.
    bar->SetRange(9, 0);
    EXPECT_EQ(bar->minimum, 0);
    EXPECT_EQ(bar->maximum, 9);
    ui::LayoutAll();

    Send(ui::kMouseDown, 105, 95, 1);  // lower arrow
    EXPECT_EQ(bar->Value(), 1);
    // The first press steps the value at once. Repeats begin after half a second, and one 0.55 s
    // tick gives one repeat. The next 0.1 s adds two more steps, bringing the value to 4.
    ui::TickAll(0.4f);
    EXPECT_EQ(bar->Value(), 1) << "no repeat before half a second";
    ui::TickAll(0.15f);
    EXPECT_EQ(bar->Value(), 2);
    ui::TickAll(0.1f);
    EXPECT_EQ(bar->Value(), 4);
    Send(ui::kMouseUp, 105, 95, 1);
    ui::TickAll(1.0f);
    EXPECT_EQ(bar->Value(), 4);

    Send(ui::kMouseDown, 105, 5, 1);  // upper arrow
    EXPECT_EQ(bar->Value(), 3);
    Send(ui::kMouseUp, 105, 5, 1);
    for (int i = 0; i < 10; ++i) Send(ui::kMouseDown, 105, 5, 1), Send(ui::kMouseUp, 105, 5, 1);
    EXPECT_EQ(bar->Value(), 0) << "never below the minimum";

    Send(ui::kMouseDown, 105, 55, 1);  // on the track: 10 x 45 / 80 = 5.6
    EXPECT_EQ(bar->Value(), 5);
    Send(ui::kMouseMove, 105, 89, 1, 0);  // dragged with the left button: 10 x 79 / 80
    EXPECT_EQ(bar->Value(), 9);
    Send(ui::kMouseUp, 105, 89, 1);
    Send(ui::kMouseMove, 105, 20, 0, 0);  // a move without the button changes nothing
    EXPECT_EQ(bar->Value(), 9);
}

// One smooth tick toward a target of 5 shows 0.5. With scrolling eye candy off, the bar jumps to
// the target. The thumb is 6 pixels high inside an 80-pixel track that starts at 10, so its
// position is 10 + (80 − 6) × 5 / 10 = 47.
TEST_F(InterfaceTest, AScrollBarThumbFollowsTheValueSmoothlyOrAtOnce) {
    ui::Window* root = MakeDesktop();
    auto* bar = new ui::ScrollBar(root, Region(0, 10, 0, 100), true);
    bar->SetRange(0, 10);
    bar->SetTarget(5.0f);
    ui::LayoutAll();
    ui::TickAll(0.045f);
    EXPECT_FLOAT_EQ(bar->shown, 0.5f);
    client::g_client.eyeCandy.scrolling = 0;
    ui::TickAll(0.045f);
    EXPECT_FLOAT_EQ(bar->shown, 5.0f);
    EXPECT_EQ(bar->ThumbPosition(), 10 + 37);
    ui::DrawAll();
    EXPECT_EQ(CallsOf("Blit").at(0).values, (std::vector<int64_t>{0, 47, 10, 6, 0, 0, 0, 115, 1, 0}));
    // With an empty range (3..3), the thumb sits at the start of the track and the value is the
    // minimum.
    bar->SetRange(3, 3);
    EXPECT_EQ(bar->ThumbPosition(), 10);
    EXPECT_EQ(bar->Value(), 3);
}

// Ten lines of 13 pixels make a height of 130 in a 50-pixel view, so the bar's maximum is 130 − 50
// = 80. One wheel notch moves the list from −30 to −66, and ScrollToEnd moves it to −80. Clearing
// the list returns it to 0 and hides the bar.
TEST_F(InterfaceTest, AScrollPaneShowsABarOnlyWhenItsContentIsLargerAndScrollsTheContent) {
    ui::Window* root = MakeDesktop();
    auto* pane = new ui::ScrollPane(root, Region(0, 100, 0, 50));
    auto* list = new ui::TextList(pane, Region(0, 90, 0, 0));
    ui::LayoutAll();
    EXPECT_FALSE(pane->verticalBar->visible);
    for (int i = 0; i < 10; ++i) list->AddLine("line");
    EXPECT_EQ(list->Height(), 130);
    ui::LayoutAll();
    EXPECT_TRUE(pane->verticalBar->visible);
    EXPECT_FALSE(pane->horizontalBar->visible);
    EXPECT_EQ(pane->verticalBar->maximum, 80);
    pane->verticalBar->SetTarget(30.0f);
    ui::LayoutAll();
    EXPECT_EQ(list->top, -30);
    EXPECT_EQ(list->origin.y, -30);
    EXPECT_EQ(list->clip, Region(0, 90, 0, 50));

    Send(ui::kMouseWheel, 20, 20, -120);
    ui::LayoutAll();
    EXPECT_EQ(list->top, -66) << "one notch down moves the content up";
    pane->ScrollToEnd();
    ui::LayoutAll();
    EXPECT_EQ(list->top, -80);
    list->Clear();
    ui::LayoutAll();
    EXPECT_EQ(list->top, 0);
    EXPECT_FALSE(pane->verticalBar->visible);

    // Only the lines inside the view are drawn.
    for (int i = 0; i < 20; ++i) list->AddLine("row");
    ui::LayoutAll();
    interface_test::Calls().clear();
    ui::DrawAll();
    // Of 20 rows spaced 13 pixels apart, only the rows starting at 0, 13, 26 and 39 lie inside the
    // 50-pixel view.
    EXPECT_EQ(CallsOf("TextBlitter").size(), 4u);
}

// The list is 72 pixels wide and its text begins at 112, which leaves 60 pixels of text. Fifteen
// characters wrap onto two 13-pixel lines, so the entries start at 0, 26 and 39 and the height is
// 52.
TEST_F(InterfaceTest, ATextListWrapsItsLinesAndSelectsAndTicksThemOnAPress) {
    struct Recording : ui::TextList {
        using TextList::TextList;
        void OnSelect(int32_t index) override { selects.push_back(index); }
        void OnOtherButton(int32_t button) override { others.push_back(button); }
        bool CanTick(int32_t index, bool state) override { return index != 2; }
        std::vector<int32_t> selects, others;
    };
    ui::Window* root = MakeDesktop();
    auto* list = new Recording(root, Region(100, 172, 50, 50));
    list->tickBoxes = true;
    list->AddLine("abcdefghijklmno");  // 15 characters in 60 pixels: two lines
    list->AddLine("x", 0x7FFFFFFF);
    list->AddWideLine(u"wide");
    EXPECT_EQ(list->Entry(0).y, 0);
    EXPECT_EQ(list->Entry(1).y, 26);
    EXPECT_EQ(list->Entry(2).y, 39);
    EXPECT_EQ(list->Height(), 52);
    EXPECT_EQ(list->Entry(0).word, ui::kTextWhite);
    EXPECT_EQ(list->Entry(1).word, 0x0FFFFFFFu) << "colours keep 28 bits";
    EXPECT_EQ(list->Entry(2).word & ui::kEntryWide, ui::kEntryWide);
    ui::LayoutAll();

    // Y 80 is 30 pixels into the list, which is entry 1. A right-button press there selects it and
    // also reports button 2.
    Send(ui::kMouseDown, 150, 80, 2);
    EXPECT_EQ(list->selected, 1);
    EXPECT_EQ(list->selects, std::vector<int32_t>{1});
    EXPECT_EQ(list->others, std::vector<int32_t>{2});
    EXPECT_FALSE(list->IsTicked(1)) << "a press beside the tick box does not tick";
    // X 105 is in the tick column left of 112. A press at y 92 (42 pixels into the list) reaches
    // entry 2, which CanTick refuses to tick; that press still leaves entry 2 selected, as the
    // later check shows.
    Send(ui::kMouseDown, 105, 78, 1);
    EXPECT_TRUE(list->IsTicked(1));
    Send(ui::kMouseDown, 105, 92, 1);
    EXPECT_FALSE(list->IsTicked(2)) << "CanTick refused";
    Send(ui::kMouseDown, 150, 120, 1);
    EXPECT_EQ(list->selected, 2) << "a press below the lines selects nothing new";

    interface_test::Calls().clear();
    ui::DrawAll();
    const auto texts = CallsOf("TextBlitter");
    // The two narrow draws are entry 0's two lines and entry 1; the selected wide entry is drawn
    // in red.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].values[0], 112) << "text starts right of the tick box";
    const auto wide = CallsOf("TextBlitterU");
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].values[6], ui::kTextRed) << "the selected line";
}

}  // namespace
