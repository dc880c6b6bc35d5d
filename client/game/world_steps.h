// The world's steps in the game: its channels and lines installed at start, the login's map entered
// on the first game frame, the sector transfer run once a frame, and the ground report beside the
// periodic position report.
#pragma once

namespace game {

// The world's channels, with its lines shown in the status lines.
void InstallWorld();
// First game frame: the player at the character login's start position and map, the map entered.
void EnterLoginMap();
// Once a frame (section 6): the player's tile to the transfer, then its pump.
void RunTransferPump();
// The kind of ground under the player, on its channel.
void SendGroundReport();

}  // namespace game
