// The entities' steps in the game: their channels and services installed at start, the own
// character made at the login's place on the first frame, the frame pass with the player's position
// copied from the own character, and the position report whenever that position changes.
#pragma once

namespace game {

// The entity channels, with sending, the clock, random numbers, sounds and sprite queries.
void InstallEntities();
// The game begins: entities of an earlier game are gone, the login's place is where the own
// character will stand.
void BeginEntities();
// Section 3 of a game frame: the frame pass, the player's position from the own character, and
// on the first frame the own character settled on its tile's storeys.
void RunEntities(float factor, bool firstFrame);
// Once a frame after the weather: the own character's freeze runs down.
void RunEntityTimers(float factor);
// The player's position as the own character holds it; reported when it changed since the last
// report (always after a map change), never for (0, 0).
void ReportPositionOnChange();

}  // namespace game
