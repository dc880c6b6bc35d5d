// Floors: the floor pictures and how a tile's floor behaves (resource.gtl).
// The reader builds the table from the file's bytes (false, with nothing changed, when the file is
// too short to hold the table); the writer makes the file from a table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/resource_records.h"

namespace client::data {

// ---- resource.gtl: floors. Floor id n is record n - 1.
inline constexpr const char* kFloorFileName = "resource.gtl";
inline constexpr size_t kFloorRecordSize = 16;
namespace floor_offset {
inline constexpr size_t kGroundHeight = 0;
inline constexpr size_t kSpeedValue = 2;
inline constexpr size_t kKind = 4;
inline constexpr size_t kImageHeight = 6;
inline constexpr size_t kAnimationMask = 8;
}  // namespace floor_offset
// An image height of 0, or two blanks (a text field left empty by the editor), is the usual 32.
inline constexpr int16_t kDefaultFloorImageHeight = 32;
inline constexpr int16_t kBlankFloorImageHeight = 0x2020;

struct Floor {
    int16_t groundHeight = 0;
    int16_t speedValue = 0;  // speed factor (value + 100) / 100
    uint16_t kind = 0;
    int16_t imageHeight = kDefaultFloorImageHeight;
    uint32_t animationMask = 0;

    bool operator==(const Floor&) const = default;
};

bool ParseFloors(std::span<const uint8_t> file, std::vector<Floor>* floors);
Bytes WriteFloors(std::span<const Floor> floors);

}  // namespace client::data
