// Reaching the game server: the connection with its port offsets, and the two synchronisation
// stages that prove the client speaks the current protocol and announce its datagram port.
#pragma once

#include <cstddef>
#include <cstdint>

#include "protocol/channels.h"

namespace protocol {

// Ports relative to the one the launch token names.
inline constexpr int32_t kGamePortOffset = 12805;
inline constexpr int32_t kAlternatePortOffset = 5668;

inline constexpr const char* kSocketsSection = "Sockets";
inline constexpr const char* kUseAltPortKey = "UseAltPort";
inline constexpr const char* kDisableUdpKey = "DisableUDP";

// Client-to-server channels of the synchronisation.
inline constexpr uint8_t kChallengeReplyChannel = protocol::channel::kChallengeReply;
inline constexpr uint8_t kDatagramPortChannel = protocol::channel::kDatagramPort;
// Server-to-client channels.
inline constexpr uint8_t kChallengeChannel = protocol::channel::kChallenge;
inline constexpr uint8_t kSynchronizedChannel = protocol::channel::kSynchronized;
inline constexpr uint8_t kDatagramPortAckChannel = protocol::channel::kDatagramPortAck;
inline constexpr uint8_t kServerFullChannel = protocol::channel::kServerFull;

inline constexpr size_t kChallengePayloadBytes = 6;
inline constexpr uint8_t kChallengeReplyTag[2] = {0x57, 0x69};  // "Wi"
inline constexpr uint32_t kChallengeSecondAddend = 61307;  // added to the second number, sent first
inline constexpr uint32_t kChallengeFirstAddend = 27422;

// Waits: stage 1 ends after kStageOneAttempts waits without a challenge; both stages together get
// kTotalAttempts waits.
inline constexpr int kStageOneAttempts = 8;
inline constexpr int kTotalAttempts = 12;
inline constexpr uint32_t kSynchronizeWaitMs = 2000;
inline constexpr uint32_t kStageOnePauseMs = 10;
inline constexpr uint32_t kStageTwoPauseMs = 100;
// Between pumps while the connection attempt runs; the driver reports its outcome.
inline constexpr uint32_t kConnectPauseMs = 10;

// How reaching the server ended. The connection decides nothing about what the player sees: the
// game layer tears the session down and shows the box each failure calls for.
enum class ReachOutcome {
    kSynchronized,
    kConnectFailed,     // connectError holds the driver's error
    kStageOneTimeout,   // the server never sent its challenge
    kStageTwoTimeout,   // the server never confirmed the reply
    kServerFull,
};
struct ReachResult {
    ReachOutcome outcome = ReachOutcome::kConnectFailed;
    int32_t connectError = 0;
};

// Connects and runs both synchronisation stages from a fresh connection state.
ReachResult ConnectAndSynchronize();

// The two steps apart (ConnectAndSynchronize runs both).
ReachResult ConnectToServer();
ReachResult Synchronize();

// The challenge reply for a (descrambled) 6-byte challenge.
void ComputeChallengeReply(const uint8_t* challenge, uint8_t* reply);

// Registers the handlers of channels 82, 63, 191 and 244.
void RegisterSynchronisationHandlers();

}  // namespace protocol
