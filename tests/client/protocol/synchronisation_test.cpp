// Connecting and both synchronisation stages: the real client step with the real comm driver
// against the test peer, waits counted on the fixture's clock.
#include "peer_session.h"

namespace {

using protocol_test::PeerSession;

// A challenge due 500 ms after connecting arrives inside the first synchronisation wait, so this
// test expects the plain path: one challenge reply, one datagram port announcement, and no message
// box.
TEST_F(PeerSession, SynchronisesAndAnnouncesTheDatagramPortOnce) {
    options_.challengeDelayMs = 500;  // during the first wait
    StartPeerAndDriver();
    ASSERT_TRUE(Connect()) << boxes_;
    EXPECT_TRUE(protocol::Connection().synchronized);
    auto replies = Sent(protocol::kChallengeReplyChannel);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].note, "challenge reply correct, synchronised");
    auto ports = Sent(protocol::kDatagramPortChannel);
    ASSERT_EQ(ports.size(), 1u);
    // The announced port is read as a little-endian 16-bit value: the first payload byte is the
    // low byte and the second is shifted up by 8.
    int announced = ports[0].payload[0] | (ports[0].payload[1] << 8);
    // Only the 128 ports from 12804 to 12931 pass these two checks.
    EXPECT_GE(announced, 12804);
    EXPECT_LE(announced, 12804 + 127);
    // The first reply goes out after the first whole wait, not as soon as the challenge came.
    EXPECT_GE(replies[0].atMs - ConnectedAt(), protocol::kSynchronizeWaitMs);
    // The reply must leave within 100 ms after the first wait ends.
    EXPECT_LT(replies[0].atMs - ConnectedAt(), protocol::kSynchronizeWaitMs + 100);
    EXPECT_TRUE(boxes_.empty()) << boxes_;
}

// One row of the parameterised table below; a null message means no message box is expected at
// all.
struct StageCase {
    const char* name;
    uint32_t challengeDelayMs;  // UINT32_MAX: never
    // In every row that synchronises, the expected reply count equals this value.
    int acceptRepliesFrom;
    bool acknowledgePort;
    // A negative value leaves the profile unwritten; any other value is written under the
    // disable-UDP key before the driver starts.
    int disableUdp;
    bool synchronises;
    size_t replies;
    size_t portAnnouncements;
    const char* title;
    const char* message;
};

// Lets gtest print a parameter as its case name instead of the bytes of the struct.
void PrintTo(const StageCase& c, std::ostream* out) { *out << c.name; }

class StageTest : public PeerSession, public testing::WithParamInterface<StageCase> {};

TEST_P(StageTest, CountsItsWaitsAndShowsItsMessage) {
    const StageCase& c = GetParam();
    // UINT32_MAX turns the challenge off, and the delay is then set to 0.
    options_.sendChallenge = c.challengeDelayMs != UINT32_MAX;
    options_.challengeDelayMs = options_.sendChallenge ? c.challengeDelayMs : 0;
    options_.acceptRepliesFrom = c.acceptRepliesFrom;
    options_.acknowledgeDatagramPort = c.acknowledgePort;
    if (c.disableUdp >= 0)
        platform::ProfileWriteInt(protocol::kSocketsSection, protocol::kDisableUdpKey, c.disableUdp,
                                (game_.Path() / "quorin.ini").string());
    StartPeerAndDriver();
    EXPECT_EQ(Connect(), c.synchronises) << boxes_;
    EXPECT_EQ(Sent(protocol::kChallengeReplyChannel).size(), c.replies);
    EXPECT_EQ(Sent(protocol::kDatagramPortChannel).size(), c.portAnnouncements);
    // When a message is expected, the client must already be unloaded by the time the box was
    // shown.
    if (c.message != nullptr) {
        EXPECT_TRUE(Showed(c.title, c.message)) << boxes_;
        EXPECT_TRUE(client::g_client.unloaded) << "the teardown ran before the message";
    } else {
        EXPECT_TRUE(boxes_.empty()) << boxes_;
    }
}

constexpr const char* kStage1 = "Failed to synchronize (on stage 1).\nServer did not acknowledge.";
constexpr const char* kStage2 = "Failed to synchronize (on stage 2).\nNo response from server.";

// The name generator turns each row's name into the test name's suffix. Moving the challenge 2000
// ms later, from 12500 to 14500, costs one reply (5 down to 4). In the two disable-UDP rows, a
// value of 1 stops every port announcement, while a value of 2 still sends two.
INSTANTIATE_TEST_SUITE_P(
    Synchronisation, StageTest,
    testing::Values(
        // A challenge in the seventh wait leaves stage 2 five waits.
        StageCase{"SeventhWait", 12500, 0, true, -1, false, 5, 1, "Error", kStage2},
        StageCase{"EighthWait", 14500, 0, true, -1, false, 4, 1, "Error", kStage2},
        StageCase{"NoChallenge", UINT32_MAX, 1, true, -1, false, 0, 0, "Error", kStage1},
        StageCase{"LateButInTime", 14500, 4, true, -1, true, 4, 1, nullptr, nullptr},
        StageCase{"ThirdReplyAnswered", 0, 3, false, -1, true, 3, 3, nullptr, nullptr},
        StageCase{"DisableUdp", 0, 3, false, 1, true, 3, 0, nullptr, nullptr},
        StageCase{"DisableUdpOtherValue", 0, 2, false, 2, true, 2, 2, nullptr, nullptr}),
    [](const testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

// A full server fails the connection with a Sorry box and sends no challenge reply.
TEST_F(PeerSession, AFullServerShowsSorry) {
    options_.serverFull = true;
    StartPeerAndDriver();
    EXPECT_FALSE(Connect());
    EXPECT_TRUE(Showed("Sorry", "The server is full. Please try again later."));
    EXPECT_TRUE(Sent(protocol::kChallengeReplyChannel).empty());
}

// The stored port is the peer's port minus the alternate offset, so with the alternate-port key
// set to 1 this test expects Connect to reach the peer at the stored port plus the offset.
TEST_F(PeerSession, AlternatePortIsUsedWhenAsked) {
    options_.acceptRepliesFrom = 1;
    StartPeerAndDriver();
    // The token's port counted for the alternate offset instead.
    client::g_client.server.port = std::to_string(testserver::PeerPort(peer_) - protocol::kAlternatePortOffset);
    platform::ProfileWriteInt(protocol::kSocketsSection, protocol::kUseAltPortKey, 1, (game_.Path() / "quorin.ini").string());
    EXPECT_TRUE(Connect()) << boxes_;
}

// Error 10061 is the connection-refused code of the platform's sockets.
TEST_F(PeerSession, RefusedConnectionOffersTheChatProgram) {
    // A port that nobody listens on: start a peer, note its port, stop it.
    testserver::TestPeer* gone = testserver::StartPeer(options_);
    ASSERT_NE(gone, nullptr);
    uint16_t port = testserver::PeerPort(gone);
    testserver::StopPeer(gone);
    BindDriverAndCallbacks(port);

    // With the Yes answer in place, this test expects the chat program to be started and fail, and
    // the client to be unloaded as well.
    testing_support::ScopedEnvironment answer("QUORIN_ANSWERS", "Yes");
    EXPECT_FALSE(Connect());
    EXPECT_TRUE(Showed("Quorin", "Connection error #10061.\nFailed to connect to game server.\n\nStart Quorin Chat Client?"))
        << boxes_;
    // The game folder holds no chat program.
    EXPECT_TRUE(Showed("Quorin", "Could not start chat client.")) << boxes_;
    EXPECT_TRUE(client::g_client.unloaded);
}

}  // namespace
