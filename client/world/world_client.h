// The world inside the running client: the one session, its channels, and the steps the game loop
// calls (entering the login's map on the first frame, the transfer pump, the ground report).
#pragma once

#include "world/world_lines.h"
#include "world/world_session.h"

namespace world {

WorldSession& TheWorld();

// Registers the world's channels and points its lines at `lines` (the client's message lines).
void InstallWorld(LineSink lines);

// First game frame: the player at the character login's start position and map, the map entered.
void EnterLoginMap();
// Once per frame: the player's tile to the transfer, then its pump.
void RunTransferPump();
// With the periodic position report: the kind of ground under the player.
void SendGroundReport();

}  // namespace world
