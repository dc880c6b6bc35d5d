// Reaching the game server: the connection with its port offsets, and the two synchronisation
// stages that prove the client speaks the current protocol and announce its datagram port.
#pragma once

#include <cstddef>
#include <cstdint>

namespace protocol {

// Ports relative to the one the launch token names.
inline constexpr int32_t kGamePortOffset = 12805;
inline constexpr int32_t kAlternatePortOffset = 5668;

inline constexpr const char* kSocketsSection = "Sockets";
inline constexpr const char* kUseAltPortKey = "UseAltPort";
inline constexpr const char* kDisableUdpKey = "DisableUDP";

// Client-to-server channels of the synchronisation.
inline constexpr uint8_t kChallengeReplyChannel = 50;
inline constexpr uint8_t kDatagramPortChannel = 109;
// Server-to-client channels.
inline constexpr uint8_t kChallengeChannel = 82;
inline constexpr uint8_t kSynchronizedChannel = 63;
inline constexpr uint8_t kDatagramPortAckChannel = 191;
inline constexpr uint8_t kServerFullChannel = 244;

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

inline constexpr const char* kConnectErrorFormat =
    "Connection error #%d.\nFailed to connect to game server.\n\nStart Quorin Chat Client?";
inline constexpr const char* kQuorinTitle = "Quorin";
inline constexpr const char* kChatProgramName = "quorchat.exe";
inline constexpr const char* kChatStartFailure = "Could not start chat client.";
inline constexpr const char* kErrorTitle = "Error";
inline constexpr const char* kStageOneFailure = "Failed to synchronize (on stage 1).\nServer did not acknowledge.";
inline constexpr const char* kStageTwoFailure = "Failed to synchronize (on stage 2).\nNo response from server.";
inline constexpr const char* kSorryTitle = "Sorry";
inline constexpr const char* kServerFullMessage = "The server is full. Please try again later.";

// The connect-and-synchronise step of the start-up: true when synchronised. Every failure has
// already run the teardown and shown its message.
bool ConnectAndSynchronize();

// The two steps apart (ConnectAndSynchronize runs both).
bool ConnectToServer();
bool Synchronize();

// The challenge reply for a (descrambled) 6-byte challenge.
void ComputeChallengeReply(const uint8_t* challenge, uint8_t* reply);

// Registers the handlers of channels 82, 63, 191 and 244.
void RegisterSynchronisationHandlers();

}  // namespace protocol
