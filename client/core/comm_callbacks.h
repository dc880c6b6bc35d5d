// The connection callbacks the comm driver calls on the client's thread, from inside the message
// pump: they keep the connection flags the start-up and the game's end read.
#pragma once

#include <cstdint>

namespace client {

inline constexpr const char* kConnectionLostNotice = "You have lost connection to the game server.";

// The connection attempt ended: connected, with the driver's error code (0 = none).
void OnCommConnect(int32_t error);

// The connection closed: not connected, with the code; the player is told.
void OnCommClose(int32_t error);

}  // namespace client
