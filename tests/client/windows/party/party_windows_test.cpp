// The party windows with recording drivers: sequences of party messages and what the member list
// shows, the option tick against the server's word, the two layouts, the join-party window's name
// look-up, and the options page's party button as the game wires it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/party_steps.h"
#include "protocol/channels.h"
#include "protocol/dispatch_table.h"
#include "protocol/player_reports.h"
#include "ui/desktop.h"
#include "ui_fixture.h"
#include "windows/panel/main_panel.h"
#include "windows/panel/upward_slots.h"
#include "windows/party/party.h"
#include "world/entities/entity_list.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The party message channel and the option-word channel are the ones the tests deliver on; every
// request the party code sends is expected on the request channel.
constexpr uint8_t kPartyMessage = 37, kPartyOption = 48, kPartyRequest = 21;

// A sent packet with its length frame stripped, so expectations can be written as a channel plus
// payload.
struct Packet {
    uint8_t channel = 0;
    Bytes payload;
    bool operator==(const Packet& other) const { return channel == other.channel && payload == other.payload; }
};

std::vector<Packet> Sent() {
    std::vector<Packet> packets;
    for (const Bytes& framed : interface_test::SentPackets()) {
        // A first byte with its top bit set is a one-byte packed15 length, otherwise the length
        // takes two bytes; the channel follows it. For example, framed {0x81, 21, 'L'} gives at =
        // 1, channel 21 and payload {'L'}.
        const size_t at = (framed[0] & 0x80) != 0 ? 1 : 2;
        packets.push_back(Packet{framed[at], Bytes(framed.begin() + static_cast<long>(at) + 1, framed.end())});
    }
    return packets;
}

// Goes through the dispatch table as a received packet would, so the handlers registered by
// game::InstallParty run at once, with no network.
void Deliver(uint8_t channel, Bytes payload) {
    protocol::DispatchPacket(channel, payload.data(), payload.size(), false, payload.size() + 2);
}

// One 45 ms tick, then layout, so windows that a handler opened or closed have their places before
// the next hit test or check.
void Frame() {
    ui::TickAll(0.045f);
    ui::LayoutAll();
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

class PartyTest : public interface_test::InterfaceTest {
protected:
    // The panel slots are reset before game::InstallParty runs, so nothing it sets in them is
    // overwritten. The names for slots 3, 20 and 21 give the member list and the join look-up
    // something to find.
    void SetUp() override {
        InterfaceTest::SetUp();
        panel::PanelSlotsFor() = panel::PanelSlots();
        game::InstallParty();
        world::ThePlayerNames().Clear();
        world::ThePlayerNames().Set(3, "Wren");
        world::ThePlayerNames().Set(20, "Brannoc");
        world::ThePlayerNames().Set(21, "Elowen");
        MakeDesktop();
    }
    // The dispatch table is reset last so the next test starts with no party handlers left
    // registered.
    void TearDown() override {
        ui::RemoveDesktop();
        panel::PanelSlotsFor() = panel::PanelSlots();
        world::ThePlayerNames().Clear();
        protocol::ResetDispatchTable();
        InterfaceTest::TearDown();
    }

    // The "(no window)" entry lets a case expect the window's absence as an ordinary list value.
    static std::vector<std::string> Shown() {
        std::vector<std::string> names;
        party::PartyWindow* window = party::CurrentPartyWindow();
        if (window == nullptr) return {"(no window)"};
        for (int32_t i = 0; i < window->members->Count(); ++i) names.push_back(window->members->Entry(i).text);
        return names;
    }
    // The option's tick box on the screen, in the expanded layout.
    static void ClickOptionTick() {
        // Three pixels inside the option list's top-left corner, relative to the window; the list
        // is hidden in the collapsed layout, so the window must be expanded first.
        party::PartyWindow* window = party::CurrentPartyWindow();
        Click(window->left + party::kOptionList.left + 3, window->top + party::kOptionList.top + 3);
        Frame();
    }
};

// Each case delivers its messages in order, each followed by a frame, then compares the names
// shown with the expected rows.
TEST_F(PartyTest, MessageSequencesAndTheMembersShown) {
    struct Case {
        const char* what;
        std::vector<Bytes> messages;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"without a window only '+' counts", {{'!', 20}, {'@', 20}, {'-'}, {'x'}, {}}, {"(no window)"}},
        {"'+' opens an empty window", {{'+'}}, {}},
        {"members in the order they joined", {{'+'}, {'!', 3}, {'!', 20}, {'!', 21}}, {"Wren", "Brannoc", "Elowen"}},
        {"a slot without a name shows an empty name", {{'+'}, {'!', 99}}, {""}},
        {"a listed player is not listed again", {{'+'}, {'!', 3}, {'!', 20}, {'!', 3}, {'!', 20}, {'!', 20}}, {"Wren", "Brannoc"}},
        {"a leaver's row is taken by the next to join", {{'+'}, {'!', 3}, {'!', 20}, {'@', 3}, {'!', 21}}, {"Elowen", "Brannoc"}},
        {"leaving frees every row of the slot", {{'+'}, {'!', 3}, {'!', 20}, {'@', 20}, {'@', 20}}, {"Wren"}},
        // '+' with a window clears only the shown list: the next change shows the kept rows again.
        {"'+' clears the shown list", {{'+'}, {'!', 3}, {'+'}}, {}},
        {"the rows outlive '+'", {{'+'}, {'!', 3}, {'+'}, {'!', 20}}, {"Wren", "Brannoc"}},
        {"short and unknown messages change nothing", {{'+'}, {'!', 3}, {'!'}, {'@'}, {'?', 3}, {}}, {"Wren"}},
        {"'-' closes the window", {{'+'}, {'!', 3}, {'-'}}, {"(no window)"}},
        {"'+' after '-' opens a fresh window", {{'+'}, {'!', 3}, {'-'}, {'+'}, {'!', 20}}, {"Brannoc"}},
    };
    for (const Case& c : cases) {
        for (const Bytes& message : c.messages) {
            Deliver(kPartyMessage, message);
            Frame();
        }
        EXPECT_EQ(Shown(), c.shown) << c.what;
        // The window is closed after each case so the next case starts without one and its own '+'
        // opens it.
        if (party::PartyWindow* window = party::CurrentPartyWindow()) ui::Close(window);
        Frame();
    }
    // No message in any case makes the client send a request.
    EXPECT_TRUE(Sent().empty());
}

// Three rounds of slots 0 to 299 test both duplicate joins and the row limit.
TEST_F(PartyTest, TheRosterNeverListsASlotTwiceNorGrowsPastItsLimit) {
    party::Roster roster;
    for (int round = 0; round < 3; ++round)
        for (int32_t slot = 0; slot < 300; ++slot) roster.Join(slot, "p" + std::to_string(slot));
    // The last row holding slot 255 means the rows filled in join order up to the limit, and the
    // later rounds, joining the same slots again, added nothing.
    ASSERT_EQ(roster.Rows().size(), party::kMostRows);
    EXPECT_EQ(roster.Rows().back().slot, 255);
    // The second leave finds slot 7 gone and reports false.
    EXPECT_TRUE(roster.Leave(7));
    EXPECT_FALSE(roster.Leave(7));
    EXPECT_TRUE(roster.Join(280, "late")) << "a freed row takes a newcomer even at the limit";
    // The newcomer takes the freed row 7 instead of being appended, so the list stays at its
    // limit.
    EXPECT_EQ(roster.Rows()[7].slot, 280);
    EXPECT_EQ(roster.ShownNames().size(), party::kMostRows);
}

TEST_F(PartyTest, TheOptionTickAgainstTheServersWord) {
    struct Step {
        enum Kind { kServer, kToggle } kind;
        Bytes serverPayload;
        bool tickedAfter;
        std::vector<Bytes> sentAfter;  // every request since the window opened
    };
    // The window opens with the tick clear and the server's word "ticked".
    const Step steps[] = {
        {Step::kToggle, {}, true, {}},                  // ticked == the server's word: nothing sent
        {Step::kToggle, {}, false, {{'E'}}},            // cleared against it
        {Step::kToggle, {}, true, {{'E'}}},             // back to the server's word
        {Step::kServer, Text("Deactivated"), false, {{'E'}}},
        {Step::kToggle, {}, true, {{'E'}, {'F'}}},
        {Step::kServer, Text("Activated"), true, {{'E'}, {'F'}}},
        {Step::kToggle, {}, false, {{'E'}, {'F'}, {'E'}}},
        {Step::kServer, Text("De"), false, {{'E'}, {'F'}, {'E'}}},
        {Step::kServer, Text("D"), true, {{'E'}, {'F'}, {'E'}}},  // one character is not "De"
        {Step::kServer, Text("de"), true, {{'E'}, {'F'}, {'E'}}},
        {Step::kServer, {}, true, {{'E'}, {'F'}, {'E'}}},          // any other payload sets it
        {Step::kToggle, {}, false, {{'E'}, {'F'}, {'E'}, {'E'}}},
    };
    // The option word arrives before any window exists and is dropped; the window that '+' opens
    // then starts with the tick clear and the server's word set.
    Deliver(kPartyOption, Text("Deactivated"));  // no window: ignored
    Deliver(kPartyMessage, {'+'});
    Frame();
    party::PartyWindow* window = party::CurrentPartyWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->option.ticked);
    EXPECT_TRUE(window->option.serverTicked);
    // The tick box is only reachable in the expanded layout, so the window is expanded before any
    // step.
    Click(window->left + party::kCollapsedSizeButton.left + 2, window->top + party::kCollapsedSizeButton.top + 2);
    Frame();
    ASSERT_TRUE(window->Expanded());
    int index = 0;
    for (const Step& step : steps) {
        // Server steps change both the tick and the server's word. Payloads starting "De" clear
        // them, while "D", "de" and an empty payload set them. Toggles send 'E' when the tick is
        // cleared against a ticked server word and 'F' when it is ticked against a cleared one,
        // and nothing when it matches.
        if (step.kind == Step::kServer) {
            Deliver(kPartyOption, step.serverPayload);
            Frame();
        } else {
            ClickOptionTick();
        }
        EXPECT_EQ(window->option.ticked, step.tickedAfter) << "step " << index;
        // The list's own tick is checked too, so the drawn box follows the model.
        EXPECT_EQ(window->optionList->IsTicked(0), step.tickedAfter) << "step " << index;
        std::vector<Packet> expected;
        for (const Bytes& payload : step.sentAfter) expected.push_back(Packet{kPartyRequest, payload});
        // SentPackets is never cleared here, so each expectation lists every request since the
        // window opened.
        EXPECT_EQ(Sent(), expected) << "step " << index;
        ++index;
    }
}

TEST_F(PartyTest, TheSizeButtonSwitchesLayoutsKeepingTheBottomEdge) {
    Deliver(kPartyMessage, {'+'});
    Frame();
    party::PartyWindow* window = party::CurrentPartyWindow();
    ASSERT_NE(window, nullptr);
    struct Look {
        int32_t left, right, top, bottom, picture;
        bool listsShown;
    };
    const auto look = [&] {
        return Look{window->left, window->right, window->top, window->bottom, window->backgroundPicture,
                    window->memberPane->visible && window->optionList->visible};
    };
    const auto expect = [&](const Look& want, const char* what) {
        const Look got = look();
        EXPECT_EQ((std::vector<int32_t>{got.left, got.right, got.top, got.bottom, got.picture, got.listsShown}),
                  (std::vector<int32_t>{want.left, want.right, want.top, want.bottom, want.picture, want.listsShown}))
            << what;
    };
    // Collapsed, the window is 182 wide and sits from 301 to 330, just above the panel, with
    // picture 192 and both lists hidden.
    expect({0, 182, 301, 330, 192, false}, "opens collapsed over the panel");
    const auto pressSize = [&] {
        const ui::Region button = window->Expanded() ? party::kExpandedSizeButton : party::kCollapsedSizeButton;
        Click(window->left + button.left + 2, window->top + button.top + 2);
        Frame();
    };
    pressSize();
    // Expanding keeps the bottom at 330 and moves the top up by 115, from 301 to 186.
    expect({0, 182, 186, 330, 193, true}, "expanded upwards by 115");
    EXPECT_EQ(window->sizeButton->top, party::kExpandedSizeButton.top);
    pressSize();
    expect({0, 182, 301, 330, 192, false}, "collapsed again");
    // Moved by the player, it still grows from where its bottom edge is.
    window->MoveBy(40, -60);
    Frame();
    pressSize();
    expect({40, 222, 126, 270, 193, true}, "expanded from its new place");
}

TEST_F(PartyTest, JoiningLooksTheNameUpAmongThePlayers) {
    // Slot 40 also holds "Brannoc", so the successful join below must send 40 and not 20.
    world::ThePlayerNames().Set(40, "Brannoc");  // the same name twice: the last slot wins
    party::JoinPartyWindow* window = party::OpenJoinParty();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(party::OpenJoinParty(), window) << "one at a time";
    EXPECT_TRUE(window->keepAboveBar);
    Frame();
    const auto pressOk = [] {
        Click(party::kJoinRectangle.left + party::kJoinOkButton.left + 3, party::kJoinRectangle.top + party::kJoinOkButton.top + 3);
        Frame();
    };

    // The name box has the focus: typing goes straight into it. Names match exactly.
    Type("brannoc");
    // The lowercase name matches no player: nothing is sent, the not-online status line is kept,
    // and the window stays open.
    pressOk();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(protocol::KeptStatusLines(), std::vector<std::string>{party::kPlayerNotOnline});
    ASSERT_EQ(party::CurrentJoinPartyWindow(), window) << "the window stays for another try";

    // SetText replaces the typed text rather than appending to it.
    window->name->SetText("Brannoc");
    pressOk();
    EXPECT_EQ(Sent(), (std::vector<Packet>{{kPartyRequest, {'J', 40}}}));
    EXPECT_EQ(party::CurrentJoinPartyWindow(), nullptr);

    // Enter in the name box is OK.
    interface_test::SentPackets().clear();
    // The earlier window closed on success, so this opens a new one and the pointer is reassigned.
    window = party::OpenJoinParty();
    Frame();
    Type("Elowen");
    // A carriage return in the name box acts as the OK button and sends the join for slot 21.
    Type("\r");
    Frame();
    EXPECT_EQ(Sent(), (std::vector<Packet>{{kPartyRequest, {'J', 21}}}));
    EXPECT_EQ(party::CurrentJoinPartyWindow(), nullptr);

    // The close button sends nothing.
    interface_test::SentPackets().clear();
    party::OpenJoinParty();
    Frame();
    // The close button's position is taken from the fixed join rectangle, not from the window's
    // current place.
    Click(party::kJoinRectangle.left + party::kJoinCloseButton.left + 3, party::kJoinRectangle.top + party::kJoinCloseButton.top + 3);
    Frame();
    EXPECT_EQ(party::CurrentJoinPartyWindow(), nullptr);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(PartyTest, TheOptionsPageJoinsOrLeavesByThePartyWindow) {
    panel::MainPanel* mainPanel = panel::OpenMainPanel(ui::GetDesktop());
    ASSERT_NE(mainPanel, nullptr);
    panel::ShowPage(panel::kOptionsTab);
    Frame();
    // Out of a party the options page shows picture 128; it becomes 129 once the party window
    // exists.
    EXPECT_EQ(mainPanel->optionsPage->PictureNow(), 128);
    mainPanel->optionsPage->Press(1);
    Frame();
    ASSERT_NE(party::CurrentJoinPartyWindow(), nullptr) << "out of a party the button opens the join window";
    ui::Close(party::CurrentJoinPartyWindow());
    Deliver(kPartyMessage, {'+'});
    Frame();
    EXPECT_EQ(mainPanel->optionsPage->PictureNow(), 129);
    // In a party the same button sends the leave request and opens no join window.
    mainPanel->optionsPage->Press(1);
    Frame();
    EXPECT_EQ(party::CurrentJoinPartyWindow(), nullptr);
    // The leave request alone does not close the party window; the server's '-' below does, and
    // the page goes back to offering a join.
    EXPECT_EQ(Sent(), (std::vector<Packet>{{kPartyRequest, {'L'}}}));
    Deliver(kPartyMessage, {'-'});
    Frame();
    EXPECT_EQ(mainPanel->optionsPage->PictureNow(), 128) << "the party over, the page offers joining again";
}

}  // namespace
