// The quest board end to end: the player asks for it in chat, the test peer builds it, the player
// writes a quest and posts it, the peer notes the answer and changes the board's status line, then
// closes the board. Real comm driver on loopback; the peer's clock is the fixture's.
#include "peer_session.h"
#include "windows/dialogs/server_windows.h"

namespace {

using protocol_test::PeerSession;

constexpr uint8_t kChatChannel = 1;
constexpr int32_t kBoardId = 501;

class QuestBoardPeerTest : public PeerSession {
protected:
    void SetUp() override {
        PeerSession::SetUp();
        dialogs::InstallServerWindows();
        ui::CloseAllDialogs();
    }
    void TearDown() override {
        ui::CloseAllDialogs();
        PeerSession::TearDown();
    }
    static void Press(int32_t x, int32_t y) {
        ui::DialogMouse(x, y, true, false);
        ui::DialogMouse(x, y, false, false);
    }
    bool Logged(const std::string& start) const {
        for (const std::string& line : testserver::PeerLogLines(peer_))
            if (line.find(start) != std::string::npos) return true;
        return false;
    }
};

TEST_F(QuestBoardPeerTest, IsBuiltOnRequestAnsweredWithAnUpdateAndClosed) {
    StartPeerAndDriver();
    ASSERT_TRUE(Connect()) << boxes_;
    const std::string ask = "Where is the quest board?";
    protocol::SendPacket(kChatChannel, ask.size(), reinterpret_cast<const uint8_t*>(ask.data()));
    protocol_test::VirtualSleep(10);
    ui::Dialog* board = dialogs::FindServerWindow(kBoardId);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->Controls().size(), 5u);
    EXPECT_EQ(board->Controls()[0]->GetText(), "QUEST BOARD");

    // The quest field, then "post".
    const ui::DialogControl* field = board->Controls()[2].get();
    Press(board->x + field->x + 5, board->y + field->y + 5);
    const std::u16string quest = u"Find the lost lamb";
    ui::DialogText(quest.data(), static_cast<int32_t>(quest.size()));
    const ui::DialogControl* post = board->Controls()[4].get();
    Press(board->x + post->x + 5, board->y + post->y + 5);
    protocol_test::VirtualSleep(10);

    EXPECT_TRUE(Logged("quest board field 1: \"Find the lost lamb\""));
    EXPECT_TRUE(Logged("quest board reply: script questboard^post, value 1, quest \"Find the lost lamb\""));
    EXPECT_EQ(board->Controls()[3]->GetText(), "Posted: \"Find the lost lamb\". Thank you!");
    EXPECT_FALSE(board->closeQueued);

    protocol_test::VirtualSleep(4000);
    EXPECT_TRUE(Logged("quest board closed"));
    EXPECT_TRUE(board->closeQueued);
    ui::CloseQueuedDialogs();
    EXPECT_EQ(dialogs::FindServerWindow(kBoardId), nullptr);
}

}  // namespace
