// Projectiles: the frame sequences of flying things and their light extension (resource.pjl and resource.pj2).
// The readers build the table from the file's bytes (false, with nothing changed, when the file is
// too short to hold the table; the extension reader writes into the entries the base table holds and
// ignores records beyond them); the writers make the files from a table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/resource_records.h"

namespace client::data {

// ---- resource.pjl and resource.pj2: projectiles. Type t is record t - 1 of both files.
inline constexpr const char* kProjectileFileName = "resource.pjl";
inline constexpr const char* kProjectileExtensionFileName = "resource.pj2";
inline constexpr size_t kProjectileRecordSize = 781;
inline constexpr size_t kProjectileExtensionRecordSize = 1536;
namespace projectile_offset {
inline constexpr size_t kTempo = 0;
inline constexpr size_t kReservedAfterTempo = 2;
inline constexpr size_t kImpactFrame = 3;
inline constexpr size_t kImageGroup = 4;
inline constexpr size_t kImageNumber = 6;
inline constexpr size_t kSpeedFactor = 8;
inline constexpr size_t kFrameValue = 136;
inline constexpr size_t kFade = 264;
inline constexpr size_t kSound = 392;
inline constexpr size_t kNextRule = 520;
inline constexpr size_t kJumpTarget = 648;
inline constexpr size_t kFlags = 776;
inline constexpr size_t kReservedAfterFlags = 777;
inline constexpr size_t kReservedAtEnd = 779;
}  // namespace projectile_offset
namespace projectile_extension_offset {
inline constexpr size_t kLightRadius = 0;  // u16 x 128
inline constexpr size_t kLightRed = 256;
inline constexpr size_t kLightGreen = 384;
inline constexpr size_t kLightBlue = 512;
inline constexpr size_t kKept = 640;
}  // namespace projectile_extension_offset

struct Projectile {
    int16_t tempo = 0;
    uint8_t reservedAfterTempo = 0;
    uint8_t impactFrame = 0;
    int16_t imageGroup = 0;
    int16_t imageNumber = 0;
    PerFrame<uint8_t> speedFactor{};
    PerFrame<uint8_t> frameValue{};
    PerFrame<uint8_t> fade{};
    PerFrame<uint8_t> sound{};
    PerFrame<uint8_t> nextRule{};
    PerFrame<uint8_t> jumpTarget{};
    uint8_t flags = 0;
    int16_t reservedAfterFlags = 0;
    int16_t reservedAtEnd = 0;
    // From the extension; a frame of radius 0 gives no light.
    PerFrame<uint16_t> lightRadius{};
    PerFrame<uint8_t> lightRed{};
    PerFrame<uint8_t> lightGreen{};
    PerFrame<uint8_t> lightBlue{};
    uint8_t extensionKept = 0;

    bool operator==(const Projectile&) const = default;
};

bool ParseProjectiles(std::span<const uint8_t> file, std::vector<Projectile>* projectiles);
bool ParseProjectileExtensions(std::span<const uint8_t> file, std::vector<Projectile>* projectiles);
Bytes WriteProjectiles(std::span<const Projectile> projectiles);
Bytes WriteProjectileExtensions(std::span<const Projectile> projectiles);

}  // namespace client::data
