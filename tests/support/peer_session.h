// A client connection in the test's own process: the real Q_socks2 bound as the client binds it,
// the client's protocol installed, and the test peer listening on loopback. Both sides' sockets are
// served by the client's message pump; the waits run on a clock the fixture drives, and each pause
// of it first lets every byte in flight arrive and be handled, so no test depends on the machine's
// speed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/client_state.h"
#include "core/comm_callbacks.h"
#include "core/config_file.h"
#include "core/driver_setup.h"
#include "core/message_pump.h"
#include "core/teardown.h"
#include "game/server_reach.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "protocol/connection_state.h"
#include "protocol/dispatch_table.h"
#include "protocol/packet_framing.h"
#include "protocol/player_reports.h"
#include "protocol/protocol_setup.h"
#include "protocol/synchronisation.h"
#include "protocol/traffic_counters.h"
#include "protocol/wait_clock.h"
#include "temp_folder.h"
#include "testserver/test_peer.h"

namespace protocol_test {

inline uint32_t virtualNow = 1000;
inline testserver::TestPeer* activePeer = nullptr;

inline uint32_t VirtualNow() { return virtualNow; }

// Pumps until both directions are quiet: the peer got every byte the client queued and the client
// every byte the peer sent. The real-time limit only ends a broken run.
inline void Settle() {
    constexpr uint32_t kGiveUpMs = 5000;
    uint32_t start = platform::MillisecondTimer();
    for (;;) {
        client::PumpMessages();
        if (activePeer == nullptr || testserver::PeerClientCount(activePeer) == 0 || !client::g_client.connected) return;
        bool quiet = testserver::PeerBytesSent(activePeer) == protocol::Traffic().streamBytesDelivered &&
                     testserver::PeerBytesReceived(activePeer) == protocol::Traffic().bytesSent;
        if (quiet || platform::MillisecondTimer() - start > kGiveUpMs) return;
        platform::SleepFor(1, false);
    }
}

inline void VirtualSleep(uint32_t milliseconds) {
    Settle();
    virtualNow += milliseconds;
    if (activePeer != nullptr) testserver::ServicePeer(activePeer);
    Settle();
}

// A box as the headless platform writes it.
inline std::string BoxLine(const std::string& title, const std::string& text) {
    std::string line = title + ": ";
    for (char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
    return line;
}

class PeerSession : public testing::Test {
protected:
    PeerSession()
        : configHome_("QUORIN_CONFIG_HOME", (scratch_.Path() / "config").string()),
          answers_("QUORIN_ANSWERS", ""),
          current_(game_.Path()) {}

    void SetUp() override {
        client::ResetClientState();
        client::g_client.programDirectory = game_.String() + "/";
        protocol::ResetDispatchTable();
        protocol::RegisterConnectionHandlers();
        protocol::ClearKeptReports();
        protocol::WaitClockSlot() = {VirtualNow, VirtualSleep};
        options_.nowMs = VirtualNow;
    }

    void TearDown() override {
        if (!client::g_client.unloaded) client::Teardown();
        activePeer = nullptr;
        testserver::StopPeer(peer_);
        peer_ = nullptr;
        protocol::WaitClockSlot() = {};
        client::ResetClientState();
    }

    // Starts the peer with options_ and binds the driver as the start-up does.
    void StartPeerAndDriver() {
        std::string error;
        peer_ = testserver::StartPeer(options_, &error);
        ASSERT_NE(peer_, nullptr) << error;
        activePeer = peer_;
        BindDriverAndCallbacks(testserver::PeerPort(peer_));
    }

    void BindDriverAndCallbacks(uint16_t realPort) {
        client::ClientState& state = client::g_client;
        ASSERT_TRUE(client::BindDriver(drivers::kKindCommunications, std::string(QUORIN_TEST_GAME_DIR) + "/Q_socks2.so",
                                       &state.drivers, nullptr));
        state.server.address = "127.0.0.1";
        state.server.port = std::to_string(realPort - protocol::kGamePortOffset);
        state.server.name = state.server.address + ":" + state.server.port;
        state.commCallbacks = {client::OnCommConnect, protocol::OnStreamReceive, client::OnCommClose,
                               protocol::OnDatagramReceive};
        client::SetUpComm();
    }

    // Runs the connect step with stderr caught; returns whether it succeeded.
    bool Connect() {
        testing::internal::CaptureStderr();
        bool connected = game::ReachServer();
        boxes_ = testing::internal::GetCapturedStderr();
        return connected;
    }

    bool Showed(const std::string& title, const std::string& text) const {
        return boxes_.find(BoxLine(title, text)) != std::string::npos;
    }

    std::vector<testserver::PeerLogEntry> Sent(uint8_t channel) const { return testserver::PeerLogOf(peer_, channel); }

    uint32_t ConnectedAt() const {
        for (const auto& entry : testserver::PeerLog(peer_))
            if (entry.note == "connected") return entry.atMs;
        return 0;
    }

    testing_support::TempFolder game_;
    testing_support::TempFolder scratch_;
    testing_support::ScopedEnvironment configHome_;
    testing_support::ScopedEnvironment answers_;
    testing_support::ScopedCurrentFolder current_;
    testserver::PeerOptions options_;
    testserver::TestPeer* peer_ = nullptr;
    std::string boxes_;
};

}  // namespace protocol_test
