// The world's steps in the game: its channels and lines installed at start, the login's map entered
// on the first game frame, the sector transfer run once a frame, and the ground report beside the
// periodic position report.
#pragma once

#include <cstdint>

namespace game {

// The world's channels, with its lines shown in the status lines.
void InstallWorld();
// First game frame: the player at the character login's start position and map, the map entered.
void EnterLoginMap();
// Once a frame (section 6): the player's tile to the transfer, then its pump.
void RunTransferPump();
// The kind of ground under the player, on its channel.
void SendGroundReport();

// The drawn world's three places in a game frame: the driver's entries and settings bound once at
// the start of the game loop; the weather and particle clocks first; the world drawing (the view on
// the player, door fades, the ambient, the tiles and what stands on them); particles, lights and the
// light pass, then the screen wave.
inline constexpr int32_t kSceneChatColour = 3;
void StartWorldScene();
void WorldSceneWeather();
void DrawWorldScene();
void WorldSceneLights();

}  // namespace game
