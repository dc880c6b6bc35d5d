/*
 * Brings the client to a synchronised connection with the game server. ConnectToServer pumps
 * messages until the comm driver reports success or an error. Synchronize then runs two stages
 * whose flags live in Connection() and are set only by the handlers registered here: stage one
 * waits for the challenge, and stage two repeatedly sends the challenge reply (and the datagram
 * port) until the server confirms. ConnectAndSynchronize resets framing, connection state and
 * counters first, so flags left from an earlier connection cannot end a wait early.
 */
#include "protocol/synchronisation.h"

#include <cstdlib>
#include <cstring>

#include "core/client_state.h"
#include "core/config_file.h"
#include "core/message_pump.h"
#include "platform/sockets.h"
#include "protocol/connection_state.h"
#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "protocol/packet_framing.h"
#include "protocol/send_path.h"
#include "protocol/traffic_counters.h"
#include "protocol/wait_clock.h"

namespace protocol {
namespace {

// Pumps for up to `durationMs`, pausing `pauseMs` between pumps; ends early once synchronised.
void WaitForSynchronisation(uint32_t durationMs, uint32_t pauseMs) {
    // Unsigned subtraction keeps the elapsed time correct even when the clock wraps between reads.
    uint32_t start = WaitNowMs();
    for (;;) {
        // The flags checked below can only change while the pump runs, since the pump is what
        // brings in the deliveries whose handlers set them.
        client::PumpMessages();
        if (Connection().synchronized) return;
        if (WaitNowMs() - start >= durationMs) return;
        WaitSleepMs(pauseMs);
    }
}

void OnChallenge(uint8_t* payload, size_t length) {
    // A short challenge is ignored, so challengeReceived stays false and stage one keeps waiting.
    if (length < kChallengePayloadBytes) return;
    ComputeChallengeReply(payload, Connection().challengeReply);
    Connection().challengeReceived = true;
}

void OnSynchronized(uint8_t*, size_t) { Connection().synchronized = true; }
void OnDatagramPortAcknowledged(uint8_t*, size_t) { Connection().datagramPortAcknowledged = true; }
void OnServerFull(uint8_t*, size_t) { Connection().serverFull = true; }

}  // namespace

// The reply is two tag bytes, then the second packed23 plus its addend, then the first plus its
// addend, in swapped order; sums past the packed23 range wrap as WritePacked23 writes them.
void ComputeChallengeReply(const uint8_t* challenge, uint8_t* reply) {
    uint32_t first = ReadPacked23(challenge);
    uint32_t second = ReadPacked23(challenge + kPacked23Bytes);
    reply[0] = kChallengeReplyTag[0];
    reply[1] = kChallengeReplyTag[1];
    WritePacked23(second + kChallengeSecondAddend, reply + 2);
    WritePacked23(first + kChallengeFirstAddend, reply + 2 + kPacked23Bytes);
}

void RegisterSynchronisationHandlers() {
    RegisterChannelHandler(kChallengeChannel, OnChallenge);
    RegisterChannelHandler(kSynchronizedChannel, OnSynchronized);
    RegisterChannelHandler(kDatagramPortAckChannel, OnDatagramPortAcknowledged);
    RegisterChannelHandler(kServerFullChannel, OnServerFull);
}

ReachResult ConnectToServer() {
    client::ClientState& state = client::g_client;
    int32_t offset = client::ReadConfigNumber(kSocketsSection, kUseAltPortKey, 0) != 0 ? kAlternatePortOffset
                                                                                     : kGamePortOffset;
    // atoi yields 0 for port text that is not a number, which leaves only the offset as the port.
    int32_t port = std::atoi(state.server.port.c_str()) + offset;

    // These are cleared before the attempt so that a result from an earlier attempt cannot end the
    // wait below.
    state.connected = false;
    state.connectError = 0;
    // A driver that could not even start the attempt will never call back; waiting for it would
    // hang the start, so that counts as a failed attempt.
    if (state.drivers.comm.connect == nullptr || state.drivers.comm.connect(state.server.address.c_str(), port) == 0) {
        state.connectError = platform::kSocketOtherError;
    }
    // The loop ends only when the driver's callback sets connected or a non-zero error, or when
    // the failed start above has already set one.
    while (!state.connected && state.connectError == 0) {
        client::PumpMessages();
        if (state.connected || state.connectError != 0) break;
        WaitSleepMs(kConnectPauseMs);
    }
    // Here kSynchronized only means the connection was made; ConnectAndSynchronize goes on to the
    // handshake.
    if (state.connectError == 0) return {ReachOutcome::kSynchronized, 0};
    return {ReachOutcome::kConnectFailed, state.connectError};
}

ReachResult Synchronize() {
    ConnectionState& connection = Connection();
    const client::CommSlots& comm = client::g_client.drivers.comm;
    // UDP is turned off only when the setting is exactly 1.
    bool disableUdp = client::ReadConfigNumber(kSocketsSection, kDisableUdpKey, 0) == 1;
    int32_t port = comm.commConfig != nullptr ? comm.commConfig(drivers::kCommConfigDatagramPort, 0) : 0;
    // Without a commConfig slot the port sent is 0; WriteLe16 keeps only 15 bits of whatever port
    // is given.
    WriteLe16(static_cast<uint32_t>(port), connection.datagramPort);

    // One counter spans both stages: if the challenge takes 2 attempts to arrive, stage two gets
    // kTotalAttempts minus 2.
    int attempts = 0;
    while (!connection.challengeReceived) {
        if (attempts >= kStageOneAttempts) return {ReachOutcome::kStageOneTimeout, 0};
        if (connection.serverFull) return {ReachOutcome::kServerFull, 0};
        WaitForSynchronisation(kSynchronizeWaitMs, kStageOnePauseMs);
        ++attempts;
    }
    while (!connection.synchronized) {
        if (attempts >= kTotalAttempts) return {ReachOutcome::kStageTwoTimeout, 0};
        if (connection.serverFull) return {ReachOutcome::kServerFull, 0};
        // Both packets are resent on every attempt; the port stops once acknowledged or when UDP
        // is turned off.
        SendPacket(kChallengeReplyChannel, kChallengeReplyBytes, connection.challengeReply);
        if (!disableUdp && !connection.datagramPortAcknowledged)
            SendPacket(kDatagramPortChannel, sizeof connection.datagramPort, connection.datagramPort);
        WaitForSynchronisation(kSynchronizeWaitMs, kStageTwoPauseMs);
        ++attempts;
    }
    return {ReachOutcome::kSynchronized, 0};
}

ReachResult ConnectAndSynchronize() {
    // A fresh connection: nothing buffered, nothing counted, nothing known about the server yet.
    ResetPacketFraming();
    ResetConnectionState();
    ClearTrafficCounters();
    // A failed connect is returned as it is, with its driver error, and the handshake is not
    // tried.
    const ReachResult connected = ConnectToServer();
    if (connected.outcome != ReachOutcome::kSynchronized) return connected;
    return Synchronize();
}

}  // namespace protocol
