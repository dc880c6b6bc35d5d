// Reaching the game server as the start-up's connect step: the connection reports how the attempt
// ended, and this decides what the player sees. A refused connection offers the chat program
// instead; a synchronisation that fails says why. Every failure tears the session down first.
#pragma once

#include "protocol/synchronisation.h"

namespace game {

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

// Tears down and shows the box for a failed attempt; nothing for a synchronised one. Returns
// whether the server was reached.
bool ReportReachOutcome(const protocol::ReachResult& result);

// protocol::ConnectAndSynchronize with its outcome reported: the start-up's connect step.
bool ReachServer();

// Puts ReachServer into the start-up's connect slot.
void InstallServerReach();

}  // namespace game
