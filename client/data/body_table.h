// Creature bodies: sizes, frame counts and sounds of the monsters' looks (resource.msl).
// The reader builds the table from the file's bytes (false, with nothing changed, when the file is
// too short to hold the table); the writer makes the file from a table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/resource_records.h"

namespace client::data {

// ---- resource.msl: creature bodies. Body n is record n - 1.
inline constexpr const char* kBodyFileName = "resource.msl";
inline constexpr size_t kBodyRecordSize = 40;
namespace body_offset {
inline constexpr size_t kWidth = 0;
inline constexpr size_t kHeight = 4;
inline constexpr size_t kReservedAfterSize = 8;
inline constexpr size_t kAttackFrames = 9;
inline constexpr size_t kHovering = 10;
inline constexpr size_t kReservedAfterHovering = 11;
inline constexpr size_t kWalkFrameCount = 12;
inline constexpr size_t kWalkBackAndForth = 13;
inline constexpr size_t kAttackSound = 14;
inline constexpr size_t kDeathSound = 16;
inline constexpr size_t kAttackBackAndForth = 18;
inline constexpr size_t kAttackFrameCount = 19;
inline constexpr size_t kDeathFrameCount = 20;
inline constexpr size_t kReservedAfterDeathFrames = 21;
inline constexpr size_t kGroundFree = 22;
inline constexpr size_t kReservedAfterGroundFree = 23;  // 5 bytes
inline constexpr size_t kDirectionRows = 28;
inline constexpr size_t kNamedSprites = 29;
inline constexpr size_t kReservedAfterNamedSprites = 30;  // 4 bytes
inline constexpr size_t kSpeedByte = 34;
inline constexpr size_t kAnimationFlags = 35;
}  // namespace body_offset

struct Body {
    int32_t width = 0;
    int32_t height = 0;
    uint8_t reservedAfterSize = 0;
    uint8_t attackFrames = 0;  // 0: an attack plays as a single frame
    uint8_t hovering = 0;
    uint8_t reservedAfterHovering = 0;
    uint8_t walkFrameCount = 0;
    uint8_t walkBackAndForth = 0;
    int16_t attackSound = 0;
    int16_t deathSound = 0;
    uint8_t attackBackAndForth = 0;
    uint8_t attackFrameCount = 0;
    uint8_t deathFrameCount = 0;
    uint8_t reservedAfterDeathFrames = 0;
    uint8_t groundFree = 0;
    std::array<uint8_t, 5> reservedAfterGroundFree{};
    uint8_t directionRows = 0;
    uint8_t namedSprites = 0;
    std::array<uint8_t, 4> reservedAfterNamedSprites{};
    uint8_t speedByte = 0;
    uint8_t animationFlags = 0;  // bit 0: always animated

    bool operator==(const Body&) const = default;
};

bool ParseBodies(std::span<const uint8_t> file, std::vector<Body>* bodies);
Bytes WriteBodies(std::span<const Body> bodies);

}  // namespace client::data
