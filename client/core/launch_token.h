// The launch token: the client's one command-line argument, written by the updater, that carries
// the game server's address.
//
// Layout: "#qc" and 16 letters, each letter a 4-bit digit (A = 0 ... P = 15), groups read most
// significant digit first:
//   letters 1-4   key  = value XOR 0x6B1E
//   letters 5-8   port = value XOR key (16 bits)
//   letters 9-16  four address bytes, two letters each: byte = value XOR (key & 0xFF)
// Anything after the 19th character is ignored.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/client_state.h"

namespace client {

inline constexpr std::string_view kTokenPrefix = "#qc";
inline constexpr size_t kTokenLength = 19;
inline constexpr uint16_t kTokenKeyMask = 0x6B1E;

inline constexpr const char* kTokenErrorTitle = "Error";
inline constexpr const char* kTokenErrorText = "Please run game.exe instead of this executable.";

// Decodes the token into `server`. False for a token that is too short, does not begin with "#qc",
// or has a letter outside A to P among its 16 letters (such a letter would make an address byte
// above 255, which no server has).
bool DecodeLaunchToken(std::string_view commandLine, ServerAddress* server);

// The start-up step: decodes into g_client.server and writes TrackerIP and TrackerPort to the
// per-machine quorin.ini for the chat program. On failure shows the "run game.exe" box.
bool InterpretCommandLine(std::string_view commandLine);

}  // namespace client
