// Drag and drop: the press that ends a drag, slots that claim a drop, drops on the ground through the
// game's desktop, and drags that end because their source went away.
#include <memory>

#include "game/game_desktop.h"
#include "ui/icon_slot.h"
#include "ui_fixture.h"

namespace {

using interface_test::CallsOf;
using interface_test::InterfaceTest;
using ui::Region;

// A drag source whose picture can be switched off: with available false, GetDragPicture fails,
// which the pointer test uses to end a drag from inside a draw. uses counts Activate calls, which
// a right click on a slot holding the item makes.
class Item : public ui::DragSource {
public:
    // The default picture of 40 is what the first test expects the slot to show after the drop.
    explicit Item(int32_t dragId, int32_t pictureNumber = 40) : id(dragId), picture(pictureNumber) {}
    bool GetDragPicture(int32_t& w, int32_t& h, int32_t& bank, int32_t& pic) override {
        // Returning false here ends the current drag the next time the pointer is drawn, as the
        // pointer test checks right after clearing available.
        if (!available) return false;
        // These sizes and the bank of 2 come back unchanged as width, height, bank and picture of
        // the first Blit the pointer draws during a drag.
        w = 32;
        h = 24;
        bank = 2;
        pic = picture;
        return true;
    }
    void Activate() override { ++uses; }
    int32_t GetDragId() override { return id; }

    int32_t id;
    int32_t picture;
    bool available = true;
    int uses = 0;
};

// Counts the slot's two notifications: in the first test, a left click on a filled slot empties it
// and calls OnCleared, and a right click calls OnUsed along with the item's Activate.
class CountingSlot : public ui::IconSlot {
public:
    using IconSlot::IconSlot;
    void OnCleared() override { ++cleared; }
    void OnUsed() override { ++used; }
    int cleared = 0;
    int used = 0;
};

// A function-local static, so the capture-free lambdas installed as ground-drop hooks in SetUp can
// read a value that each case sets. SetUp resets it for every test.
int32_t& StackSize() {
    static int32_t size = 0;
    return size;
}
// Records every slot number passed to the askAmount hook, in order, so a case can compare the
// whole list.
std::vector<int32_t>& AmountPrompts() {
    static std::vector<int32_t> prompts;
    return prompts;
}

class DragTest : public InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        StackSize() = 0;
        AmountPrompts().clear();
        // The hook ignores the slot it is asked about and returns whatever stack size the test
        // last set.
        ui::GroundDropHooksFor().stackSize = [](int32_t) { return StackSize(); };
        ui::GroundDropHooksFor().askAmount = [](int32_t slot) { AmountPrompts().push_back(slot); };
        // Region takes left, right, top and bottom, as this 640 by 480 screen shows. The desktop
        // is the game's own, which is what turns a press on empty screen into a ground drop.
        ui::SetDesktop(Region(0, 640, 0, 480), new ui::GameDesktop());
        // The slot spans 100 to 132 on both axes, so presses at (110, 110) land on it and presses
        // at (400, 200) land on empty screen.
        slot = new CountingSlot(ui::GetDesktop(), Region(100, 132, 100, 132));
        ui::LayoutAll();
    }
    void TearDown() override {
        // Puts back default hooks, so the lambdas that read this file's statics are not left
        // installed for later tests.
        ui::GroundDropHooksFor() = ui::GroundDropHooks();
        InterfaceTest::TearDown();
    }
    CountingSlot* slot = nullptr;
};

TEST_F(DragTest, APressOverASlotPutsTheDraggedObjectIntoIt) {
    Item spell(5);
    spell.BeginDrag();
    EXPECT_EQ(ui::CurrentDragSource(), &spell);
    // The press, not a release, completes the drop. Send reports whether the press was handled.
    EXPECT_TRUE(Send(ui::kMouseDown, 110, 110, 1)) << "the press is the drop, and handled";
    EXPECT_EQ(ui::CurrentDragSource(), nullptr);
    EXPECT_EQ(slot->Held(), &spell);
    EXPECT_EQ(slot->picture, 40);
    // Putting an object into a slot stays local and sends nothing.
    EXPECT_TRUE(interface_test::SentPackets().empty());

    // A right click uses it, a left click empties the slot.
    Click(110, 110, ui::kRightButton);
    EXPECT_EQ(spell.uses, 1);
    EXPECT_EQ(slot->used, 1);
    Click(110, 110, ui::kLeftButton);
    EXPECT_EQ(slot->Held(), nullptr);
    EXPECT_EQ(slot->cleared, 1);
    Click(110, 110, ui::kRightButton);
    EXPECT_EQ(spell.uses, 1) << "an empty slot does nothing";
}

TEST_F(DragTest, ASlotRefusesWhatItDoesNotAcceptButStillKeepsItOffTheGround) {
    // An id equal to the quick bar limit is refused by the slot. The press still ends the drag and
    // sends nothing, so a refused drop over a slot never becomes a ground drop.
    Item big(ui::kQuickBarDragIdLimit);
    big.BeginDrag();
    Send(ui::kMouseDown, 110, 110, 1);
    EXPECT_EQ(slot->Held(), nullptr);
    EXPECT_EQ(ui::CurrentDragSource(), nullptr);
    EXPECT_TRUE(interface_test::SentPackets().empty());
}

// One ground-drop case: the drag id, the stack size the hook reports, the expected end of the
// single packet, and the slot numbers expected at the amount prompt.
struct GroundCase {
    const char* what;
    int32_t dragId;
    int32_t stack;
    std::vector<uint8_t> sentTail;  // channel and payload of the one packet, empty for none
    std::vector<int32_t> prompts;
};

TEST_F(DragTest, APressOverEmptyScreenDropsAnInventoryItemOnTheGround) {
    // Ids 1000 to 1099 are dropped, and the table maps id to slot as id minus 999, so 1000 gives
    // 1, 1099 gives 100 and 1005 gives 6. A stack of one is sent at once, a larger stack goes to
    // the prompt instead, and a stack of zero or an id outside that range does neither.
    const GroundCase cases[] = {
        {"a single item at once", 1000, 1, {11, 'B', 1}, {}},
        {"the last slot", 1099, 1, {11, 'B', 100}, {}},
        {"a stack through the amount prompt", 1005, 7, {}, {6}},
        {"an empty slot", 1005, 0, {}, {}},
        {"not an inventory item", 999, 1, {}, {}},
        {"beyond the inventory", 1100, 1, {}, {}},
    };
    for (const GroundCase& c : cases) {
        SCOPED_TRACE(c.what);
        interface_test::SentPackets().clear();
        AmountPrompts().clear();
        StackSize() = c.stack;
        Item item(c.dragId);
        item.BeginDrag();
        // The press is handled in every case, even when nothing is dropped.
        EXPECT_TRUE(Send(ui::kMouseDown, 400, 200, 1));
        EXPECT_EQ(ui::CurrentDragSource(), nullptr) << "the drag ends in every case";
        if (c.sentTail.empty()) {
            EXPECT_TRUE(interface_test::SentPackets().empty());
        } else {
            ASSERT_EQ(interface_test::SentPackets().size(), 1u);
            const auto& packet = interface_test::SentPackets()[0];
            ASSERT_GE(packet.size(), c.sentTail.size());
            // Only the tail is compared; any bytes before the channel are not checked.
            EXPECT_EQ(std::vector<uint8_t>(packet.end() - static_cast<long>(c.sentTail.size()), packet.end()),
                      c.sentTail);
        }
        EXPECT_EQ(AmountPrompts(), c.prompts);
    }
}

TEST_F(DragTest, ADropOverAWindowIsNotADropOnTheGround) {
    // This window covers 300 to 500 by 100 to 300 and so contains (400, 200). Even with a stack of
    // one, a press there ends the drag without sending anything.
    new ui::Window(ui::GetDesktop(), Region(300, 500, 100, 300));
    ui::LayoutAll();
    StackSize() = 1;
    Item item(1001);
    item.BeginDrag();
    Send(ui::kMouseDown, 400, 200, 1);
    EXPECT_TRUE(interface_test::SentPackets().empty());
    EXPECT_EQ(ui::CurrentDragSource(), nullptr);
}

TEST_F(DragTest, ThePointerCarriesTheDraggedPictureWithTheCrossUntilTheSourceCannotGiveOne) {
    Item item(1001);
    ui::RouteMouse(200, 150, false, false, 0);
    ui::DrawPointerAt(200, 150);
    auto blits = CallsOf("Blit");
    ASSERT_EQ(blits.size(), 1u);
    // The values are x, y, width, height, source x, source y, then the bank, picture and two more
    // arguments of the draw. The normal pointer is picture 2 from bank 0, drawn 32 by 32 at the
    // pointer.
    EXPECT_EQ(blits[0].values, (std::vector<int64_t>{200, 150, 32, 32, 0, 0, 0, 2, 1, 0})) << "the normal pointer";

    item.BeginDrag();
    interface_test::Calls().clear();
    ui::DrawPointerAt(200, 150);
    blits = CallsOf("Blit");
    ASSERT_EQ(blits.size(), 2u);
    // During a drag the source's picture comes first, at the pointer, 32 by 24 from bank 2,
    // picture 40.
    EXPECT_EQ(blits[0].values, (std::vector<int64_t>{200, 150, 32, 24, 0, 0, 2, 40, 1, 0}));
    // The cross follows, 13 by 13, drawn 6 pixels up and left of the pointer at (194, 144).
    EXPECT_EQ(blits[1].values, (std::vector<int64_t>{194, 144, 13, 13, 0, 0, 0, 120, 1, 0}));

    item.available = false;
    interface_test::Calls().clear();
    ui::DrawPointerAt(200, 150);
    EXPECT_EQ(ui::CurrentDragSource(), nullptr);
    // Drawing while the source cannot give a picture ends the drag, and the same draw already
    // shows the normal pointer, picture 2.
    EXPECT_EQ(CallsOf("Blit").at(0).values[7], 2) << "back to the normal pointer at once";

    ui::PointerPicture chosen;
    chosen.picture = 9;
    chosen.hotX = 4;
    chosen.hotY = 5;
    ui::SetPointerPicture(chosen);
    interface_test::Calls().clear();
    ui::DrawPointerAt(200, 150);
    // A chosen pointer is drawn so its hot spot sits on the pointer: 200 minus 4 gives 196, and
    // 150 minus 5 gives 145.
    EXPECT_EQ(CallsOf("Blit").at(0).values, (std::vector<int64_t>{196, 145, 32, 32, 0, 0, 0, 9, 1, 0}));
}

TEST_F(DragTest, ASourceThatGoesAwayEndsTheDragAndLeavesTheSlotsThatHeldIt) {
    auto item = std::make_unique<Item>(7);
    item->BeginDrag();
    Send(ui::kMouseDown, 110, 110, 1);
    ASSERT_EQ(slot->Held(), item.get());
    // A second drag from the same item, so the item is both the current source and the slot's
    // content when it is destroyed.
    item->BeginDrag();
    // Destroying the source clears the current drag and empties the slot.
    item.reset();
    EXPECT_EQ(ui::CurrentDragSource(), nullptr);
    EXPECT_EQ(slot->Held(), nullptr);
    // A tick and a right click afterwards must find the slot already empty, so nothing reaches the
    // destroyed item.
    ui::TickAll(0.045f);
    Click(110, 110, ui::kRightButton);  // nothing to use

    // A window that carries the drag and closes ends it too.
    struct DraggableWindow : ui::Window, ui::DragSource {
        using Window::Window;
        bool GetDragPicture(int32_t& w, int32_t& h, int32_t& b, int32_t& p) override {
            w = h = 8;
            b = 0;
            p = 1;
            return true;
        }
        int32_t GetDragId() override { return 1; }
    };
    auto* carrier = new DraggableWindow(ui::GetDesktop(), Region(0, 10, 0, 10));
    carrier->BeginDrag();
    // The drag is checked only after LayoutAll has run following the close.
    ui::Close(carrier);
    ui::LayoutAll();
    EXPECT_EQ(ui::CurrentDragSource(), nullptr);
}

TEST_F(DragTest, TheSlotFollowsItsObjectsPicture) {
    Item item(7, 40);
    slot->Hold(&item);
    // Ticks until the slot's level reaches 1, giving up after 400 ticks, so the first fade is over
    // before the picture changes.
    for (int i = 0; i < 400 && slot->level < 1.0f; ++i) ui::TickAll(0.045f);
    item.picture = 41;
    // A single tick picks up the new picture, and oldPicture keeps the previous one for the
    // cross-fade.
    ui::TickAll(0.045f);
    EXPECT_EQ(slot->picture, 41);
    EXPECT_EQ(slot->oldPicture, 40) << "and cross-fades to it";
}

}  // namespace
