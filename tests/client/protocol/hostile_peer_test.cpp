// A peer that sends garbage: random bytes, absurd lengths, truncated payloads and floods reach the
// client through the real driver; the client keeps running, dispatches only whole packets and
// stays in step with the stream. (AddressSanitizer catches any read past a payload.)
#include <random>

#include "peer_session.h"
#include "protocol/login_exchanges.h"

namespace {

using protocol_test::PeerSession;

TEST_F(PeerSession, GarbageNeverBreaksTheClient) {
    StartPeerAndDriver();
    ASSERT_TRUE(Connect()) << boxes_;
    std::mt19937 random(1234);
    testserver::Bytes noise(50000);
    for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
    testserver::SendRawNow(peer_, noise);
    // Every handler of the connection with payloads too short for it.
    for (uint8_t channel : {2, 53, 54, 63, 64, 82, 100, 101, 191, 244})
        testserver::SendPacketNow(peer_, channel, {});
    testserver::SendPacketNow(peer_, 101, {1, 200, 'a'});  // a list entry longer than the payload
    testserver::SendPacketNow(peer_, 2, {'^', 1});          // an acceptance without its place
    protocol_test::Settle();
    EXPECT_TRUE(client::g_client.connected);
    EXPECT_EQ(protocol::Connection().characterResult, 0) << "a reply without its place is no acceptance";
}

TEST_F(PeerSession, AnAbsurdLengthWaitsAndAFloodIsDispatchedWhole) {
    StartPeerAndDriver();
    ASSERT_TRUE(Connect()) << boxes_;
    protocol::ClearKeptReports();
    // The largest length field there is, with only part of its payload.
    testserver::SendRawNow(peer_, {0x7F, 0xFF, 200, 1, 2, 3});
    protocol_test::Settle();
    EXPECT_EQ(protocol::BufferedStreamBytes(), 6u);
    EXPECT_TRUE(protocol::KeptStatusLines().empty());
    // The rest of it, then a flood of small unknown packets that must all arrive whole.
    testserver::SendRawNow(peer_, testserver::Bytes(32767 - 4, 0));
    for (int i = 0; i < 2000; ++i) testserver::SendPacketNow(peer_, 201, {static_cast<uint8_t>(i)});
    protocol_test::Settle();
    EXPECT_EQ(protocol::BufferedStreamBytes(), 0u);
    // 2001 unknown packets; the kept lines stop at their limit, the newest kept.
    ASSERT_FALSE(protocol::KeptStatusLines().empty());
    EXPECT_EQ(protocol::KeptStatusLines().back(),
              "Unrecognized packet received (channel 201, length 1). You may have an old version of the client!");
    EXPECT_EQ(client::g_client.receivedBytes[200], 32769u);
}

}  // namespace
