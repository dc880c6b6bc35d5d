/*
 * Converts resource.wtl and resource.wt2 between bytes and Wall entries. The base file builds the
 * table, and the extension file then adds lighting and blending to the entries already there, so
 * ParseWalls must run before ParseWallExtensions. Both files keep an unused record 0, which the
 * readers skip and the writers emit.
 */
#include "data/wall_table.h"

#include <algorithm>

namespace client::data {
namespace {

using namespace record_io;

Wall ParseWall(const uint8_t* r) {
    namespace w = wall_offset;
    Wall wall;
    wall.width = LoadI32(r + w::kWidth);
    wall.height = LoadI32(r + w::kHeight);
    wall.animation = LoadI32(r + w::kAnimation);
    wall.flags = LoadU32(r + w::kFlags);
    wall.stepValues = LoadU32(r + w::kStepValues);
    wall.kept = LoadI16(r + w::kKept);
    // A zero in either dimension counts as unsized. Animation, step values and kept are reset as
    // well, so nothing from such a record carries over.
    if (wall.width == 0 || wall.height == 0) {
        // An unsized wall is the standard wall picture; its behaviour (the flags) stays.
        wall.width = kDefaultWallWidth;
        wall.height = kDefaultWallHeight;
        wall.animation = 0;
        wall.stepValues = 0;
        wall.kept = 0;
    }
    return wall;
}

void WriteWall(const Wall& wall, uint8_t* r) {
    namespace w = wall_offset;
    StoreI32(r + w::kWidth, wall.width);
    StoreI32(r + w::kHeight, wall.height);
    StoreI32(r + w::kAnimation, wall.animation);
    StoreU32(r + w::kFlags, wall.flags);
    StoreU32(r + w::kStepValues, wall.stepValues);
    StoreI16(r + w::kKept, wall.kept);
}

void ParseWallExtension(const uint8_t* r, Wall* wall) {
    namespace x = wall_extension_offset;
    LoadBytes(r + x::kLightDirection, wall->lightDirection);
    LoadBytes(r + x::kLightRadius, wall->lightRadius);
    LoadBytes(r + x::kLightBlue, wall->lightBlue);
    LoadBytes(r + x::kLightGreen, wall->lightGreen);
    LoadBytes(r + x::kLightRed, wall->lightRed);
    // Modes 0 and 1 both read as the default mode with no blend value, and the stored blend value
    // is ignored.
    if (r[x::kBlendMode] < 2) {
        wall->blendMode = kDefaultWallBlendMode;
        wall->blendValue = 0;
    } else {
        wall->blendMode = r[x::kBlendMode];
        wall->blendValue = LoadI32(r + x::kBlendValue);
    }
}

void WriteWallExtension(const Wall& wall, uint8_t* r) {
    namespace x = wall_extension_offset;
    StoreBytes(r + x::kLightDirection, wall.lightDirection);
    StoreBytes(r + x::kLightRadius, wall.lightRadius);
    StoreBytes(r + x::kLightBlue, wall.lightBlue);
    StoreBytes(r + x::kLightGreen, wall.lightGreen);
    StoreBytes(r + x::kLightRed, wall.lightRed);
    // The file holds the mode in one byte, so modes outside 0-255 are clamped. The blend value is
    // written even when the mode is below 2, but reading it back then gives 0.
    r[x::kBlendMode] = static_cast<uint8_t>(std::clamp(wall.blendMode, 0, 255));
    StoreI32(r + x::kBlendValue, wall.blendValue);
}

}  // namespace

bool ParseWalls(std::span<const uint8_t> file, std::vector<Wall>* walls) {
    if (file.size() < kMinimumWallFileSize) return false;
    *walls = ParseRecords<Wall>(file, kWallRecordSize, 1, ParseWall);
    return true;
}

bool ParseWallExtensions(std::span<const uint8_t> file, std::vector<Wall>* walls) {
    if (file.size() < kMinimumWallExtensionFileSize) return false;
    const size_t records = WholeRecords(file.size(), kWallExtensionRecordSize);
    // Extension record n fills table entry n - 1, which is wall id n. Records past the table's end
    // are ignored, and entries past the file's end keep what they held.
    for (size_t n = 1; n < records && n <= walls->size(); ++n)
        ParseWallExtension(file.data() + n * kWallExtensionRecordSize, &(*walls)[n - 1]);
    return true;
}

Bytes WriteWalls(std::span<const Wall> walls) { return WriteRecords(walls, kWallRecordSize, 1, WriteWall); }

Bytes WriteWallExtensions(std::span<const Wall> walls) {
    return WriteRecords(walls, kWallExtensionRecordSize, 1, WriteWallExtension);
}

}  // namespace client::data
