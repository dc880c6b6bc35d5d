// The chat page on the window system with recording drivers: typing and sending, the first
// characters of the empty entry, the filter popup and its mask messages, the view's and the
// queues' limits, the players-online window and the bubbles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/dispatch_table.h"
#include "ui/desktop.h"
#include "ui/input_pass.h"
#include "ui_fixture.h"
#include "windows/chat/chat_channels.h"
#include "windows/chat/chat_page.h"
#include "windows/chat/chat_sending.h"
#include "windows/chat/players_online.h"
#include "windows/chat/speech_bubbles.h"
#include "windows/chat/upward_slots.h"

namespace {

using Bytes = std::vector<uint8_t>;
using interface_test::SentPackets;

constexpr int32_t kPageLeft = 96, kPageTop = 370;
constexpr int32_t kScanSpace = 57, kScanFour = 5, kScanEnter = 28;

std::vector<int32_t> gameKeys;
std::vector<std::string> consoleLines;
std::vector<int32_t> quickBarSlots;
int pickUps = 0;
bool suspended = false;

class ChatPageTest : public interface_test::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        chat::ResetChatState();
        chat::ChatSlotsFor() = chat::ChatSlots();
        gameKeys.clear();
        consoleLines.clear();
        quickBarSlots.clear();
        pickUps = 0;
        suspended = false;
        ui::KeyHooksFor().gameKeyDown = [](int32_t scan) { gameKeys.push_back(scan); };
        chat::ChatSlots& slots = chat::ChatSlotsFor();
        slots.consoleCommand = [](const std::string& line) { consoleLines.push_back(line); };
        slots.pickUpAtFeet = [] { ++pickUps; };
        slots.gameKeysSuspended = [] { return suspended; };
        client::g_client.connected = true;
    }
    void TearDown() override {
        chat::ResetChatState();
        chat::ChatSlotsFor() = chat::ChatSlots();
        client::g_client.connected = false;
        InterfaceTest::TearDown();
    }

    chat::ChatPage* OpenPage() {
        ui::Window* desktop = MakeDesktop();
        chat::ChatPage* page = chat::OpenChatPage(desktop, ui::Region(kPageLeft, kPageLeft + 469, kPageTop, kPageTop + 110));
        ui::LayoutAll();
        return page;
    }
    // A key as the input driver's callbacks deliver it: the desktop, then the game.
    static void GameKey(int32_t scan) {
        ui::KeyDownCallback(scan);
        ui::KeyUpCallback(scan);
    }
    void FocusEntry() {
        Click(kPageLeft + 100, kPageTop + 95);
        ui::LayoutAll();
    }
    static std::vector<Bytes> SentOn(uint8_t channel) {
        std::vector<Bytes> found;
        for (const Bytes& packet : SentPackets()) {
            // Framing: packed15 length (one byte below 128, two above), then the channel.
            const size_t header = (packet[0] & 0x80) != 0 ? 1 : 2;
            if (packet.size() > header && packet[header] == channel)
                found.emplace_back(packet.begin() + static_cast<std::ptrdiff_t>(header) + 1, packet.end());
        }
        return found;
    }
};

TEST_F(ChatPageTest, TypedLinesAreSentAndTheEntryEmptied) {
    chat::ChatPage* page = OpenPage();
    FocusEntry();
    Type("hello village");
    EXPECT_EQ(page->entry->GetText(), u"hello village");
    Key(kScanEnter);
    ASSERT_EQ(SentOn(1).size(), 1u);
    EXPECT_EQ(SentOn(1)[0], Bytes({'h', 'e', 'l', 'l', 'o', ' ', 'v', 'i', 'l', 'l', 'a', 'g', 'e'}));
    EXPECT_TRUE(page->entry->GetText().empty());

    // A console line goes to the console commands and is not sent.
    Type("~tips");
    Click(kPageLeft + 450, kPageTop + 95);  // the send button
    EXPECT_EQ(consoleLines, std::vector<std::string>{"tips"});
    EXPECT_EQ(SentOn(1).size(), 1u);
    EXPECT_TRUE(page->entry->GetText().empty());

    // Enter in the empty entry picks up what lies at the feet, unless the keys are suspended.
    Key(kScanEnter);
    EXPECT_EQ(pickUps, 1);
    suspended = true;
    Key(kScanEnter);
    EXPECT_EQ(pickUps, 1);
    EXPECT_EQ(SentOn(1).size(), 1u);
}

TEST_F(ChatPageTest, RefusedFirstCharactersReachTheGameUnlessTheEntryActsOnThem) {
    chat::ChatPage* page = OpenPage();
    FocusEntry();
    // Space is refused and nothing acts on it in the entry: its game key acts.
    GameKey(kScanSpace);
    EXPECT_TRUE(page->entry->GetText().empty());
    EXPECT_EQ(gameKeys, std::vector<int32_t>{kScanSpace});
    // Without a quick bar, '4' is the game's key too.
    GameKey(kScanFour);
    EXPECT_EQ(gameKeys, (std::vector<int32_t>{kScanSpace, kScanFour}));
    // With one, the entry uses slot 4 and the game does not see the key again.
    chat::ChatSlotsFor().useQuickBarSlot = [](int32_t slot) { quickBarSlots.push_back(slot); };
    GameKey(kScanFour);
    EXPECT_EQ(quickBarSlots, std::vector<int32_t>{4});
    EXPECT_EQ(gameKeys.size(), 2u);
    Type("$");
    EXPECT_EQ(quickBarSlots, (std::vector<int32_t>{4, 4}));
    // While suspended the entry does nothing with it.
    suspended = true;
    Type("4");
    EXPECT_EQ(quickBarSlots.size(), 2u);
    suspended = false;
    EXPECT_TRUE(page->entry->GetText().empty());
    // Once the line has begun, the same characters are text.
    Type("a 4 ");
    EXPECT_EQ(page->entry->GetText(), u"a 4 ");
    EXPECT_EQ(quickBarSlots.size(), 2u);
}

TEST_F(ChatPageTest, TheEntryRefusesWhatOnePacketCannotCarry) {
    chat::ChatPage* page = OpenPage();
    FocusEntry();
    page->entry->SetText(u"y " + std::u16string(chat::kMaxEntryCharacters - 3, u'\u4E00'));
    Type("ab");
    EXPECT_EQ(static_cast<int32_t>(page->entry->GetText().size()), chat::kMaxEntryCharacters);
    EXPECT_EQ(page->entry->GetText().back(), u'a');
    Key(kScanEnter);
    ASSERT_EQ(SentOn(1).size(), 1u);
    EXPECT_EQ(SentOn(1)[0].size(), protocol::kMaxSendPayload);
}

TEST_F(ChatPageTest, FilterPopupSendsTheMaskPerBitLine) {
    chat::ChatPage* page = OpenPage();
    uint8_t fromServer[] = {'A', 0x13, 0x02};
    chat::HandleFilterMask(fromServer, sizeof fromServer);
    EXPECT_EQ(chat::ChatFilterMask(), 0x0213);
    EXPECT_TRUE(SentPackets().empty());

    Click(kPageLeft + 18, kPageTop + 95);  // the filter button
    EXPECT_TRUE(page->filterPopup->visible);
    // Setting the ticks from the mask sends it once per bit line, the same mask each time.
    const std::vector<Bytes> sent = SentOn(100);
    ASSERT_EQ(sent.size(), 11u);
    for (const Bytes& message : sent) EXPECT_EQ(message, Bytes({'C', 0x13, 0x02}));
    chat::FilterList* list = page->filterList;
    EXPECT_TRUE(list->IsTicked(5));   // broadcast
    EXPECT_TRUE(list->IsTicked(4));   // ally
    EXPECT_FALSE(list->IsTicked(6));  // emote
    EXPECT_TRUE(list->IsTicked(13));  // login/logout
    EXPECT_FALSE(list->IsTicked(0));  // "Players": peasants only

    // A heading applies its state to its members, one message each.
    SentPackets().clear();
    list->CanTick(11, false);  // "Notifications" off
    ASSERT_EQ(SentOn(100).size(), 2u);
    EXPECT_EQ(SentOn(100).back(), Bytes({'C', 0x13, 0x00}));
    SentPackets().clear();
    list->CanTick(0, true);  // "Players" on
    EXPECT_EQ(chat::ChatFilterMask(), 0x001F);
    EXPECT_TRUE(list->IsTicked(0));

    Click(kPageLeft + 18, kPageTop + 95);
    EXPECT_FALSE(page->filterPopup->visible);
    // Other sub-codes of the channel are not the chat's.
    uint8_t other[] = {'B', 1, 1};
    chat::HandleFilterMask(other, sizeof other);
    EXPECT_EQ(chat::ChatFilterMask(), 0x001F);
}

TEST_F(ChatPageTest, ViewKeepsTheNewestLinesAndQueuesTheirNewestPayloads) {
    // Before the page: payloads wait, at most 256 per queue.
    for (int i = 0; i < 300; ++i) {
        std::string line = "\x01line " + std::to_string(i);
        chat::HandleChatLine(reinterpret_cast<uint8_t*>(line.data()), line.size());
    }
    uint8_t tooShort[] = {1};
    chat::HandleChatLine(tooShort, 1);
    const auto& queued = chat::PendingChat(chat::PendingKind::kChatLine);
    ASSERT_EQ(queued.size(), chat::kMaxPendingPayloads);
    EXPECT_EQ(std::string(queued.front().begin() + 1, queued.front().end()), "line 44");

    chat::ChatPage* page = OpenPage();
    EXPECT_TRUE(chat::PendingChat(chat::PendingKind::kChatLine).empty());
    ASSERT_EQ(page->view->Count(), 256);
    EXPECT_EQ(page->view->Entry(0).text, "line 44");
    EXPECT_EQ(page->view->Entry(0).word & ui::kEntryColourMask, 0x60E000u);  // colour 1 in blitter order

    for (int i = 0; i < 5000; ++i) {
        std::string line = std::string(1, char(9)) + "more " + std::to_string(i);
        chat::HandleChatLine(reinterpret_cast<uint8_t*>(line.data()), line.size());
    }
    ASSERT_EQ(page->view->Count(), chat::kMaxChatLines);
    EXPECT_EQ(page->view->Entry(0).text, "more 0");
    EXPECT_EQ(page->view->Entry(0).y, 0);
    EXPECT_EQ(page->view->Entry(chat::kMaxChatLines - 1).text, "more 4999");
    EXPECT_EQ(page->view->Entry(0).word & ui::kEntryColourMask, 0xFFFFFFu);  // colour 9 is white
    EXPECT_EQ(page->view->totalHeight, chat::kMaxChatLines * interface_test::kLineHeight);
    // Drawing a full view draws the lines in view only.
    ui::LayoutAll();
    interface_test::Calls().clear();
    ui::DrawAll();
    size_t drawnLines = 0;
    for (const auto& call : interface_test::CallsOf("TextBlitter")) drawnLines += call.text.rfind("more ", 0) == 0;
    EXPECT_LE(drawnLines, 8u);
    EXPECT_GE(drawnLines, 6u);
}

TEST_F(ChatPageTest, TemplatedMessagesGoToTheViewOrTheStatusLines) {
    chat::ChatPage* page = OpenPage();
    protocol::PlayerReportSlotsFor().addStatusLine = [](const std::string& text) { ui::ShowStatusLine(text, 1000); };
    // No message files open: every number is empty, the arguments still end at the payload.
    uint8_t toView[] = {2, 40, 0, 's', 3, 'a', 'b', 'c'};
    chat::HandleTemplatedMessage(toView, sizeof toView);
    ASSERT_EQ(page->view->Count(), 1);
    EXPECT_EQ(page->view->Entry(0).text, "");
    uint8_t toStatus[] = {'d', 40, 0};
    chat::HandleTemplatedMessage(toStatus, sizeof toStatus);
    EXPECT_EQ(page->view->Count(), 1);

    uint8_t hit[] = {0x35, 'R', 'o', 'w', 'a', 'n', 'R', 'a', 't', 0x80 | 12};
    chat::HandleHitReport(hit, sizeof hit);
    EXPECT_EQ(ui::StatusLines()[4], "Rowan: hits Rat (12)");
    uint8_t shortHit[] = {0x35, 'R', 'o'};
    chat::HandleHitReport(shortHit, sizeof shortHit);
    EXPECT_EQ(ui::StatusLines()[4], "Rowan: hits Rat (12)");
}

TEST_F(ChatPageTest, PlayersOnlineFiltersByGroupAndOffersNames) {
    chat::ChatPage* page = OpenPage();
    const Bytes list = {0x51, 'Z', 'e', 'l', 'd', 'a', 0x34, 'A', 'm', 'o', 0x40, 'B', 'o', 'b', 'o', 0x66, 'C', 'u'};
    chat::PlayersOnlineWindow* window = chat::OpenPlayersOnline(ui::GetDesktop(), list.data(), list.size());
    ui::LayoutAll();
    // Sorted; the entry cut off by the end is dropped.
    ASSERT_EQ(window->names->Count(), 3);
    EXPECT_EQ(window->names->Entry(0).text, "Amo");
    EXPECT_EQ(window->names->Entry(1).text, "Bobo");
    EXPECT_EQ(window->names->Entry(2).text, "Zelda");
    EXPECT_FALSE(window->groupPane->visible);

    // Everyone off, then citizens only: Zelda (flag 1).
    window->groups->CanTick(0, false);
    EXPECT_EQ(window->names->Count(), 0);
    window->groups->CanTick(2, true);
    ASSERT_EQ(window->names->Count(), 1);
    EXPECT_EQ(window->names->Entry(0).text, "Zelda");
    // Believers too: Amo (flag 4).
    window->groups->CanTick(5, true);
    EXPECT_EQ(window->names->Count(), 2);
    window->groups->CanTick(0, true);
    EXPECT_EQ(window->names->Count(), 3);
    EXPECT_TRUE(window->groups->IsTicked(6));

    // The toggle shows the groups and moves the names below them.
    Click(254 + 110, 43 + 30);
    ui::LayoutAll();
    EXPECT_TRUE(window->groupPane->visible);
    EXPECT_EQ(window->namesPane->top, chat::kNamesPaneWithFilter.top);

    // A right click on a name puts it into the chat entry.
    Click(254 + 9 + 5, 43 + 150 + 2, ui::kRightButton);
    EXPECT_EQ(page->entry->GetText(), u"Amo");

    // Close.
    Click(254 + 90, 43 + 220);
    ui::LayoutAll();
    EXPECT_EQ(chat::CurrentChatPage(), page);
    bool stillThere = false;
    for (ui::Window* child = ui::GetDesktop()->FirstChildWindow(); child != nullptr; child = child->NextSiblingWindow())
        stillThere |= child == window;
    EXPECT_FALSE(stillThere);
}

TEST_F(ChatPageTest, ListsSentOverAndOverKeepOnlyTheNewestWindowsOpen) {
    MakeDesktop();
    std::vector<chat::PlayersOnlineWindow*> opened;
    for (uint8_t n = 0; n < 7; ++n) {
        const Bytes list = {0x10, static_cast<uint8_t>('A' + n)};
        opened.push_back(chat::OpenPlayersOnline(ui::GetDesktop(), list.data(), list.size()));
        ui::LayoutAll();
    }
    const std::vector<chat::PlayersOnlineWindow*> open = chat::OpenPlayersOnlineWindows();
    ASSERT_EQ(open.size(), chat::kMostPlayersOnlineWindows);
    EXPECT_EQ(open.front(), opened[3]);
    EXPECT_EQ(open.back(), opened[6]);
    EXPECT_EQ(open.back()->names->Entry(0).text, "G");
    int onDesktop = 0;
    for (ui::Window* child = ui::GetDesktop()->FirstChildWindow(); child != nullptr; child = child->NextSiblingWindow())
        onDesktop += dynamic_cast<chat::PlayersOnlineWindow*>(child) != nullptr;
    EXPECT_EQ(onDesktop, static_cast<int>(chat::kMostPlayersOnlineWindows));
    // A player's own close makes room: the next list closes nothing.
    ui::Close(open.back());
    ui::LayoutAll();
    const Bytes list = {0x10, 'H'};
    chat::OpenPlayersOnline(ui::GetDesktop(), list.data(), list.size());
    ui::LayoutAll();
    EXPECT_EQ(chat::OpenPlayersOnlineWindows().size(), chat::kMostPlayersOnlineWindows);
    EXPECT_EQ(chat::OpenPlayersOnlineWindows().front(), opened[3]);
}

TEST_F(ChatPageTest, BubblesShowOverTheViewAndLeave) {
    ui::Window* desktop = MakeDesktop();
    chat::BubbleBoard* board = chat::OpenBubbleBoard(desktop);
    Bytes speech = {7, 0, 0, 's', 5, 'R', 'o', 'w', 'a', 'n', 's', 5, 'h', 'e', 'l', 'l', 'o'};
    chat::HandleSpeech(speech.data(), speech.size());
    Bytes emote = {8, 0, 0, 's', 3, 'A', 'm', 'o', 'S', 2, 0x4B, 0x30, 0x42, 0x30};
    chat::HandleEmote(emote.data(), emote.size());
    ASSERT_EQ(board->bubbles.size(), 2u);
    EXPECT_EQ(board->bubbles[0].text, u"Rowan: hello");
    EXPECT_EQ(board->bubbles[1].text, u"*Amo \u304B\u3042*");
    EXPECT_FLOAT_EQ(board->bubbles[0].units, 135.0f + 6.375f * 17);
    // The same speaker again replaces the bubble; a cut payload is dropped.
    speech[12] = 'j';
    chat::HandleSpeech(speech.data(), speech.size());
    chat::HandleSpeech(speech.data(), speech.size() - 1);
    ASSERT_EQ(board->bubbles.size(), 2u);
    EXPECT_EQ(board->bubbles[1].text, u"Rowan: jello");
    // The bubbles take no clicks.
    EXPECT_FALSE(Send(ui::kMouseDown, 300, 40, ui::kLeftButton));
    // Frame units of 45 ms: the emote's 224 units end after about 10.1 s, the speech's 243 after 11.
    ui::TickAll(10.5f);
    ASSERT_EQ(board->bubbles.size(), 1u);
    EXPECT_EQ(board->bubbles[0].entityId, 7);
    ui::TickAll(1.0f);
    EXPECT_TRUE(board->bubbles.empty());
}

}  // namespace
