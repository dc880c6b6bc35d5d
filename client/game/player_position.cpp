/*
 * Keeps the one player position record, clamps each stored field into its range, and builds and
 * sends the position report. SetPlayerPosition is the only write path here, and
 * PlacePlayerAtLoginStart seeds it from the connection's start coordinates.
 */
#include "game/player_position.h"

#include <algorithm>

#include "protocol/connection_state.h"
#include "protocol/number_encodings.h"
#include "protocol/send_path.h"

namespace client {
namespace {

PlayerPosition player;

}  // namespace

PlayerPosition& ThePlayerPosition() { return player; }

void SetPlayerPosition(int32_t x, int32_t y, int32_t level, int32_t direction) {
    player.x = std::clamp(x, 0, kMapCoordinateMaximum);
    player.y = std::clamp(y, 0, kMapCoordinateMaximum);
    player.level = std::clamp(level, 0, kLevelMaximum);
    player.direction = std::clamp(direction, 0, kDirectionCount - 1);
}

void PlacePlayerAtLoginStart() {
    const protocol::ConnectionState& connection = protocol::Connection();
    SetPlayerPosition(connection.startX, connection.startY, 0, 0);
}

size_t EncodePositionReport(const PlayerPosition& position, uint8_t* out) {
    // Level and direction share one byte: level 3 facing direction 2 gives 3 + 8 × 2 = 19, and
    // clamping keeps the byte at most 15 + 8 × 7 = 71.
    out[0] = static_cast<uint8_t>(position.level + kDirectionCount * position.direction);
    size_t length = 1;
    // Each WritePacked15 returns the number of bytes it wrote, so y follows straight after x.
    length += protocol::WritePacked15(static_cast<uint32_t>(position.x), out + length);
    length += protocol::WritePacked15(static_cast<uint32_t>(position.y), out + length);
    return length;
}

bool SendPositionReport(const PlayerPosition& position) {
    if (position.x == 0 && position.y == 0) return false;
    uint8_t report[kPositionReportMaxBytes];
    const size_t length = EncodePositionReport(position, report);
    protocol::SendPacket(kPositionReportChannel, length, report);
    return true;
}

}  // namespace client
