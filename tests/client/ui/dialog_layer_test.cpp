// The dialog layer: property lists, what each control draws and how it answers the mouse and keys,
// which dialog gets a press, the click guard after a close, and the key hooks of the input pass.
#include "ui/dialog_layer.h"

#include "ui/controls.h"
#include "ui/desktop_frame.h"
#include "ui_fixture.h"

namespace {

using interface_test::CallsOf;
using interface_test::InterfaceTest;

struct Heard {
    int32_t event;
    int32_t argument;
};

class DialogLayerTest : public InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        ui::CloseAllDialogs();
    }
    void TearDown() override {
        ui::CloseAllDialogs();
        InterfaceTest::TearDown();
    }

    // A callback that records every event but the per-frame one.
    ui::DialogCallback Recorder() {
        return [this](ui::DialogControl&, int32_t event, int32_t argument) {
            if (event != ui::kDialogEventFrame) heard.push_back({event, argument});
        };
    }

    // One frame of the layer's mouse with the buttons as given; a press is a frame down then up.
    static void Frame(int32_t x, int32_t y, bool left = false, bool right = false) {
        ui::DialogMouse(x, y, left, right);
    }
    static void Press(int32_t x, int32_t y, bool right = false) {
        Frame(x, y, !right, right);
        Frame(x, y);
    }

    std::vector<Heard> heard;
};

TEST(PropertyListTest, SettingReplacesEveryBlockOfTheNameAndLookupFindsTheValue) {
    ui::PropertyList list;
    list.SetText("ScriptName", "quest");
    list.SetInt("Tag", 1);
    list.SetText("ScriptName", "board");
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.GetText("ScriptName"), "board");
    EXPECT_EQ(list.GetInt("Tag"), 1);
    // Integers are four little-endian bytes; another length is no integer.
    list.SetInt("Value", -2);
    EXPECT_EQ(list.Get("Value")->value, (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(list.GetInt("ScriptName"), std::nullopt);
    EXPECT_EQ(list.Get("Missing"), nullptr);
    // Names are cut to 27 characters on both sides, so a long name is found again.
    const std::string longName(40, 'n');
    list.SetInt(longName, 7);
    EXPECT_EQ(list.GetInt(longName), 7);
    EXPECT_EQ(list.GetInt(std::string(27, 'n')), 7);
    EXPECT_EQ(list.Get(longName)->name.size(), ui::kPropertyNameLimit);
}

TEST_F(DialogLayerTest, ControlsDrawAtTheirDialogWithTheirPictures) {
    ui::Dialog* dialog = ui::CreateDialog(100, 50, 300, 200);
    dialog->hasBackground = true;
    dialog->backgroundBank = 9;
    dialog->backgroundPicture = 210;
    dialog->backgroundMode = 1;
    ui::DialogPictureButton* button = dialog->AddPictureButton(10, 20, 40, 30);
    button->SetPicture(3, 44);
    ui::DialogCheckBox* ticked = dialog->AddCheckBox(10, 60, 100, 16);
    ticked->ticked = true;
    dialog->AddCheckBox(10, 80, 100, 16);
    ui::DialogLabel* label = dialog->AddStaticLabel(5, 100, 200, 20, "Quest board");
    ui::DialogScrollBar* vertical = dialog->AddVScrollBar(280, 0, 100);
    ui::DialogScrollBar* horizontal = dialog->AddHScrollBar(0, 180, 120);
    ui::DrawDialogs();

    const auto blits = CallsOf("Blit");
    ASSERT_GE(blits.size(), 4u);
    EXPECT_EQ(blits[0].values, (std::vector<int64_t>{100, 50, 300, 200, 0, 0, 9, 210, 1, 0}));
    EXPECT_EQ(blits[1].values, (std::vector<int64_t>{110, 70, 40, 30, 0, 0, 3, 44, 1, 0}));
    // Ticked at source x 64, clear at 48, of picture 1 of bank 0.
    EXPECT_EQ(blits[2].values, (std::vector<int64_t>{110, 110, 16, 16, 64, 0, 0, 1, 1, 0}));
    EXPECT_EQ(blits[3].values, (std::vector<int64_t>{110, 130, 16, 16, 48, 0, 0, 1, 1, 0}));
    const auto texts = CallsOf("feDrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Quest board");
    EXPECT_EQ(texts[0].values[0], 105);
    EXPECT_EQ(texts[0].values[1], 150);
    EXPECT_EQ(label->dialog, dialog);
    // Scroll bars keep their thickness of 16 whatever the other side.
    EXPECT_EQ(vertical->width, 16);
    EXPECT_EQ(vertical->height, 100);
    EXPECT_EQ(horizontal->width, 120);
    EXPECT_EQ(horizontal->height, 16);
    // Controls keep the order they were added in; the last is the top-most.
    EXPECT_EQ(dialog->Controls().back().get(), horizontal);
}

TEST_F(DialogLayerTest, PressesReachTheTopMostControlOfTheTopMostDialogOnce) {
    ui::Dialog* below = ui::CreateDialog(0, 0, 200, 200);
    std::vector<Heard> belowHeard;
    below->AddHotArea(0, 0, 200, 200, [&belowHeard](ui::DialogControl&, int32_t event, int32_t argument) {
        belowHeard.push_back({event, argument});
    });
    ui::Dialog* above = ui::CreateDialog(50, 50, 100, 100);
    above->AddPictureButton(0, 0, 50, 50, Recorder());
    above->AddPictureButton(10, 10, 20, 20, Recorder(), 2);

    Press(65, 65);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].event, ui::kDialogEventLeftClick);
    Press(65, 65, true);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].event, ui::kDialogEventRightClick);
    // A held button is one press, however many frames it stays down.
    Frame(55, 55, true);
    Frame(55, 55, true);
    Frame(55, 55, true);
    Frame(55, 55);
    EXPECT_EQ(heard.size(), 3u);
    // An empty part of the top dialog takes the press: the dialog below hears nothing.
    Press(140, 140);
    EXPECT_TRUE(belowHeard.empty());
    Press(10, 10);
    ASSERT_EQ(belowHeard.size(), 1u);
    // Outside every dialog nobody hears it, and the layer says the pointer is not over it.
    EXPECT_FALSE(ui::DialogMouse(300, 300, true, false));
    EXPECT_TRUE(ui::DialogMouse(10, 10, false, false));
}

TEST_F(DialogLayerTest, ADesktopWindowOverThePointerKeepsThePressFromTheDialogs) {
    ui::Window* root = MakeDesktop();
    new ui::FrameWindow(root, ui::Region(0, 100, 0, 100));
    ui::LayoutAll();
    ui::Dialog* dialog = ui::CreateDialog(0, 0, 300, 300);
    dialog->AddHotArea(0, 0, 300, 300, Recorder());
    interface_test::Mouse() = {1, 0, 50, 50, 0};
    ui::PointerPass();
    ui::DialogFrame();
    EXPECT_TRUE(heard.empty());
    interface_test::Mouse() = {0, 0, 200, 200, 0};
    ui::PointerPass();
    ui::DialogFrame();
    interface_test::Mouse() = {1, 0, 200, 200, 0};
    ui::PointerPass();
    ui::DialogFrame();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(DialogLayerTest, ThePressThatClosesADialogDoesNotActAgainForTwoFrames) {
    ui::Dialog* below = ui::CreateDialog(0, 0, 200, 200);
    below->AddHotArea(0, 0, 200, 200, Recorder());
    ui::Dialog* closer = ui::CreateDialog(0, 0, 100, 100);
    bool closingSlotRan = false;
    struct Watch : ui::DialogHotArea {
        using DialogHotArea::DialogHotArea;
        void DialogClosing() override { *ran = true; }
        bool* ran = nullptr;
    };
    auto watch = std::make_unique<Watch>(closer, 0, 0, 100, 100);
    watch->ran = &closingSlotRan;
    watch->callback = [](ui::DialogControl& control, int32_t event, int32_t) {
        if (event == ui::kDialogEventLeftClick) ui::CloseDialog(control.dialog);
    };
    closer->AddControl(std::move(watch));

    Frame(20, 20, true);
    EXPECT_TRUE(closingSlotRan);
    EXPECT_FALSE(ui::IsOpen(closer));
    EXPECT_TRUE(ui::DialogClickGuarded());
    // Up and down again within the guard: nothing reaches the dialog below.
    Frame(20, 20);
    Frame(20, 20, true);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(ui::DialogClickGuarded());
    Frame(20, 20);
    Frame(20, 20, true);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(DialogLayerTest, DialogsQueuedForClosingStayUntilTheFrameEnds) {
    ui::Dialog* dialog = ui::CreateDialog(0, 0, 100, 100);
    ui::CloseDialogAtFrameEnd(dialog);
    EXPECT_TRUE(ui::IsOpen(dialog));
    ui::CloseQueuedDialogs();
    EXPECT_FALSE(ui::IsOpen(dialog));
    EXPECT_EQ(ui::TopDialog(), nullptr);
}

TEST_F(DialogLayerTest, EditBoxesTakeTheKeysOfTheTopDialogWithinTheirLimit) {
    std::vector<int32_t> gameKeys;
    static std::vector<int32_t>* keys = nullptr;
    keys = &gameKeys;
    ui::InstallDialogKeyHooks();
    ui::KeyHooksFor().gameKeyDown = [](int32_t scan) { keys->push_back(scan); };
    ui::KeyHooksFor().gameText = [](char16_t) { keys->push_back(-1); };

    ui::Dialog* dialog = ui::CreateDialog(0, 0, 200, 100);
    ui::DialogEditBox* narrow = dialog->AddEditBox(10, 10, 100, 18);
    narrow->maxLength = 5;
    ui::DialogEditBox* wide = dialog->AddEditBox(10, 40, 100, 18, true);

    // Unfocused, keys and text go on to the game.
    ui::KeyDownCallback(30);
    EXPECT_EQ(gameKeys.size(), 1u);
    Press(20, 15);
    EXPECT_TRUE(narrow->IsFocused());
    EXPECT_TRUE(narrow->WantsTextInput());
    ui::KeyDownCallback(30);  // 'a' types: the key is the box's, not a game key
    EXPECT_EQ(gameKeys.size(), 1u);
    // Its release stays with the box; the release of a key the box never took goes on.
    static std::vector<int32_t>* releases = nullptr;
    std::vector<int32_t> gameReleases;
    releases = &gameReleases;
    ui::KeyHooksFor().gameKeyUp = [](int32_t scan) { releases->push_back(scan); };
    ui::KeyUpCallback(30);
    ui::KeyUpCallback(72);
    EXPECT_EQ(gameReleases, std::vector<int32_t>{72});
    const std::u16string typed = u"quest board";
    EXPECT_TRUE(ui::DialogText(typed.data(), static_cast<int32_t>(typed.size())));
    // Past the limit the characters are refused, not cut from what was typed.
    EXPECT_EQ(narrow->GetText(), "quest");
    ui::KeyDownCallback(14);  // Backspace
    EXPECT_EQ(narrow->GetText(), "ques");
    const char16_t notLatin[] = {u'\u4E2D', u'!'};
    ui::DialogText(notLatin, 2);
    EXPECT_EQ(narrow->GetText(), "ques!");  // an 8-bit box refuses a character it cannot hold

    Press(20, 45);
    EXPECT_TRUE(wide->IsFocused());
    ui::DialogText(notLatin, 2);
    EXPECT_EQ(wide->GetWideText(), std::u16string(notLatin, 2));

    // A dialog opened above takes the keys from the one below.
    ui::CreateDialog(300, 300, 50, 50);
    EXPECT_FALSE(ui::DialogText(notLatin, 1));
    ui::KeyDownCallback(30);
    EXPECT_EQ(gameKeys.size(), 2u);
    // A press away from the box takes the focus.
    Press(320, 320);
    EXPECT_EQ(ui::FocusedControl(), nullptr);
}

TEST_F(DialogLayerTest, ListComboAndScrollBarAnswerTheirPresses) {
    ui::Dialog* dialog = ui::CreateDialog(0, 0, 400, 300);
    ui::DialogListBox* list = dialog->AddListBox(0, 0, 100, 85, Recorder());
    list->rows = {"one", "two", "three"};
    Press(10, 20);  // the second row of 17 pixels
    EXPECT_EQ(list->selected, 1);
    Press(95, 40);  // the scroll bar's column picks nothing
    EXPECT_EQ(list->selected, 1);
    Press(10, 70);  // past the rows
    EXPECT_EQ(list->selected, 1);

    ui::DialogComboBox* combo = dialog->AddComboBox(150, 0, 100, 17, Recorder());
    combo->choices = {"north", "south", "east"};
    Press(160, 5);
    EXPECT_TRUE(combo->open);
    // The open list lies below the box and answers there.
    Press(160, 17 + 17 * 2 + 3);
    EXPECT_FALSE(combo->open);
    EXPECT_EQ(combo->GetText(), "east");
    Press(160, 5);
    Press(390, 290);  // a press elsewhere closes it
    EXPECT_FALSE(combo->open);

    ui::DialogScrollBar* bar = dialog->AddVScrollBar(300, 0, 116);
    bar->maximum = 10;
    bar->page = 3;
    Press(305, 110);  // the lower arrow
    EXPECT_EQ(bar->value, 1);
    Press(305, 5);  // the upper arrow
    Press(305, 5);
    EXPECT_EQ(bar->value, 0);
    Press(305, 80);  // the track below the thumb: a page
    EXPECT_EQ(bar->value, 3);
    // Dragging the thumb to the end of the track.
    const int32_t thumb = bar->ThumbPosition();
    Frame(305, thumb + 2, true);
    Frame(305, 200, true);
    Frame(305, 200);
    EXPECT_EQ(bar->value, 10);
}

TEST_F(DialogLayerTest, AHoverTextShowsAfterFiveRestingFramesInsideTheScreen) {
    ui::Dialog* dialog = ui::CreateDialog(560, 440, 80, 40);
    ui::DialogHoverText* hover = dialog->AddHoverText(0, 0, 80, 40, "Fire Bolt (ignis)");
    for (int frame = 0; frame < 4; ++frame) Frame(630, 470);
    EXPECT_FALSE(hover->Showing());
    Frame(630, 470);
    EXPECT_TRUE(hover->Showing());
    interface_test::Calls().clear();
    ui::DrawDialogs();
    const auto texts = CallsOf("feDrawText");
    ASSERT_EQ(texts.size(), 1u);
    // Pushed back inside the screen from the corner.
    EXPECT_LE(texts[0].values[0] + texts[0].values[2], ui::kScreenWidth);
    EXPECT_LE(texts[0].values[1] + texts[0].values[3], ui::kScreenHeight);
    Frame(10, 10);
    EXPECT_FALSE(hover->Showing());
}

TEST_F(DialogLayerTest, AHoverTextOfSeveralLinesIsDrawnLineByLineUnderEachOther) {
    ui::Dialog* dialog = ui::CreateDialog(100, 100, 80, 40);
    ui::DialogHoverText* hover = dialog->AddHoverText(0, 0, 80, 40, "Fire Bolt\nElemental Magic\n\nLevel: 3");
    for (int frame = 0; frame < 5; ++frame) Frame(110, 110);
    ASSERT_TRUE(hover->Showing());
    interface_test::Calls().clear();
    ui::DrawDialogs();
    const auto texts = CallsOf("feDrawText");
    ASSERT_EQ(texts.size(), 3u) << "the empty line draws nothing";
    EXPECT_EQ(texts[0].text, "Fire Bolt");
    EXPECT_EQ(texts[1].text, "Elemental Magic");
    EXPECT_EQ(texts[2].text, "Level: 3");
    const int64_t step = texts[1].values[1] - texts[0].values[1];
    EXPECT_GT(step, 0);
    EXPECT_EQ(texts[2].values[1] - texts[1].values[1], 2 * step) << "the empty line keeps its place";
    EXPECT_EQ(texts[0].values[0], texts[2].values[0]);
}

TEST_F(DialogLayerTest, AListRowsTabSplitsItIntoALeftAndARightAlignedColumn) {
    ui::Dialog* dialog = ui::CreateDialog(100, 100, 200, 100);
    ui::DialogListBox* list = dialog->AddListBox(0, 0, 200, 100);
    list->rows = {"Mining\t7.00", "Plain"};
    interface_test::Calls().clear();
    ui::DrawDialogs();
    const auto texts = CallsOf("feDrawText");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "Mining");
    EXPECT_EQ(texts[0].values[5], -1);
    EXPECT_EQ(texts[1].text, "7.00");
    EXPECT_EQ(texts[1].values[5], 1) << "right-aligned";
    EXPECT_EQ(texts[2].text, "Plain");
}

TEST_F(DialogLayerTest, AnItemDroppedOnADialogReachesTheControlUnderIt) {
    ui::Dialog* dialog = ui::CreateDialog(100, 100, 100, 100);
    dialog->AddHotArea(10, 10, 48, 48, Recorder());
    EXPECT_TRUE(ui::DropOnDialogs(120, 120, 4));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].event, ui::kDialogEventItemDropped);
    EXPECT_EQ(heard[0].argument, ui::kDialogDropBase + 4);
    EXPECT_FALSE(ui::DropOnDialogs(50, 50, 4));
}

}  // namespace
