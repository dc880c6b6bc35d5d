/*
 * Reads and writes the two projectile files: resource.pjl gives each projectile its tempo, image
 * and per-frame sequences, and resource.pj2 adds light for each frame. ParseProjectiles must run
 * first, because ParseProjectileExtensions only fills entries the table already holds. Both
 * readers return false and leave the table untouched when the file is shorter than one record. The
 * fields of a resource.pjl record cover all 781 bytes, so that file is written back byte for byte;
 * in resource.pj2 only bytes 0 to 640 of each 1536-byte record are read or written.
 */
#include "data/projectile_table.h"

#include <algorithm>

namespace client::data {
namespace {

using namespace record_io;

Projectile ParseProjectile(const uint8_t* r) {
    namespace p = projectile_offset;
    Projectile projectile;
    projectile.tempo = LoadI16(r + p::kTempo);
    projectile.reservedAfterTempo = r[p::kReservedAfterTempo];
    projectile.impactFrame = r[p::kImpactFrame];
    projectile.imageGroup = LoadI16(r + p::kImageGroup);
    projectile.imageNumber = LoadI16(r + p::kImageNumber);
    // Each per-frame run has one byte per frame, 128 bytes in all, so the six runs together fill
    // bytes 8 to 775.
    LoadBytes(r + p::kSpeedFactor, projectile.speedFactor);
    LoadBytes(r + p::kFrameValue, projectile.frameValue);
    LoadBytes(r + p::kFade, projectile.fade);
    LoadBytes(r + p::kSound, projectile.sound);
    LoadBytes(r + p::kNextRule, projectile.nextRule);
    LoadBytes(r + p::kJumpTarget, projectile.jumpTarget);
    projectile.flags = r[p::kFlags];
    projectile.reservedAfterFlags = LoadI16(r + p::kReservedAfterFlags);
    projectile.reservedAtEnd = LoadI16(r + p::kReservedAtEnd);
    return projectile;
}

void WriteProjectile(const Projectile& projectile, uint8_t* r) {
    namespace p = projectile_offset;
    StoreI16(r + p::kTempo, projectile.tempo);
    r[p::kReservedAfterTempo] = projectile.reservedAfterTempo;
    r[p::kImpactFrame] = projectile.impactFrame;
    StoreI16(r + p::kImageGroup, projectile.imageGroup);
    StoreI16(r + p::kImageNumber, projectile.imageNumber);
    StoreBytes(r + p::kSpeedFactor, projectile.speedFactor);
    StoreBytes(r + p::kFrameValue, projectile.frameValue);
    StoreBytes(r + p::kFade, projectile.fade);
    StoreBytes(r + p::kSound, projectile.sound);
    StoreBytes(r + p::kNextRule, projectile.nextRule);
    StoreBytes(r + p::kJumpTarget, projectile.jumpTarget);
    r[p::kFlags] = projectile.flags;
    StoreI16(r + p::kReservedAfterFlags, projectile.reservedAfterFlags);
    StoreI16(r + p::kReservedAtEnd, projectile.reservedAtEnd);
}

void ParseProjectileExtension(const uint8_t* r, Projectile* projectile) {
    namespace x = projectile_extension_offset;
    // Radii are 16-bit, so frame f's radius sits at byte 2f, and the 128 radii fill bytes 0 to
    // 255, ahead of the three colour runs.
    for (size_t f = 0; f < kFramesPerSequence; ++f) projectile->lightRadius[f] = LoadU16(r + x::kLightRadius + 2 * f);
    LoadBytes(r + x::kLightRed, projectile->lightRed);
    LoadBytes(r + x::kLightGreen, projectile->lightGreen);
    LoadBytes(r + x::kLightBlue, projectile->lightBlue);
    // Byte 640 is the last one read. Bytes 641 to 1535 are not stored, and the writer leaves them
    // zero.
    projectile->extensionKept = r[x::kKept];
}

void WriteProjectileExtension(const Projectile& projectile, uint8_t* r) {
    namespace x = projectile_extension_offset;
    for (size_t f = 0; f < kFramesPerSequence; ++f) StoreU16(r + x::kLightRadius + 2 * f, projectile.lightRadius[f]);
    StoreBytes(r + x::kLightRed, projectile.lightRed);
    StoreBytes(r + x::kLightGreen, projectile.lightGreen);
    StoreBytes(r + x::kLightBlue, projectile.lightBlue);
    r[x::kKept] = projectile.extensionKept;
}

}  // namespace

bool ParseProjectiles(std::span<const uint8_t> file, std::vector<Projectile>* projectiles) {
    // On success the table is replaced, and projectile t comes from record t - 1.
    if (file.size() < kProjectileRecordSize) return false;
    *projectiles = ParseRecords<Projectile>(file, kProjectileRecordSize, 0, ParseProjectile);
    return true;
}

bool ParseProjectileExtensions(std::span<const uint8_t> file, std::vector<Projectile>* projectiles) {
    if (file.size() < kProjectileExtensionRecordSize) return false;
    // Record n goes to entry n. Extension records past the end of the table are ignored, and
    // entries past the last whole extension record keep the light values they had. For example, 3
    // projectiles and a 2-record extension file fill entries 0 and 1, and entry 2 is left as it
    // was.
    const size_t records = WholeRecords(file.size(), kProjectileExtensionRecordSize);
    for (size_t n = 0; n < records && n < projectiles->size(); ++n)
        ParseProjectileExtension(file.data() + n * kProjectileExtensionRecordSize, &(*projectiles)[n]);
    return true;
}

Bytes WriteProjectiles(std::span<const Projectile> projectiles) {
    // No leading record is written: projectile t lands in record t - 1, where ParseProjectiles
    // reads it.
    return WriteRecords(projectiles, kProjectileRecordSize, 0, WriteProjectile);
}

Bytes WriteProjectileExtensions(std::span<const Projectile> projectiles) {
    return WriteRecords(projectiles, kProjectileExtensionRecordSize, 0, WriteProjectileExtension);
}

}  // namespace client::data
