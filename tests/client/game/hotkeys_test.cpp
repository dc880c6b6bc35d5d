// The game's key table with recording drivers: scan codes with Shift, Alt and Ctrl, suspended or
// not, each giving its packet, page, window, screenshots or movement bit; running and stopping;
// the action slots and the quick bar kept in quorin.ini from one run to the next.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/config_file.h"
#include "core/frame_timing.h"
#include "game/hotkeys.h"
#include "kill_rounds.h"
#include "temp_folder.h"
#include "ui/drag_and_drop.h"
#include "ui/icon_slot.h"
#include "ui_fixture.h"
#include "windows/panel/main_panel.h"
#include "windows/panel/upward_slots.h"

namespace {

using Bytes = std::vector<uint8_t>;
using interface_test::SentPackets;

// Scan codes the keyboard driver reports as held. KeyHeldNow answers from this set, so a test
// holds a modifier just by inserting it.
std::set<int32_t> held;
// Read through the keysSuspended slot, so a test can switch suspension on and off between key
// presses.
bool suspended = false;
int marketOpened = 0, mailboxOpened = 0;

int32_t KeyHeldNow(int32_t scan) { return held.count(scan) != 0 ? 1 : 0; }

// A quick-bar object with a drag id that counts its uses.
class Thing : public ui::DragSource {
public:
    explicit Thing(int32_t id) : id(id) {}
    // Reports a 32 by 32 picture in bank 8 whose number is the object's id.
    bool GetDragPicture(int32_t& w, int32_t& h, int32_t& bank, int32_t& picture) override {
        w = h = 32;
        bank = 8;
        picture = id;
        return true;
    }
    // Counts uses, so a test can see that a digit key reached the object in its slot.
    void Activate() override { ++uses; }
    int32_t GetDragId() override { return id; }
    int32_t id;
    int uses = 0;
};

class HotkeysTest : public interface_test::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        // Points the program directory at this test's own temp folder, so saved hotkeys start
        // empty and stay out of other tests.
        client::g_client.programDirectory = folder_.String() + "/";
        client::g_client.drivers.input.keyboardEx = KeyHeldNow;
        held.clear();
        suspended = false;
        marketOpened = mailboxOpened = 0;
        client::ResetHotkeys();
        client::ResetFrameTiming();
        // The slots start blank in each test. Then only the suspension check and the market and
        // mailbox counters are set.
        client::HotkeySlotsFor() = client::HotkeySlots();
        client::HotkeySlots& slots = client::HotkeySlotsFor();
        slots.keysSuspended = [] { return suspended; };
        slots.openMarket = [] { ++marketOpened; };
        slots.openMailbox = [] { ++mailboxOpened; };
        // The game saves the quick bar when the panel ends.
        panel::PanelSlotsFor() = panel::PanelSlots();
        // Saving when the quick bar is destroyed lets a test check the save just by closing the
        // panel.
        panel::PanelSlotsFor().quickBarDestroyed = [] { client::SaveQuickBar(); };
        panel::OpenMainPanel(MakeDesktop());
        ui::LayoutAll();
    }
    void TearDown() override {
        ui::RemoveDesktop();
        panel::PanelSlotsFor() = panel::PanelSlots();
        client::HotkeySlotsFor() = client::HotkeySlots();
        client::ResetHotkeys();
        client::ResetFrameTiming();
        client::g_client.programDirectory.clear();
        InterfaceTest::TearDown();
    }

    static Bytes Framed(uint8_t channel, const Bytes& payload) {
        // The framing is one byte of 0x80 ORed with the payload size, then the channel, then the
        // payload. Framed(30, {'Q'}) is 0x81, 30, 'Q'.
        Bytes framed{static_cast<uint8_t>(0x80 | payload.size()), channel};
        framed.insert(framed.end(), payload.begin(), payload.end());
        return framed;
    }

    testing_support::TempFolder folder_;
};

TEST_F(HotkeysTest, TheKeyTableWithModifiersAndSuspension) {
    // Scan codes of left Shift, Alt and Ctrl, held alongside the key under test.
    constexpr int32_t kShift = 42, kAlt = 56, kCtrl = 29;
    struct Case {
        const char* what;
        int32_t scan;
        std::vector<int32_t> modifiers;
        bool suspended;
        Bytes packet;  // framed; empty: nothing sent
        int32_t page;  // the page shown after, -1: unchanged (chat)
        bool exitWindow;
        int32_t screenshots;
        uint8_t bits;
        int market, mailbox;
    } cases[] = {
        {"[ spells", 26, {}, false, {}, panel::kSpellsTab, false, 0, 0, 0, 0},
        {"] skills", 27, {}, false, {}, panel::kSkillsTab, false, 0, 0, 0, 0},
        {"; religion", 39, {}, false, {}, panel::kReligionTab, false, 0, 0, 0, 0},
        {"' character", 40, {}, false, {}, panel::kCharacterTab, false, 0, 0, 0, 0},
        {"\\ inventory", 43, {}, false, {}, panel::kInventoryTab, false, 0, 0, 0, 0},
        {"application key options", 221, {}, false, {}, panel::kOptionsTab, false, 0, 0, 0, 0},
        {"' suspended", 40, {}, true, {}, -1, false, 0, 0, 0, 0},
        {"Shift runs", 42, {}, false, Framed(30, {'Q'}), -1, false, 0, 0, 0, 0},
        {"right Shift runs", 54, {}, false, Framed(30, {'Q'}), -1, false, 0, 0, 0, 0},
        {"Shift suspended", 42, {}, true, {}, -1, false, 0, 0, 0, 0},
        {"F2", 60, {}, false, {}, -1, false, 1, 0, 0, 0},
        {"Shift+F2", 60, {kShift}, false, {}, -1, false, 20, 0, 0, 0},
        {"F2 suspended", 60, {}, true, {}, -1, false, 1, 0, 0, 0},
        {"F3 guild list", 61, {}, false, Framed(69, {0}), -1, false, 0, 0, 0, 0},
        {"F3 suspended", 61, {}, true, {}, -1, false, 0, 0, 0, 0},
        {"F4 mailbox", 62, {}, false, {}, -1, false, 0, 0, 0, 1},
        {"Shift+F4 market", 62, {kShift}, false, {}, -1, false, 0, 0, 1, 0},
        {"F10 exit", 68, {}, false, {}, -1, true, 0, 0, 0, 0},
        {"F10 suspended", 68, {}, true, {}, -1, true, 0, 0, 0, 0},
        {"keypad 7", 71, {}, false, {}, -1, false, 0, client::kMoveUpLeft, 0, 0},
        {"Home", 199, {}, false, {}, -1, false, 0, client::kMoveUpLeft, 0, 0},
        {"Up", 200, {}, false, {}, -1, false, 0, client::kMoveUp, 0, 0},
        {"Page Up", 201, {}, false, {}, -1, false, 0, client::kMoveUpRight, 0, 0},
        {"Left", 203, {}, false, {}, -1, false, 0, client::kMoveLeft, 0, 0},
        {"Right with Ctrl", 205, {kCtrl}, false, {}, -1, false, 0, client::kMoveRight, 0, 0},
        {"End", 207, {}, false, {}, -1, false, 0, client::kMoveDownLeft, 0, 0},
        {"Down with Alt", 208, {kAlt}, false, {}, -1, false, 0, client::kMoveDown, 0, 0},
        {"Page Down", 209, {}, false, {}, -1, false, 0, client::kMoveDownRight, 0, 0},
        {"Down suspended", 208, {}, true, {}, -1, false, 0, 0, 0, 0},
        {"F9 without editor access", 67, {}, false, {}, -1, false, 0, 0, 0, 0},
        {"3 with an empty slot", 4, {}, false, {}, -1, false, 0, 0, 0, 0},
    };
    // Each case runs in a fresh fixture, so its sent packets, page and counters belong to that
    // case alone. Note that F2 and F10 still act while suspended.
    for (const Case& c : cases) {
        SetUp();
        for (int32_t modifier : c.modifiers) held.insert(modifier);
        held.insert(c.scan);
        suspended = c.suspended;
        client::HandleGameKey(c.scan);
        if (c.packet.empty()) {
            EXPECT_TRUE(SentPackets().empty()) << c.what;
        } else {
            ASSERT_EQ(SentPackets().size(), 1u) << c.what;
            EXPECT_EQ(SentPackets()[0], c.packet) << c.what;
        }
        // A page of -1 means the chat tab stays, which is the page after set-up.
        EXPECT_EQ(panel::CurrentPage(), c.page < 0 ? panel::kChatTab : c.page) << c.what;
        EXPECT_EQ(panel::CurrentExitWindow() != nullptr, c.exitWindow) << c.what;
        EXPECT_EQ(client::Frames().screenshotsPending, c.screenshots) << c.what;
        EXPECT_EQ(client::MovementBits(), c.bits) << c.what;
        EXPECT_EQ(marketOpened, c.market) << c.what;
        EXPECT_EQ(mailboxOpened, c.mailbox) << c.what;
        TearDown();
    }
    // Setting up again leaves state in place for the fixture's own TearDown, which runs after the
    // test.
    SetUp();
}

// F9 opens the map editor, with Ctrl the spawn editor, with Shift the script editor; only with access.
TEST_F(HotkeysTest, FNineOpensTheEditorsForBuilders) {
    // These lambdas capture nothing, so the counters and the access flag they touch must be
    // static.
    static int map = 0, spawn = 0, script = 0;
    static bool access = false;
    map = spawn = script = 0;
    client::HotkeySlots& slots = client::HotkeySlotsFor();
    slots.editorAccess = [] { return access; };
    slots.openMapEditor = [] { ++map; };
    slots.openSpawnEditor = [] { ++spawn; };
    slots.openScriptEditor = [] { ++script; };
    struct Case {
        std::set<int32_t> modifiers;
        bool access;
        int map, spawn, script;
    };
    // Ctrl is 29 or 157 and Shift is 42. Without access, even Ctrl+F9 opens nothing.
    const Case cases[] = {
        {{}, false, 0, 0, 0}, {{}, true, 1, 0, 0}, {{29}, true, 0, 1, 0}, {{157}, true, 0, 1, 0}, {{42}, true, 0, 0, 1}, {{29}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        map = spawn = script = 0;
        access = c.access;
        held = c.modifiers;
        held.insert(67);
        client::HandleGameKey(67);
        EXPECT_EQ(map, c.map);
        EXPECT_EQ(spawn, c.spawn);
        EXPECT_EQ(script, c.script);
    }
}

TEST_F(HotkeysTest, EscWithAAndZHeldHidesAndShowsThePanel) {
    // Esc alone leaves the panel shown. With 30 and 44 held, each Esc toggles it.
    client::HandleGameKey(1);
    EXPECT_TRUE(panel::CurrentPanel()->visible);
    held = {30, 44};
    client::HandleGameKey(1);
    EXPECT_FALSE(panel::CurrentPanel()->visible);
    client::HandleGameKey(1);
    EXPECT_TRUE(panel::CurrentPanel()->visible);
}

TEST_F(HotkeysTest, ShiftRunsOnceAndItsReleaseStopsOnce) {
    held = {42};
    // Pressing Shift twice still sends only one start.
    client::HandleGameKey(42);
    client::HandleGameKey(42);
    client::UpdateHeldKeys();
    held = {54};  // the other Shift still holds the run
    client::UpdateHeldKeys();
    // After the release the stop goes out once. A second update sends nothing more.
    held.clear();
    client::UpdateHeldKeys();
    client::UpdateHeldKeys();
    // Channel 30 starts the run and channel 31 stops it.
    ASSERT_EQ(SentPackets().size(), 2u);
    EXPECT_EQ(SentPackets()[0], Framed(30, {'Q'}));
    EXPECT_EQ(SentPackets()[1], Framed(31, {'Q'}));
    EXPECT_FALSE(client::Running());

    // Movement bits go with their keys; Alt or keypad 5 hold the position.
    held = {72, 205};
    client::HandleGameKey(72);
    client::HandleGameKey(205);
    EXPECT_EQ(client::MovementBits(), client::kMoveUp | client::kMoveRight);
    // With 72 released and 76 held, only the right bit stays, and the position is held until every
    // key is up.
    held = {205, 76};
    client::UpdateHeldKeys();
    EXPECT_EQ(client::MovementBits(), client::kMoveRight);
    EXPECT_TRUE(client::HoldPosition());
    held.clear();
    client::UpdateHeldKeys();
    EXPECT_EQ(client::MovementBits(), 0);
    EXPECT_FALSE(client::HoldPosition());
}

TEST_F(HotkeysTest, ActionSlotsKeepTheCurrentActionAcrossRuns) {
    // Alt with an F-key stores the current action under that key's name, and Shift adds itself to
    // the name.
    client::SetCurrentAction(1030);
    held = {56};
    client::HandleGameKey(64);  // Alt+F6
    held = {56, 42};
    client::SetCurrentAction(12);
    client::HandleGameKey(63);  // Alt+Shift+F5
    EXPECT_EQ(client::ReadConfigNumber("Hotkeys", "SOS_F6", -1), 1030);
    EXPECT_EQ(client::ReadConfigNumber("Hotkeys", "SOS_ShiftF5", -1), 12);

    // The next run.
    client::ResetHotkeys();
    held.clear();
    client::HandleGameKey(64);
    EXPECT_EQ(client::CurrentAction(), 1030);
    // Right Shift counts as Shift when recalling the Shift slot.
    held = {54};
    client::HandleGameKey(63);
    EXPECT_EQ(client::CurrentAction(), 12);
    held.clear();
    client::HandleGameKey(66);  // F8, never stored
    EXPECT_EQ(client::CurrentAction(), 0);

    // Values that are no action give none.
    const char* bad[] = {"abc", "12x", "5000", "-3", ""};
    for (const char* value : bad) {
        client::WriteConfigText("Hotkeys", "SOS_F7", value);
        // The action is set to 7 first, so a result of 0 shows that the bad slot replaced it.
        client::SetCurrentAction(7);
        client::HandleGameKey(65);
        EXPECT_EQ(client::CurrentAction(), 0) << value;
    }
    // With keys suspended the slots rest.
    suspended = true;
    client::SetCurrentAction(9);
    client::HandleGameKey(64);
    EXPECT_EQ(client::CurrentAction(), 9);
}

TEST_F(HotkeysTest, ParseSlotValueTakesWholeNumbersOnly) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{"1001", 1001}, {" 2005 ", 2005}, {"-1", -1}, {"", -7}, {"x", -7}, {"10x", -7}, {"1 2", -7},
                 {"99999999999", -7}};
    // Spaces around the number are allowed, and -1 is taken. Anything else, including a value
    // beyond 32 bits, gives the fallback of -7.
    for (const Case& c : cases) EXPECT_EQ(client::ParseSlotValue(c.text, -7), c.value) << c.text;
}

TEST_F(HotkeysTest, TheQuickBarRoundTripsThroughTheProfilePerCharacter) {
    // The lambdas capture nothing, so the things and the ready flag they read are static.
    static std::vector<Thing*> things;
    Thing sword(1004), fire(2003), mining(3002), stranger(1500);
    things = {&sword, &fire, &mining, &stranger};
    static bool ready = false;
    client::HotkeySlots& slots = client::HotkeySlotsFor();
    slots.dragSourceFor = [](int32_t id) -> ui::DragSource* {
        for (Thing* thing : things)
            if (thing->id == id) return thing;
        return nullptr;
    };
    slots.quickBarObjectsReady = [] { return ready; };
    slots.ownPlayerName = [] { return std::string("Arwen"); };

    // Nothing loads before the objects are there, and a quick bar never loaded is not written.
    EXPECT_FALSE(client::LoadQuickBarOnce());
    ui::Close(panel::CurrentPanel());
    ui::LayoutAll();
    // Closing a panel whose bar never loaded writes no key.
    EXPECT_EQ(client::ReadConfigText("Hotkey", "KEY_Arwen_0", "none"), "none");

    // First run: three objects put on the bar; the panel's end saves it.
    panel::OpenMainPanel(ui::GetDesktop());
    ready = true;
    // Loading succeeds once per run, and a second call does nothing.
    ASSERT_TRUE(client::LoadQuickBarOnce());
    EXPECT_FALSE(client::LoadQuickBarOnce());
    panel::QuickSlot(0)->Hold(&sword);
    panel::QuickSlot(2)->Hold(&fire);
    panel::QuickSlot(7)->Hold(&mining);
    ui::Close(panel::CurrentPanel());
    ui::LayoutAll();
    // An empty slot is saved as -1.
    EXPECT_EQ(client::ReadConfigNumber("Hotkey", "KEY_Arwen_0", 0), 1004);
    EXPECT_EQ(client::ReadConfigNumber("Hotkey", "KEY_Arwen_1", 0), -1);
    EXPECT_EQ(client::ReadConfigNumber("Hotkey", "KEY_Arwen_7", 0), 3002);

    // Values out of range or no numbers leave their slots empty.
    client::WriteConfigText("Hotkey", "KEY_Arwen_3", "2000");
    // Object 1500 exists, so slot 4 staying empty shows that the trailing x alone rejects the
    // value.
    client::WriteConfigText("Hotkey", "KEY_Arwen_4", "1500x");
    client::WriteConfigText("Hotkey", "KEY_Arwen_5", "4001");

    // The next run: the same objects come back, and the digit keys use them.
    client::ResetHotkeys();
    panel::OpenMainPanel(ui::GetDesktop());
    ASSERT_TRUE(client::LoadQuickBarOnce());
    EXPECT_EQ(panel::QuickSlot(0)->Held(), &sword);
    EXPECT_EQ(panel::QuickSlot(1)->Held(), nullptr);
    EXPECT_EQ(panel::QuickSlot(2)->Held(), &fire);
    EXPECT_EQ(panel::QuickSlot(3)->Held(), nullptr);
    EXPECT_EQ(panel::QuickSlot(4)->Held(), nullptr);
    EXPECT_EQ(panel::QuickSlot(5)->Held(), nullptr);
    EXPECT_EQ(panel::QuickSlot(7)->Held(), &mining);
    client::HandleGameKey(2);  // 1: slot 0
    client::HandleGameKey(4);  // 3: slot 2
    client::HandleGameKey(3);  // 2: empty slot 1
    // The digit key of empty slot 1 changes neither count.
    EXPECT_EQ(sword.uses, 1);
    EXPECT_EQ(fire.uses, 1);

    // Another character has a bar of its own.
    EXPECT_EQ(client::QuickBarKey("Boromir", 3), "KEY_Boromir_3");
    ui::Close(panel::CurrentPanel());
    ui::LayoutAll();
}

// The game killed while it saves the quick bar leaves the bar of before or the new one, never a mix.
TEST_F(HotkeysTest, AQuickBarSaveKilledHalfwayLeavesTheOldBarOrTheNew) {
    // Owned by a static so that the captureless lambdas can reach it. It is cleared at the end so
    // no objects outlive the test.
    static std::vector<std::unique_ptr<Thing>> things;
    things.clear();
    for (int32_t i = 0; i < panel::kQuickSlotCount; ++i) things.push_back(std::make_unique<Thing>(1000 + i));
    client::HotkeySlots& slots = client::HotkeySlotsFor();
    slots.dragSourceFor = [](int32_t id) -> ui::DragSource* {
        for (auto& thing : things)
            if (thing->id == id) return thing.get();
        return nullptr;
    };
    slots.quickBarObjectsReady = [] { return true; };
    slots.ownPlayerName = [] { return std::string("Arwen"); };
    // A default of -2 tells a missing key apart from an empty slot's -1.
    const auto bar = [] {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < panel::kQuickSlotCount; ++i)
            ids.push_back(client::ReadConfigNumber("Hotkey", client::QuickBarKey("Arwen", i).c_str(), -2));
        return ids;
    };
    // Before is a fully empty bar, and after is every slot holding its own thing.
    const std::vector<int32_t> before(panel::kQuickSlotCount, -1);
    std::vector<int32_t> after;
    for (const auto& thing : things) after.push_back(thing->id);
    ASSERT_TRUE(client::LoadQuickBarOnce());
    for (int32_t i = 0; i < panel::kQuickSlotCount; ++i) panel::QuickSlot(i)->Hold(things[static_cast<size_t>(i)].get());

    // Each round writes the empty bar, runs the save, and then accepts only one of the two whole
    // bars.
    const auto figures = testing_support::RunKillRounds(
        30, 33,
        [&] {
            std::vector<std::pair<std::string, int32_t>> empty;
            for (int32_t i = 0; i < panel::kQuickSlotCount; ++i) empty.emplace_back(client::QuickBarKey("Arwen", i), -1);
            client::WriteConfigNumbers("Hotkey", empty);
        },
        [] { client::SaveQuickBar(); },
        [&]() -> std::string {
            const std::vector<int32_t> now = bar();
            if (now == before || now == after) return "";
            std::string text = "the bar is a mix:";
            for (int32_t id : now) text += " " + std::to_string(id);
            return text;
        });
    // At least one round must be killed while the save was running, or the check would have proved
    // nothing.
    EXPECT_GT(figures.killedInTime, 0);
    ui::Close(panel::CurrentPanel());
    ui::LayoutAll();
    things.clear();
}

TEST_F(HotkeysTest, PickUpTakesTheItemAtTheFeetUnlessParalysed) {
    static bool paralysed = false;
    client::HotkeySlots& slots = client::HotkeySlotsFor();
    // With no groundItemAtFeet slot there is no entity list, so there is nothing to pick up.
    client::HandleGameKey(28);
    EXPECT_TRUE(SentPackets().empty());  // no entity list: nothing to pick up
    slots.groundItemAtFeet = [](int32_t* x, int32_t* y) {
        *x = 300;
        *y = 42;
        return true;
    };
    slots.paralysed = [] { return paralysed; };
    // Scan codes 28, 156 and 69 each send one pick-up.
    for (int32_t scan : {28, 156, 69}) client::HandleGameKey(scan);
    ASSERT_EQ(SentPackets().size(), 3u);
    // The position goes as two little-endian 16-bit values: 300 is 0x012C, and then comes 42.
    EXPECT_EQ(SentPackets()[0], Framed(11, {'Z', 0x2C, 0x01, 42, 0}));
    SentPackets().clear();
    // Nothing is sent while paralysed, while suspended, or when PickUpAtFeet is called directly
    // while suspended.
    paralysed = true;
    client::HandleGameKey(28);
    paralysed = false;
    suspended = true;
    client::HandleGameKey(28);
    client::PickUpAtFeet();
    EXPECT_TRUE(SentPackets().empty());
}

TEST_F(HotkeysTest, UseOnOneselfNeedsASpellOrSkillAndStillness) {
    static std::vector<int32_t> used;
    used.clear();
    static bool still = true, rightBefore = false;
    client::HotkeySlots& slots = client::HotkeySlotsFor();
    slots.useActionOnSelf = [](int32_t action) { used.push_back(action); };
    slots.standingStill = [] { return still; };
    slots.rightHeldLastFrame = [] { return rightBefore; };
    // Keys 57, 55 and 83 each use the current action on oneself. Moving, or the right button held
    // last frame, blocks it.
    client::HandleGameKey(57);  // no current action
    client::SetCurrentAction(5);
    client::HandleGameKey(57);
    client::HandleGameKey(55);
    client::HandleGameKey(83);
    still = false;
    client::HandleGameKey(57);
    still = true;
    rightBefore = true;
    client::HandleGameKey(57);
    rightBefore = false;
    EXPECT_EQ(used, (std::vector<int32_t>{5, 5, 5}));
}

}  // namespace
