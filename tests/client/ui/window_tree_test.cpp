// The window tree: which windows an event reaches (a table of events over one tree), activation and
// the active chain, closing at the layout pass, and the order of the layout, tick and draw passes.
#include <memory>

#include "ui/controls.h"
#include "ui_fixture.h"

namespace {

using interface_test::InterfaceTest;
using ui::Region;
using ui::Window;

// Shared by every Probe. Destructors log here too, so the log also records deletions.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// A window that logs the events that pass its filter, and its ticks and draws.
class Probe : public Window {
public:
    Probe(Window* parent, const Region& r, std::string probeName, bool stopsOnPress = false)
        : Window(parent, r), name(std::move(probeName)), stopOnPress(stopsOnPress) {}
    // Logs "~name" so tests can see which windows were deleted and in what order.
    ~Probe() override { Log().push_back("~" + name); }

    // Logs only what the base filter passes. For kDropUnclaimed it adds a second entry. A passed
    // press on a stopOnPress probe calls StopSiblings on its parent, so the press does not go on
    // to the siblings behind it (B at (250, 250)).
    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override {
        const bool pass = Window::HandleEvent(code, x, y, detail, rightHeld, localize);
        if (pass) Log().push_back(name);
        if (pass && code == ui::kDropUnclaimed) Log().push_back(name + ":unclaimed");
        if (pass && code == ui::kMouseDown && stopOnPress) ui::StopSiblings(ParentWindow());
        return pass;
    }
    // Logs without calling the base Tick.
    void Tick(float) override { Log().push_back("tick " + name); }
    // Draws the base window first, then logs.
    void Draw() override {
        Window::Draw();
        Log().push_back("draw " + name);
    }

    std::string name;
    bool stopOnPress = false;
};

// root
//  A (100,300,100,300), stops its siblings on a press
//    A1 (10,50,10,50)
//    A2 (60,120,10,50) hidden
//  B (200,400,200,400), behind A where they overlap
//    B1 (0,20,0,20)
//  C (500,600,0,100)
struct Tree {
    Probe* root;
    Probe *a, *a1, *a2, *b, *b1, *c;

    // A child created later ends up behind its earlier siblings, so A is in front of B, and B in
    // front of C, as the draw order test shows.
    Tree() {
        root = new Probe(nullptr, Region(0, 640, 0, 480), "root");
        ui::SetDesktop(Region(0, 640, 0, 480), root);
        a = new Probe(root, Region(100, 300, 100, 300), "A", true);
        a1 = new Probe(a, Region(10, 50, 10, 50), "A1");
        a2 = new Probe(a, Region(60, 120, 10, 50), "A2");
        // Hidden: layout skips its children, and it can never join the active chain.
        a2->visible = false;
        b = new Probe(root, Region(200, 400, 200, 400), "B");
        b1 = new Probe(b, Region(0, 20, 0, 20), "B1");
        c = new Probe(root, Region(500, 600, 0, 100), "C");
        ui::LayoutAll();
    }
};

struct RoutingCase {
    const char* what;
    int32_t code;
    int32_t x, y;
    std::vector<std::string> reached;
    bool handled;
};

TEST_F(InterfaceTest, EventsReachTheWindowsTheirRoutingFlagsSelect) {
    const RoutingCase cases[] = {
        {"press on empty screen", ui::kMouseDown, 20, 20, {"root"}, false},
        {"press on a child of the front window", ui::kMouseDown, 115, 115, {"root", "A", "A1"}, true},
        {"press where two windows overlap stops at the front one", ui::kMouseDown, 250, 250, {"root", "A"}, true},
        {"a move where two overlap reaches both", ui::kMouseMove, 250, 250, {"root", "A", "B"}, true},
        {"a move over the back window only", ui::kMouseMove, 350, 350, {"root", "B"}, true},
        {"a move over a hidden child", ui::kMouseMove, 170, 130, {"root", "A"}, true},
        {"a move in a child's corner, local coordinates", ui::kMouseMove, 201, 201, {"root", "A", "B", "B1"}, true},
        {"a release reaches every window", ui::kMouseUp, 20, 20, {"root", "A", "A1", "A2", "B", "B1", "C"}, false},
        {"a release over a hidden child claims nothing", ui::kMouseUp, 170, 130,
         {"root", "A", "A1", "A2", "B", "B1", "C"}, true},
        {"the wheel over one window", ui::kMouseWheel, 550, 50, {"root", "C"}, true},
        {"a key goes down the active chain", ui::kKeyDown, 30, 0, {"root", "A", "A1"}, false},
        {"typed text goes down the active chain", ui::kTextChar, 'x', 0, {"root", "A", "A1"}, false},
        {"a key release reaches every window", ui::kKeyUp, 30, 0, {"root", "A", "A1", "A2", "B", "B1", "C"}, false},
        {"a self-only code stays with the root", ui::kDropUnclaimed, 0, 0, {"root", "root:unclaimed"}, false},
    };
    // A fresh tree for each case, so no stop or activation carries over. The log is cleared after
    // building it because SetDesktop deletes the previous tree, whose destructors log.
    for (const RoutingCase& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        Log().clear();
        // The fourth argument is the button mask that LastButtons reports afterwards.
        const bool handled = Send(c.code, c.x, c.y, 1);
        EXPECT_EQ(Log(), c.reached);
        EXPECT_EQ(handled, c.handled);
        // The return value and the WasHandled flag must agree.
        EXPECT_EQ(ui::WasHandled(), c.handled);
    }
}

TEST_F(InterfaceTest, AFreshEventClearsTheHandledFlagAndMouseEventsKeepTheirButtons) {
    Tree tree;
    EXPECT_TRUE(Send(ui::kMouseMove, 150, 150, 1, 0));
    EXPECT_EQ(ui::LastButtons(), 1);
    // A new event clears the handled flag left by the move. This release over empty screen is not
    // handled.
    EXPECT_FALSE(Send(ui::kMouseUp, 10, 10, ui::kRightButton));
    EXPECT_EQ(ui::LastButtons(), ui::kRightButton);
    Send(ui::kKeyDown, 30);
    EXPECT_EQ(ui::LastButtons(), ui::kRightButton) << "keys carry no buttons";
}

TEST_F(InterfaceTest, AnItemDropThatNoChildClaimsBecomesDropUnclaimedForTheWindow) {
    Tree tree;
    Log().clear();
    // Nothing lies under (20, 20). The root logs the drop, then the unclaimed form is delivered to
    // the root itself.
    Send(ui::kItemDrop, 20, 20);
    EXPECT_EQ(Log(), (std::vector<std::string>{"root", "root", "root:unclaimed"})) << "the drop, then its unclaimed form";
    Log().clear();
    // A1 lies under (115, 115) and claims the drop, so no unclaimed form follows.
    Send(ui::kItemDrop, 115, 115);
    EXPECT_EQ(Log(), (std::vector<std::string>{"root", "A", "A1"})) << "claimed by the window under the pointer";
}

TEST_F(InterfaceTest, TheFirstActivationOfAFrameActsAtOnceAndTheLastWinsAtLayout) {
    Tree tree;
    // The first activation of a frame reorders at once. Later ones only set pendingFront, which
    // LayoutAll applies and then clears.
    ui::Activate(tree.b);
    EXPECT_EQ(tree.root->FirstChildWindow(), tree.b) << "first activation of the frame: at once";
    ui::Activate(tree.c);
    EXPECT_EQ(tree.root->FirstChildWindow(), tree.b) << "later ones wait for the layout pass";
    EXPECT_EQ(tree.root->pendingFront, tree.c);
    ui::LayoutAll();
    EXPECT_EQ(tree.root->FirstChildWindow(), tree.c);
    EXPECT_EQ(tree.root->pendingFront, nullptr);
    // The others keep their order behind it.
    EXPECT_EQ(tree.c->NextSiblingWindow(), tree.b);
    EXPECT_EQ(tree.b->NextSiblingWindow(), tree.a);
}

TEST_F(InterfaceTest, ActivatingADeepWindowBringsItsAncestorsForwardAndMakesTheActiveChain) {
    Tree tree;
    // A is in front, and A1 is A's front child, so the chain starts root, A, A1.
    EXPECT_TRUE(ui::IsOnActiveChain(tree.root));
    EXPECT_TRUE(ui::IsOnActiveChain(tree.a1));
    EXPECT_FALSE(ui::IsOnActiveChain(tree.b1));
    ui::Activate(tree.b1);
    ui::LayoutAll();
    EXPECT_EQ(tree.root->FirstChildWindow(), tree.b);
    EXPECT_TRUE(ui::IsOnActiveChain(tree.b1));
    EXPECT_FALSE(ui::IsOnActiveChain(tree.a1));
    // Activating A2 brings A forward, but A2 is hidden, so the chain and key delivery stop at A.
    ui::Activate(tree.a2);
    ui::LayoutAll();
    EXPECT_FALSE(ui::IsOnActiveChain(tree.a2)) << "a hidden window is never on the chain";
    EXPECT_EQ(ui::DeepestActiveWindow(), tree.a) << "the chain stops above a hidden first child";
    Log().clear();
    Send(ui::kKeyDown, 30);
    EXPECT_EQ(Log(), (std::vector<std::string>{"root", "A"}));
}

TEST_F(InterfaceTest, AWindowClosedFromItsOwnClickIsDrawnThisFrameAndGoneAfterTheNextLayout) {
    // Closes its own parent while that parent is still handling the click.
    struct CloseButton : ui::Button {
        using Button::Button;
        void OnClick() override { ui::Close(ParentWindow()); }
    };
    Tree tree;
    auto* frame = new Probe(tree.root, Region(10, 90, 400, 470), "frame");
    new CloseButton(frame, Region(0, 20, 0, 20));
    ui::Activate(frame);
    ui::LayoutAll();
    // In frame coordinates (15, 405) is (5, 5), inside the button's 0..20 square.
    Click(15, 405);
    EXPECT_TRUE(frame->closePending);
    Log().clear();
    ui::DrawAll();
    EXPECT_NE(std::find(Log().begin(), Log().end(), "draw frame"), Log().end());
    Log().clear();
    // Only the frame's destructor logs, because the button is not a Probe. The root is back to A,
    // B and C.
    ui::LayoutAll();
    EXPECT_EQ(Log(), (std::vector<std::string>{"~frame"}));
    EXPECT_EQ(tree.root->ChildCount(), 3);
    EXPECT_EQ(tree.root->pendingFront, nullptr);
}

TEST_F(InterfaceTest, ClosingAWindowActivatedInTheSameFrameLeavesNoPendingFront) {
    Tree tree;
    // C comes forward at once and B becomes pending. Closing B at layout must clear pendingFront,
    // so C stays in front.
    ui::Activate(tree.c);
    ui::Activate(tree.b);
    ui::Close(tree.b);
    ui::LayoutAll();
    EXPECT_EQ(tree.root->pendingFront, nullptr);
    EXPECT_EQ(tree.root->FirstChildWindow(), tree.c);
    EXPECT_EQ(tree.root->ChildCount(), 2);
}

TEST_F(InterfaceTest, TheRootIsNotClosedAndDeletingTheDesktopDeletesTheTree) {
    Tree tree;
    // Close on the root is ignored, and the desktop keeps the same window.
    ui::Close(tree.root);
    ui::LayoutAll();
    EXPECT_EQ(ui::GetDesktop(), tree.root);
    Log().clear();
    ui::RemoveDesktop();
    EXPECT_FALSE(ui::HasDesktop());
    // Seven entries, one for the root and each of its six descendants. The root's destructor logs
    // before any child's.
    EXPECT_EQ(Log().size(), 7u);
    EXPECT_EQ(Log().front(), "~root");
}

TEST_F(InterfaceTest, LayoutGivesEachWindowItsScreenOriginAndAClipCutByItsParent) {
    Tree tree;
    // Origin is C's (500, 0) plus (80, -10), giving (580, -10). The clip is its own 580..640 by
    // -10..20 cut by C's 500..600 by 0..100, giving 580..600 by 0..20.
    auto* inner = new Probe(tree.c, Region(80, 140, -10, 20), "inner");
    ui::LayoutAll();
    // A's origin (100, 100) plus A1's offset (10, 10).
    EXPECT_EQ(tree.a1->origin, ui::Point(110, 110));
    EXPECT_EQ(tree.a1->clip, Region(110, 150, 110, 150));
    EXPECT_EQ(inner->origin, ui::Point(580, -10));
    EXPECT_EQ(inner->clip, Region(580, 600, 0, 20));
    // Children of a hidden window are not laid out.
    auto* underHidden = new Probe(tree.a2, Region(1, 2, 1, 2), "under hidden");
    ui::LayoutAll();
    // Never laid out, so its origin stays at (0, 0).
    EXPECT_EQ(underHidden->origin, ui::Point(0, 0));
}

TEST_F(InterfaceTest, TicksRunFrontToBackAndDrawingBackToFrontSkippingHiddenWindows) {
    Tree tree;
    Log().clear();
    // Ticks run front to back; hidden A2 is skipped.
    ui::TickAll(0.045f);
    EXPECT_EQ(Log(), (std::vector<std::string>{"tick root", "tick A", "tick A1", "tick B", "tick B1", "tick C"}));
    Log().clear();
    // Drawing runs back to front, so the front window A is drawn last.
    ui::DrawAll();
    EXPECT_EQ(Log(), (std::vector<std::string>{"draw root", "draw C", "draw B", "draw B1", "draw A", "draw A1"}));
}

TEST_F(InterfaceTest, SetDesktopReplacesTheRootAndInstallsAPlainDesktopWhenGivenNone) {
    Tree tree;
    // Set beforehand to show that replacing the desktop clears the handled flag.
    ui::SetHandled(true);
    Log().clear();
    // Passing no window deletes the old root and installs a plain window with the given rectangle.
    ui::SetDesktop(Region(0, 640, 0, 480), nullptr);
    EXPECT_EQ(Log().front(), "~root");
    EXPECT_FALSE(ui::WasHandled());
    ASSERT_TRUE(ui::HasDesktop());
    EXPECT_TRUE(ui::DesktopPresent());
    EXPECT_EQ(ui::GetDesktop()->Rectangle(), Region(0, 640, 0, 480));
    ui::RemoveDesktop();
    EXPECT_FALSE(ui::DesktopPresent());
    // With no desktop, Send has nothing to route to and returns false.
    EXPECT_FALSE(Send(ui::kMouseDown, 1, 1, 1)) << "nothing to route to";
    // A root deleted by its owner is forgotten, not left dangling.
    ui::Window* owned = new ui::Window(nullptr, Region(0, 640, 0, 480));
    // The owner deletes this root itself, and the desktop forgets it, so the LayoutAll below runs
    // with no desktop.
    ui::SetDesktop(Region(), owned);
    delete owned;
    EXPECT_FALSE(ui::HasDesktop());
    ui::LayoutAll();
}

}  // namespace
