// A box open in front of the game: the player reads it for longer than the server lets a client
// stay silent. The client's pump goes on behind the box (comm service, what arrives, keep-alives),
// so the server hears from it and the session survives; a box that stops the pump loses it.
#include "game/main_loops.h"
#include "peer_session.h"
#include "platform/dialog.h"

namespace {

using protocol_test::PeerSession;

constexpr uint32_t kIdleLimitMs = 5000;
// Each run of the pump is this much time on the test's clock: the box's hold of a few hundred real
// milliseconds spans well over the idle limit.
constexpr uint32_t kClockStepMs = 400;
constexpr const char* kHoldMs = "600";

void PumpAsTheClient() {
    protocol_test::virtualNow += kClockStepMs;
    client::PumpWhileModal();
    testserver::ServicePeer(protocol_test::activePeer);
}

// A box that stops everything: only the clock and the server go on.
void ClockOnly() {
    protocol_test::virtualNow += kClockStepMs;
    testserver::ServicePeer(protocol_test::activePeer);
}

class ModalPumpTest : public PeerSession {
protected:
    void TearDown() override {
        platform::SetModalPump(nullptr);
        PeerSession::TearDown();
    }

    // Connects, then holds a box for several idle limits with `pump` behind it; whether the peer
    // still has the client afterwards.
    bool SurvivesLongBox(platform::ModalPump pump) {
        options_.idleLimitMs = kIdleLimitMs;
        StartPeerAndDriver();
        if (!Connect()) return false;
        const uint32_t before = protocol_test::virtualNow;
        platform::SetModalPump(pump);
        testing_support::ScopedEnvironment hold("QUORIN_ANSWER_DELAY_MS", kHoldMs);
        testing::internal::CaptureStderr();
        platform::ShowMessageBox("Notice", "A long letter from the king.");
        testing::internal::GetCapturedStderr();
        EXPECT_GT(protocol_test::virtualNow - before, 2 * kIdleLimitMs) << "the box was not held long enough";
        protocol_test::VirtualSleep(0);
        return testserver::PeerClientCount(peer_) == 1 && client::g_client.connected;
    }
};

TEST_F(ModalPumpTest, TheConnectionLivesWhileABoxIsOpen) {
    EXPECT_TRUE(SurvivesLongBox(PumpAsTheClient));
    EXPECT_FALSE(Sent(22).empty()) << "no keep-alive went out behind the box";
}

TEST_F(ModalPumpTest, ABoxThatStopsThePumpLosesTheConnection) {
    EXPECT_FALSE(SurvivesLongBox(ClockOnly));
    bool dropped = false;
    for (const auto& entry : testserver::PeerLog(peer_)) dropped |= entry.note.rfind("dropped: nothing heard", 0) == 0;
    EXPECT_TRUE(dropped);
}

// The pump is never re-entered: a box opened by what the pump handles waits without it.
int depth = 0, deepest = 0;
void NestingPump() {
    ++depth;
    deepest = std::max(deepest, depth);
    if (depth == 1) {
        testing_support::ScopedEnvironment hold("QUORIN_ANSWER_DELAY_MS", "60");
        platform::ShowMessageBox("Inner", "opened from the pump");
    }
    --depth;
}

TEST(ModalPump, IsNeverReentered) {
    testing_support::ScopedEnvironment answers("QUORIN_ANSWERS", "");
    testing_support::ScopedEnvironment hold("QUORIN_ANSWER_DELAY_MS", "100");
    platform::SetModalPump(NestingPump);
    testing::internal::CaptureStderr();
    platform::ShowMessageBox("Outer", "the first box");
    testing::internal::GetCapturedStderr();
    platform::SetModalPump(nullptr);
    EXPECT_EQ(deepest, 1);
}

}  // namespace
