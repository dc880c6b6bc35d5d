// Where the player stands, as drawing and the reports to the server use it: the world copies the
// player's entity into this record each frame; until then it holds the start position of the
// character login. The position report tells the server about it every few seconds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "protocol/channels.h"

namespace client {

inline constexpr int32_t kMapCoordinateMaximum = 511;
inline constexpr int32_t kLevelMaximum = 15;
inline constexpr int32_t kDirectionCount = 8;

inline constexpr uint8_t kPositionReportChannel = protocol::channel::kPositionReport;
// The game loop sends the periodic reports when more than this has passed since the last ones.
inline constexpr uint32_t kPeriodicReportMs = 6000;
// Byte 0, then two packed15 numbers of at most two bytes each.
inline constexpr size_t kPositionReportMaxBytes = 5;

struct PlayerPosition {
    int32_t x = 0;  // 0..kMapCoordinateMaximum
    int32_t y = 0;
    int32_t level = 0;      // 0..kLevelMaximum
    int32_t direction = 0;  // 0..kDirectionCount-1
};

PlayerPosition& ThePlayerPosition();

// Stores a position with every field brought into its range, so a stray value from the server
// never reaches a report or a map lookup.
void SetPlayerPosition(int32_t x, int32_t y, int32_t level, int32_t direction);

// Puts the player at the start position of the accepted character login, on level 0 facing
// direction 0.
void PlacePlayerAtLoginStart();

// The position report: level + 8 x direction, then packed15 x and packed15 y. Returns its length.
size_t EncodePositionReport(const PlayerPosition& position, uint8_t* out);

// Sends the report on its channel; nothing is sent (false) while the position is still (0, 0),
// which is no place on a map.
bool SendPositionReport(const PlayerPosition& position);

}  // namespace client
