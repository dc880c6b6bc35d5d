// The guild windows with recording drivers: the guild channel's sub-codes, the records that fill the
// windows (with their cut-off and unknown forms), and the request each button sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guild_test_support.h"
#include "protocol/channels.h"
#include "protocol/player_reports.h"
#include "windows/guilds/guild_windows.h"

namespace {

using guild_test::Bytes;
using guild_test::Concat;
using guild_test::Deliver;
using guild_test::Frame;
using guild_test::NoticeTexts;
using guild_test::Packet;
using guild_test::SentSinceReset;
using guild_test::Text;

// Feeds guild channel payloads into the client, checks the windows, notices and status lines they
// produce, then presses each window's buttons and compares the requests sent back. The first
// payload byte is a sub-code: 0 fills the guild list, 1 carries guild information, 4 member
// requests, 8 a creation result, 9 the hall list, 110 the relation list, and 15 to 18 hall
// notices. Windows are reached through the guilds::Current accessors, which return null once their
// window is closed or the desktop removed. Guild ids go out as two bytes, low byte first.
constexpr uint8_t kGuild = 69;

class GuildWindowsTest : public interface_test::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        // Guild state is reset on both sides of each test so the selected guild and window
        // pointers do not carry over.
        guilds::ResetGuildState();
        guilds::RegisterGuildChannels();
        MakeDesktop();
        ui::LayoutAll();
    }
    void TearDown() override {
        ui::RemoveDesktop();
        guilds::ResetGuildState();
        protocol::ResetDispatchTable();
        InterfaceTest::TearDown();
    }
    static void Guild(Bytes payload) {
        Deliver(kGuild, std::move(payload));
        Frame();
    }
    // A click at a point of a window (window-relative).
    static void ClickIn(const ui::Window* window, const ui::Region& button) {
        // Adding 2 to the region's left and top lands the click just inside the button.
        Click(window->left + button.left + 2, window->top + button.top + 2);
        Frame();
    }
    static std::vector<std::string> Names(const guilds::RowList& rows) {
        std::vector<std::string> names;
        // Left-column texts in display order, which the tests expect sorted by name.
        for (int32_t i = 0; i < rows.list->Count(); ++i) names.push_back(rows.list->Entry(i).text);
        return names;
    }
    static std::vector<std::string> Rights(const guilds::RowList& rows) {
        std::vector<std::string> rights;
        // The right-hand column holds titles, relation names or rents, depending on the window.
        for (int32_t i = 0; i < rows.list->Count(); ++i) rights.push_back(rows.list->Entry(i).rightText);
        return rights;
    }
    static Packet GuildPacket(Bytes payload) { return Packet{kGuild, std::move(payload)}; }
};

Bytes GuildRecord(uint16_t id, const std::string& name) {
    // The id in two bytes low first, then the length-prefixed name; 0x1234 becomes 0x34, 0x12.
    return Concat({{static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8)}, Text(name)});
}

TEST_F(GuildWindowsTest, EachSubCodeOpensItsWindowOrShowsItsNotice) {
    struct Case {
        Bytes payload;
        std::string notice;  // empty: none
        bool guildList, memberRequests, hallList, relationWindow;
    };
    // Sub-codes 0, 4, 9 and 110 open their window; 8 with result 0 to 3 and 15 to 18 show a
    // notice; a missing or unknown result, sub-codes 2, 3, 111, 255 and an empty payload show
    // nothing.
    const Case cases[] = {
        {{0}, "", true, false, false, false},
        {{4}, "", false, true, false, false},
        {{9, 0}, "", false, false, true, false},
        {{110}, "", false, false, false, true},
        {{8, 0}, "Your new guild has been formed.", false, false, false, false},
        {{8, 1}, "There are already too many active guilds.", false, false, false, false},
        {{8, 2}, "You are already in a guild.", false, false, false, false},
        {{8, 3}, "You must have 100 gold to form a guild.", false, false, false, false},
        {{8, 4}, "", false, false, false, false},
        {{8}, "", false, false, false, false},  // the result byte missing
        {{15}, "You do not have enough gold in the bank to buy this hall.", false, false, false, false},
        {{16}, "You have purchased the guild hall.", false, false, false, false},
        {{17}, "You have sold the guild hall.", false, false, false, false},
        {{18}, "You already own a guild hall.", false, false, false, false},
        {{2}, "", false, false, false, false},
        {{3, 1, 2, 3}, "", false, false, false, false},
        {{111}, "", false, false, false, false},
        {{255}, "", false, false, false, false},
        {{}, "", false, false, false, false},
    };
    for (const Case& c : cases) {
        // A fresh desktop per case, so a window or notice from the previous case cannot satisfy
        // this one.
        MakeDesktop();
        Guild(c.payload);
        const std::vector<std::string> notices = NoticeTexts();
        const std::string where = "sub-code " + (c.payload.empty() ? std::string("none") : std::to_string(c.payload[0]));
        if (c.notice.empty())
            EXPECT_TRUE(notices.empty()) << where;
        else
            EXPECT_EQ(notices, std::vector<std::string>{c.notice}) << where;
        EXPECT_EQ(guilds::CurrentGuildList() != nullptr, c.guildList) << where;
        EXPECT_EQ(guilds::CurrentMemberRequests() != nullptr, c.memberRequests) << where;
        EXPECT_EQ(guilds::CurrentHallList() != nullptr, c.hallList) << where;
        EXPECT_EQ(guilds::CurrentRelationWindow() != nullptr, c.relationWindow) << where;
        EXPECT_EQ(guilds::CurrentGuildWindow(), nullptr) << where;
        ui::RemoveDesktop();
        // Removing the desktop must also clear the accessor's pointer.
        EXPECT_EQ(guilds::CurrentGuildList(), nullptr) << "the pointers go with their windows";
    }
}

TEST_F(GuildWindowsTest, TheGuildListIsTrimmedSortedReusedAndEndsAtACutOffRecord) {
    // Names are trimmed of spaces and sorted, so Bears, id 300, becomes row 0.
    Guild(Concat({{0}, GuildRecord(7, "  Wolves "), GuildRecord(300, "Bears"), GuildRecord(2, "Owls")}));
    guilds::GuildListWindow* list = guilds::CurrentGuildList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Rectangle(), guilds::kGuildListRectangle);
    EXPECT_EQ(Names(list->rows), (std::vector<std::string>{"Bears", "Owls", "Wolves"}));
    EXPECT_EQ(list->rows.rows[0].id, 300);

    // The same window refilled; a name reaching past the end ends the run, as does a lone id byte.
    Bytes cut = Concat({{0}, GuildRecord(5, "Hawks"), {9, 0, 20, 'F', 'o'}});
    // The record 9, 0, 20, 'F', 'o' claims a 20-byte name but holds 2, so reading stops and the
    // Hawks row alone replaces the old rows in the same window.
    Guild(cut);
    EXPECT_EQ(guilds::CurrentGuildList(), list);
    EXPECT_EQ(Names(list->rows), std::vector<std::string>{"Hawks"});
    // A trailing single byte cannot hold a two-byte id, so the run ends after Hawks.
    Guild(Concat({{0}, GuildRecord(5, "Hawks"), {9}}));
    EXPECT_EQ(Names(list->rows), std::vector<std::string>{"Hawks"});
}

TEST_F(GuildWindowsTest, TheGuildListButtonsNeedARowAndSendTheirRequests) {
    Guild(Concat({{0}, GuildRecord(0x1234, "Bears"), GuildRecord(2, "Owls")}));
    guilds::GuildListWindow* list = guilds::CurrentGuildList();
    // Without a selection nothing happens.
    list->Join();
    list->Inform();
    EXPECT_TRUE(SentSinceReset().empty());
    EXPECT_EQ(guilds::CurrentGuildList(), list);

    // Row 0 after sorting is Bears, id 0x1234.
    list->rows.list->selected = 0;
    list->Inform();
    // Inform sends sub-code 2 with the id low first, stores the id as the selected guild and
    // closes the list.
    EXPECT_EQ(SentSinceReset(), (std::vector<Packet>{GuildPacket({2, 0x34, 0x12})}));
    EXPECT_EQ(guilds::SelectedGuild(), 0x1234);
    EXPECT_EQ(guilds::CurrentGuildList(), nullptr);
    Frame();

    // Joining closes the list and the open guild window.
    Guild({1, 4});
    ASSERT_NE(guilds::CurrentGuildWindow(), nullptr);
    Guild(Concat({{0}, GuildRecord(0x1234, "Bears"), GuildRecord(2, "Owls")}));
    interface_test::SentPackets().clear();
    list = guilds::CurrentGuildList();
    list->rows.list->selected = 1;
    // Row 1 is Owls, id 2, so joining sends sub-code 1 followed by 2, 0.
    ClickIn(list, ui::Region(10, 58, 166, 178));
    EXPECT_EQ(SentSinceReset(), (std::vector<Packet>{GuildPacket({1, 2, 0})}));
    EXPECT_EQ(guilds::SelectedGuild(), 2);
    EXPECT_EQ(guilds::CurrentGuildList(), nullptr);
    EXPECT_EQ(guilds::CurrentGuildWindow(), nullptr);

    // Button 2 opens the creation window (once) and closes the list.
    Guild({0});
    ClickIn(guilds::CurrentGuildList(), ui::Region(116, 164, 166, 178));
    ASSERT_NE(guilds::CurrentGuildCreation(), nullptr);
    EXPECT_EQ(guilds::CurrentGuildList(), nullptr);
    guilds::GuildCreationWindow* creation = guilds::CurrentGuildCreation();
    // A second OpenGuildCreation returns the open window instead of making another.
    EXPECT_EQ(guilds::OpenGuildCreation(), creation);
}

TEST_F(GuildWindowsTest, TheCreationWindowChecksTheNameLength) {
    struct Case {
        std::string name;
        std::string statusLine;  // empty: sent
    };
    // Names of 3 to 32 characters go out as sub-code 8 followed by the raw bytes with no length
    // byte; 2 or fewer, or 33 or more, give a status line and send nothing.
    const Case cases[] = {
        {"", "Guild name too short."},
        {"ab", "Guild name too short."},
        {"abc", ""},
        {std::string(32, 'x'), ""},
        {std::string(33, 'x'), "Guild name too long."},
    };
    for (const Case& c : cases) {
        interface_test::SentPackets().clear();
        protocol::ClearKeptReports();
        guilds::GuildCreationWindow* window = guilds::OpenGuildCreation();
        ASSERT_NE(window, nullptr);
        window->name->SetText(c.name);
        ClickIn(window, ui::Region(10, 58, 49, 60));
        if (c.statusLine.empty()) {
            Bytes expected{8};
            expected.insert(expected.end(), c.name.begin(), c.name.end());
            EXPECT_EQ(SentSinceReset(), (std::vector<Packet>{GuildPacket(expected)})) << c.name;
            EXPECT_EQ(guilds::CurrentGuildCreation(), nullptr) << c.name;
            EXPECT_TRUE(protocol::KeptStatusLines().empty());
        } else {
            EXPECT_TRUE(SentSinceReset().empty()) << c.name;
            EXPECT_EQ(protocol::KeptStatusLines(), std::vector<std::string>{c.statusLine}) << c.name;
            EXPECT_EQ(guilds::CurrentGuildCreation(), window) << "the window stays for another try";
            EXPECT_EQ(window->name->GetText(), c.name);
            // Closing it here lets the next case open a fresh window.
            ui::Close(window);
            Frame();
        }
    }
}

TEST_F(GuildWindowsTest, GuildInformationNeedsTheWindowAndFillsItOnceOpen) {
    // Kind 2 is relations: a count, then per entry an id, a relation number and a name; 9, 1 is
    // Wolves at war, and 3, 3 is Bears with relation 3, shown as Unknown.
    const Bytes relations = Concat({{2, 2}, {9, 1}, Text("Wolves"), {3, 3}, Text("Bears")});
    // Kind 3 is members: a count, then per entry an id, a title number and a name; Ann is id 6
    // with title 1, King.
    const Bytes members = Concat({{3, 3}, {5, 9}, Text("Tom"), {6, 1}, Text("Ann"), {7, 12}, Text("Eve")});
    // Before any guild window: read and skipped, no window appears.
    Guild(Concat({{1, 0}, Text("Ravens"), relations, members}));
    EXPECT_EQ(guilds::CurrentGuildWindow(), nullptr);

    // Kind 5 takes one more byte; the records after it fill the new officer window.
    Guild(Concat({{1, 5, 99, 0}, Text("Ravens"), {1}, Text("Hall: none"), relations, members}));
    guilds::GuildWindow* window = guilds::CurrentGuildWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->officer);
    EXPECT_EQ(window->Rectangle(), guilds::kOfficerLayoutRectangle);
    EXPECT_EQ(window->nameLabel->text, "Ravens");
    // Kind 1 fills the second label with its text.
    EXPECT_EQ(window->secondLabel->text, "Hall: none");
    EXPECT_EQ(Names(window->relations), (std::vector<std::string>{"Bears", "Wolves"}));
    EXPECT_EQ(Rights(window->relations), (std::vector<std::string>{"Unknown", "War"}));
    EXPECT_EQ(Names(window->members), (std::vector<std::string>{"Ann", "Eve", "Tom"}));
    // Rights follow name order: Tom's title 9 reads Knight, and Eve's 12 is outside the table.
    EXPECT_EQ(Rights(window->members), (std::vector<std::string>{"King", "Unknown", "Knight"}));
    EXPECT_EQ(window->members.rows[0].id, 6);

    // Kind 4 replaces it with the member layout, its labels back at "-"; kind 4 takes one byte only.
    Guild({1, 4, 0, 3, 'O', 'w', 'l'});
    guilds::GuildWindow* member = guilds::CurrentGuildWindow();
    ASSERT_NE(member, nullptr);
    // A new window object replaces the officer one, so its second label is back at its default.
    EXPECT_NE(member, window);
    EXPECT_FALSE(member->officer);
    EXPECT_EQ(member->Rectangle(), guilds::kMemberLayoutRectangle);
    EXPECT_EQ(member->nameLabel->text, "Owl");
    EXPECT_EQ(member->secondLabel->text, "-");

    // A count above the entries present keeps those read and ends the message; so does an unknown kind.
    Guild(Concat({{1, 3, 5, 1, 2}, Text("Zed"), {2, 3}, Text("Al")}));
    // Kind 3 promises 5 members but holds 2; both are kept, sorted, and the message ends there.
    EXPECT_EQ(Names(member->members), (std::vector<std::string>{"Al", "Zed"}));
    // Unknown kind 9 stops reading before its name, so the label keeps Owl.
    Guild(Concat({{1, 9, 0}, Text("Lost")}));
    EXPECT_EQ(member->nameLabel->text, "Owl");
    // A name length of 40 with only 3 bytes left is cut off, so again nothing changes.
    Guild(Concat({{1, 0, 40}, Text("Cut")}));
    EXPECT_EQ(member->nameLabel->text, "Owl");
}

TEST_F(GuildWindowsTest, TheGuildWindowButtonsSendTheirRequests) {
    // The selected guild 0x0102 appears as 2, 1 in every request below.
    guilds::SetSelectedGuild(0x0102);
    // Kind 5 opens the officer window with one relation (id 40, relation 2, Owls) and one member
    // (id 17, title 9, Tom).
    Guild(Concat({{1, 5, 0, 2, 1, 40, 2}, Text("Owls"), {3, 1, 17, 9}, Text("Tom")}));
    guilds::GuildWindow* window = guilds::CurrentGuildWindow();
    ASSERT_NE(window, nullptr);
    // Buttons 4, 5 and 6 need a selection and do nothing without one.
    for (int32_t button : {4, 5, 6}) window->Press(button);
    EXPECT_TRUE(SentSinceReset().empty());
    EXPECT_EQ(guilds::CurrentTitleWindow(), nullptr);

    // Selecting the only relation and member gives buttons 4 and 5 the ids 40 and 17 to send.
    window->relations.list->selected = 0;
    window->members.list->selected = 0;
    struct Case {
        int32_t button;
        ui::Region place;
        Bytes sent;
    };
    // Each click sends one packet: sub-code, the guild id, then the button's own bytes; buttons 4
    // and 5 add 1 and the selected relation or member id.
    const Case cases[] = {
        {1, ui::Region(9, 96, 56, 68), {9, 2, 1, 0}},
        {2, ui::Region(102, 195, 56, 68), {9, 2, 1, 2}},
        {3, ui::Region(9, 96, 216, 228), {6, 2, 1, 2}},
        {4, ui::Region(102, 195, 216, 228), {6, 2, 1, 1, 40}},
        {5, ui::Region(311, 363, 198, 209), {5, 2, 1, 1, 17}},
        {7, ui::Region(263, 304, 198, 209), {4, 2, 1, 2}},
    };
    for (const Case& c : cases) {
        interface_test::SentPackets().clear();
        ClickIn(window, c.place);
        EXPECT_EQ(SentSinceReset(), (std::vector<Packet>{GuildPacket(c.sent)})) << "button " << c.button;
    }
    interface_test::SentPackets().clear();
    // Button 6 opens the title window for the selected member, 17, and sends nothing itself.
    ClickIn(window, ui::Region(204, 256, 198, 209));
    ASSERT_NE(guilds::CurrentTitleWindow(), nullptr);
    EXPECT_EQ(guilds::CurrentTitleWindow()->memberId, 17);
    EXPECT_TRUE(SentSinceReset().empty());
    ui::Close(guilds::CurrentTitleWindow());
    Frame();

    // Button 0: leave, and the window closes.
    ClickIn(window, ui::Region(204, 257, 216, 228));
    EXPECT_EQ(SentSinceReset(), (std::vector<Packet>{GuildPacket({7})}));
    EXPECT_EQ(guilds::CurrentGuildWindow(), nullptr);
}

TEST_F(GuildWindowsTest, TheTitleWindowSendsTheRowPlusOneAndItsFlags) {
    guilds::SetSelectedGuild(0x0203);
    struct Case {
        int32_t row;
        bool first, second;
        uint8_t flags;
    };
    // The first box adds 2 and the second adds 1, so both give 3; the title sent is the row plus
    // one.
    const Case cases[] = {{0, false, false, 0}, {6, true, false, 2}, {2, false, true, 1}, {4, true, true, 3}};
    for (const Case& c : cases) {
        interface_test::SentPackets().clear();
        // Each case opens a new window for member 11, since confirming closes it.
        guilds::TitleWindow* window = guilds::OpenTitleWindow(11);
        ASSERT_NE(window, nullptr);
        Frame();
        ASSERT_EQ(window->titles->Count(), 7);
        EXPECT_EQ(window->titles->Entry(6).text, "Serf");
        EXPECT_EQ(window->titles->selected, ui::kNoSelection);
        window->Confirm();  // no title chosen: nothing
        EXPECT_TRUE(SentSinceReset().empty());
        window->titles->selected = c.row;
        if (c.first) ClickIn(window, ui::Region(10, 20, 29, 39));
        if (c.second) ClickIn(window, ui::Region(94, 104, 29, 39));
        ClickIn(window, ui::Region(10, 56, 131, 143));
        // Sub-code 5, guild 0x0203 low first, a 0, member 11, the flags, then the row plus one.
        EXPECT_EQ(SentSinceReset(),
                  (std::vector<Packet>{GuildPacket({5, 3, 2, 0, 11, c.flags, static_cast<uint8_t>(c.row + 1)})}))
            << "row " << c.row;
        EXPECT_EQ(guilds::CurrentTitleWindow(), nullptr);
    }
    // Opening it again closes the open one first.
    guilds::TitleWindow* first = guilds::OpenTitleWindow(1);
    guilds::TitleWindow* second = guilds::OpenTitleWindow(2);
    EXPECT_NE(first, second);
    // The first is only marked as closing; Frame removes it and leaves the second as current.
    EXPECT_TRUE(first->closePending);
    Frame();
    EXPECT_EQ(guilds::CurrentTitleWindow(), second);
}

TEST_F(GuildWindowsTest, TheRelationWindowKeepsExactlyOneRadioTickedAndSendsIt) {
    guilds::SetSelectedGuild(4);
    Guild(Concat({{110}, GuildRecord(0x0305, "Wolves"), GuildRecord(9, "Bears")}));
    guilds::RelationWindow* window = guilds::CurrentRelationWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Names(window->rows), (std::vector<std::string>{"Bears", "Wolves"}));
    // War starts ticked, and the steps show that a click on either box toggles both, so exactly
    // one stays ticked.
    EXPECT_EQ(window->war->ticked, 1);
    EXPECT_EQ(window->peace->ticked, 0);
    const ui::Region warBox(7, 17, 108, 118), peaceBox(85, 95, 108, 118);
    struct Step {
        const ui::Region* box;
        int war, peace;
    };
    // Clicking the ticked war box moves the tick to peace; clicking the ticked peace box moves it
    // back.
    const Step steps[] = {{&warBox, 0, 1}, {&warBox, 1, 0}, {&peaceBox, 0, 1}, {&peaceBox, 1, 0}, {&peaceBox, 0, 1}};
    for (const Step& step : steps) {
        ClickIn(window, *step.box);
        EXPECT_EQ(window->war->ticked, step.war);
        EXPECT_EQ(window->peace->ticked, step.peace);
    }
    window->Confirm();  // no guild chosen
    EXPECT_TRUE(SentSinceReset().empty());
    // Row 1 after sorting is Wolves, id 0x0305.
    window->rows.list->selected = 1;
    ClickIn(window, ui::Region(10, 56, 131, 143));
    // Sub-code 6, guild 4 as 4, 0, a 0, relation 2 for the ticked peace box, then Wolves' id low
    // first.
    EXPECT_EQ(SentSinceReset(), (std::vector<Packet>{GuildPacket({6, 4, 0, 0, 2, 5, 3})}));
    EXPECT_EQ(guilds::CurrentRelationWindow(), nullptr);
}

TEST_F(GuildWindowsTest, TheMemberRequestAndHallListsSendForTheSelectedRow) {
    guilds::SetSelectedGuild(6);
    // Sub-code 4 records are a one-byte id and a name: Tom is id 3, Ann id 1, and the lone 8 ends
    // the run.
    Guild(Concat({{4, 3}, Text("Tom"), {1}, Text("Ann"), {8}}));  // the last record is cut off
    guilds::MemberRequestWindow* requests = guilds::CurrentMemberRequests();
    ASSERT_NE(requests, nullptr);
    EXPECT_EQ(Names(requests->rows), (std::vector<std::string>{"Ann", "Tom"}));
    // Decide needs a selected row; with none it sends nothing.
    requests->Decide(0);
    EXPECT_TRUE(SentSinceReset().empty());
    requests->rows.list->selected = 0;
    ClickIn(requests, ui::Region(10, 56, 113, 125));
    ClickIn(requests, ui::Region(62, 109, 113, 125));
    // The two buttons send sub-code 4, guild 6 as 6, 0, the decision 0 or 1, then Ann's id 1.
    EXPECT_EQ(SentSinceReset(), ((std::vector<Packet>{GuildPacket({4, 6, 0, 0, 1}), GuildPacket({4, 6, 0, 1, 1})})));
    EXPECT_EQ(guilds::CurrentMemberRequests(), requests) << "it stays open";
    interface_test::SentPackets().clear();

    // Halls: a count, then id, name and rent (packed23: 70000 = 2 * 32768 + 4464).
    Guild(Concat({{9, 3, 4}, Text("Tower"), {2, 0x70, 0x11}, {2}, Text("Barn"), {0, 50, 0}}));
    guilds::HallListWindow* halls = guilds::CurrentHallList();
    ASSERT_NE(halls, nullptr);
    EXPECT_EQ(Names(halls->rows), (std::vector<std::string>{"Barn", "Tower"}));
    EXPECT_EQ(Rights(halls->rows), (std::vector<std::string>{"50 gp/day", "70000 gp/day"}));
    // Row 1 is Tower, id 4, so the request ends with 1, 4 and the list closes.
    halls->rows.list->selected = 1;
    ClickIn(halls, ui::Region(10, 56, 110, 121));
    EXPECT_EQ(SentSinceReset(), (std::vector<Packet>{GuildPacket({9, 6, 0, 1, 4})}));
    EXPECT_EQ(guilds::CurrentHallList(), nullptr);
}

TEST_F(GuildWindowsTest, TitleAndRelationNumbersOutsideTheTablesAreUnknown) {
    EXPECT_STREQ(guilds::TitleName(1), "King");
    EXPECT_STREQ(guilds::TitleName(11), "Serf");
    // Titles 1 to 11 and relations 1 and 2 have names; anything else, including 0, reads Unknown.
    for (int32_t title : {0, 12, 255}) EXPECT_STREQ(guilds::TitleName(title), "Unknown");
    EXPECT_STREQ(guilds::RelationName(1), "War");
    EXPECT_STREQ(guilds::RelationName(2), "Peace");
    for (int32_t relation : {0, 3}) EXPECT_STREQ(guilds::RelationName(relation), "Unknown");
}

TEST_F(GuildWindowsTest, TheGuildListRequestIsOneZeroByte) {
    guilds::RequestGuildList();
    EXPECT_EQ(SentSinceReset(), (std::vector<Packet>{GuildPacket({0})}));
}

}  // namespace
