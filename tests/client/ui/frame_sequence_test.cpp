// The frame's input: mouse events built from the input driver's state, the keyboard callbacks and
// typed text passed on to the dialog layer and the game when the desktop leaves them, and the
// desktop's frame passes.
#include "ui/desktop_frame.h"
#include "ui/edit_box.h"
#include "ui_fixture.h"

namespace {

using interface_test::CallsOf;
using interface_test::InterfaceTest;
using ui::Region;

// Shared by every MouseLog window. It is a function-local static, so it outlives each test, and
// each step clears it before comparing.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Unknown codes print as their number, so an unexpected event still shows up in the log as
// something readable.
std::string Name(int32_t code) {
    switch (code) {
        case ui::kMouseDown: return "down";
        case ui::kMouseUp: return "up";
        case ui::kMouseMove: return "move";
        case ui::kMouseWheel: return "wheel";
        default: return std::to_string(code);
    }
}

// Logs the mouse events that reach it.
class MouseLog : public ui::Window {
public:
    using Window::Window;
    // Logs only events that the base handler passes and whose code carries kRoutePositional. A
    // move also gets its rightHeld value after a comma, so "move 1,0" means detail 1 and rightHeld
    // 0.
    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override {
        const bool pass = Window::HandleEvent(code, x, y, detail, rightHeld, localize);
        if (pass && ui::HasFlag(code, ui::kRoutePositional))
            Log().push_back(Name(code) + " " + std::to_string(detail) + (code == ui::kMouseMove ? "," + std::to_string(rightHeld) : ""));
        return pass;
    }
};

// One poll of the input driver: the left and right button states and the wheel value z, with the
// events expected from it in order.
struct MouseStep {
    int32_t left, right, z;
    std::vector<std::string> events;
};

TEST_F(InterfaceTest, TheMousePassTurnsButtonChangesIntoPressesAndReleasesAroundAMoveEveryFrame) {
    MakeDesktop();
    // The log window covers the whole 640x480 screen, so every positional event at (50, 60)
    // reaches it.
    new MouseLog(ui::GetDesktop(), Region(0, 640, 0, 480));
    ui::LayoutAll();
    // Traced by changes from the previous poll. Left going 0 to 1 gives "down 1" before the move.
    // Right going 0 to 1 gives "down 2". Releasing both gives the move first, then "up 1" and "up
    // 2". z dropping from 500 to 380 gives "wheel -120" before the move.
    const MouseStep steps[] = {
        {0, 0, 500, {"move 0,0"}},  // the first poll only sets the wheel's base
        {1, 0, 500, {"down 1", "move 1,0"}},
        {1, 0, 500, {"move 1,0"}},
        {1, 1, 500, {"down 2", "move 1,1"}},
        {0, 0, 500, {"move 0,0", "up 1", "up 2"}},
        {0, 0, 380, {"wheel -120", "move 0,0"}},
    };
    for (const MouseStep& step : steps) {
        // The driver state is set as left, right, x, y, z; the position stays at (50, 60) for
        // every step.
        interface_test::Mouse() = {step.left, step.right, 50, 60, step.z};
        Log().clear();
        ui::MousePass();
        EXPECT_EQ(Log(), step.events);
        EXPECT_EQ(ui::CurrentMouse().x, 50);
        EXPECT_EQ(ui::CurrentMouse().y, 60);
    }
    // After the loop the pointer still lies over the log window.
    EXPECT_TRUE(ui::CurrentMouse().overInterface);
    // (700, 700) lies outside the 640x480 desktop.
    ui::RouteMouse(700, 700, false, false, 380);
    EXPECT_FALSE(ui::CurrentMouse().overInterface) << "off every window: the world gets the mouse";
}

TEST_F(InterfaceTest, KeysTheDesktopLeavesGoToTheDialogLayerAndThenToTheGame) {
    // Static so the capture-free hook lambdas below can reach it.
    static std::vector<std::string> seen;
    seen.clear();
    ui::KeyHooks& hooks = ui::KeyHooksFor();
    hooks.dialogKeyDown = [](int32_t scan) {
        seen.push_back("dialog down " + std::to_string(scan));
        // The dialog layer claims only scan 59. Every other key it is offered goes on to
        // gameKeyDown.
        return scan == 59;
    };
    hooks.gameKeyDown = [](int32_t scan) { seen.push_back("game down " + std::to_string(scan)); };
    // Never claims a release, so every release the desktop leaves reaches gameKeyUp.
    hooks.dialogKeyUp = [](int32_t) { return false; };
    hooks.gameKeyUp = [](int32_t scan) { seen.push_back("game up " + std::to_string(scan)); };

    MakeDesktop();
    auto* box = new ui::EditBox(ui::GetDesktop(), Region(0, 100, 0, 20));
    ui::Activate(box);
    ui::LayoutAll();

    // The box takes the press, so neither hook sees "down 30". The release still reaches the game
    // as "game up 30".
    ui::KeyDownCallback(30);  // 'a': typed into the box
    ui::KeyUpCallback(30);
    EXPECT_EQ(box->GetText(), "a");
    ui::KeyDownCallback(59);  // F1: taken by a dialog
    ui::KeyDownCallback(1);   // Escape: nobody here wants it
    EXPECT_EQ(seen, (std::vector<std::string>{"game up 30", "dialog down 59", "dialog down 1", "game down 1"}));

    seen.clear();
    box->SetText("");
    // The expected log shows kScanBackspace is 14. An empty box does not take it, so it goes on to
    // the dialog layer and then the game.
    ui::KeyDownCallback(ui::kScanBackspace);
    EXPECT_EQ(seen, (std::vector<std::string>{"dialog down 14", "game down 14"}))
        << "Backspace in an empty box still reaches the game";
    seen.clear();
    box->SetText("ab");
    // With text to delete, the box takes the key: it removes one character and no hook is called.
    ui::KeyDownCallback(ui::kScanBackspace);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(box->GetText(), "a");

    EXPECT_FALSE(ui::OfferKeyDown(ui::kScanLeftShift) && box->GetText().empty());
    // With no desktop, KeyDownCallback hands every key straight to the dialog hook and then the
    // game hook.
    ui::RemoveDesktop();
    seen.clear();
    ui::KeyDownCallback(30);
    EXPECT_EQ(seen, (std::vector<std::string>{"dialog down 30", "game down 30"})) << "no desktop: straight on";
}

// Installed as the display driver's getUnicodeBuffer. It fills four UTF-16 units (t, space, one
// non-ASCII unit, !), sets count to 4 and charset to 1, and returns 1.
int32_t FetchTyped(drivers::UnicodeBuffer* buffer) {
    const std::u16string text = u"t \u4e16!";
    for (size_t i = 0; i < text.size(); ++i) buffer->units[i] = text[i];
    buffer->count = static_cast<uint32_t>(text.size());
    buffer->charset = 1;
    return 1;
}

TEST_F(InterfaceTest, TypedTextTheDesktopDoesNotTakeGoesOnAsOnePiece) {
    // Static for the same reason as the key log: the hooks are capture-free lambdas.
    static std::u16string dialogGot, gameGot;
    dialogGot.clear();
    gameGot.clear();
    client::g_client.drivers.display.getUnicodeBuffer = &FetchTyped;
    ui::KeyHooksFor().dialogText = [](const char16_t* characters, int32_t count) {
        dialogGot.assign(characters, static_cast<size_t>(count));
        // Returning false leaves the text unclaimed. It then reaches gameText one unit at a time,
        // which rebuilds the same string.
        return false;
    };
    ui::KeyHooksFor().gameText = [](char16_t c) { gameGot += c; };
    MakeDesktop();
    // No window is active, so the desktop takes nothing. The dialog hook gets the whole piece in
    // one call.
    ui::TypedTextPass();
    EXPECT_EQ(dialogGot, u"t \u4e16!");
    EXPECT_EQ(gameGot, u"t \u4e16!");

    // A wide box with the input-method editor on takes them all.
    auto* box = new ui::WideEditBox(ui::GetDesktop(), Region(0, 100, 0, 20));
    box->SetText(u"t ");
    ui::Activate(box);
    ui::LayoutAll();
    // After activation and layout, the wide box has the input method on. The next pass appends all
    // four units after its "t ", giving "t t " followed by the typed units.
    ui::UpdateInputMethod();
    dialogGot.clear();
    gameGot.clear();
    ui::TypedTextPass();
    EXPECT_EQ(box->GetText(), u"t t \u4e16!");
    EXPECT_TRUE(dialogGot.empty());
    EXPECT_TRUE(gameGot.empty());
}

TEST_F(InterfaceTest, TheFramePassesCloseWindowsDrawThePointerLastAndSwitchTheInputMethod) {
    static std::vector<bool> switches;
    switches.clear();
    // Records every on/off report of the input-method switch.
    ui::SetInputMethodSwitch([](bool on) { switches.push_back(on); });
    MakeDesktop();
    auto* box = new ui::WideEditBox(ui::GetDesktop(), Region(0, 100, 0, 20));
    auto* doomed = new ui::Window(ui::GetDesktop(), Region(0, 10, 0, 10));
    ui::Activate(box);
    // Close only marks the window. The PointerPass below runs the layout pass that removes it,
    // leaving only the box.
    ui::Close(doomed);
    interface_test::Mouse() = {0, 0, 300, 200, 0};
    EXPECT_FALSE(ui::PointerPass());
    EXPECT_EQ(ui::GetDesktop()->ChildCount(), 1) << "the layout pass closed it";
    box->SetText(u"g hi");
    EXPECT_FALSE(ui::PointerPass());
    EXPECT_EQ(switches, std::vector<bool>{true});
    // The active box's caretPhase advances by the elapsed seconds, from 0 to 0.3.
    ui::AnimationPass(0.3f);
    EXPECT_FLOAT_EQ(box->caretPhase, 0.3f);
    // Cleared so that back() is the last call made by DrawPass.
    interface_test::Calls().clear();
    ui::Close(box);
    // The box was closed before this pass. It is still drawn, the pointer blit (values[7] is 2)
    // comes after it, and the box is removed only once drawing ends.
    ui::DrawPass();
    ASSERT_FALSE(interface_test::Calls().empty());
    EXPECT_EQ(interface_test::Calls().back().entry, "Blit");
    EXPECT_EQ(interface_test::Calls().back().values[7], 2) << "the pointer is drawn last";
    EXPECT_EQ(ui::GetDesktop()->ChildCount(), 0) << "closed after drawing";
    // With the box gone, this pass reports the switch off, so the record becomes true, then false.
    EXPECT_FALSE(ui::PointerPass());
    EXPECT_EQ(switches, (std::vector<bool>{true, false}));
    // Reset so later tests do not push into this test's static vector.
    ui::SetInputMethodSwitch(nullptr);
}

}  // namespace
