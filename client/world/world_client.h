// The world inside the running client: the one session and its channels. The game runs its steps
// (entering the login's map, the transfer pump, the ground report).
#pragma once

#include "world/world_lines.h"
#include "world/world_session.h"

namespace world {

WorldSession& TheWorld();

// Registers the world's channels, sends through the connection, and points the world's lines at
// `lines` (the client's message lines).
void InstallWorld(LineSink lines);

}  // namespace world
