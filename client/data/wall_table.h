// Walls: the wall pictures and their extension (resource.wtl and resource.wt2).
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

// ---- resource.wtl and resource.wt2: walls. Record 0 of both files is not used; wall id n is
// record n.
inline constexpr const char* kWallFileName = "resource.wtl";
inline constexpr const char* kWallExtensionFileName = "resource.wt2";
inline constexpr size_t kWallRecordSize = 24;
inline constexpr size_t kWallExtensionRecordSize = 104;
inline constexpr size_t kMinimumWallFileSize = 2 * kWallRecordSize;
inline constexpr size_t kMinimumWallExtensionFileSize = kWallExtensionRecordSize;
namespace wall_offset {
inline constexpr size_t kWidth = 0;
inline constexpr size_t kHeight = 4;
inline constexpr size_t kAnimation = 8;
inline constexpr size_t kFlags = 12;
inline constexpr size_t kStepValues = 16;
inline constexpr size_t kKept = 20;
}  // namespace wall_offset
namespace wall_extension_offset {
inline constexpr size_t kLightDirection = 0;  // u8 x 8, per variant
inline constexpr size_t kLightRadius = 8;
inline constexpr size_t kLightBlue = 16;
inline constexpr size_t kLightGreen = 24;
inline constexpr size_t kLightRed = 32;
inline constexpr size_t kBlendMode = 40;
inline constexpr size_t kBlendValue = 41;
}  // namespace wall_extension_offset
inline constexpr size_t kWallVariants = 8;
// A wall without a size is drawn as the standard wall picture.
inline constexpr int32_t kDefaultWallWidth = 64;
inline constexpr int32_t kDefaultWallHeight = 128;
// The blend mode walls are drawn with when the extension gives none (values below 2).
inline constexpr int32_t kDefaultWallBlendMode = 1;

namespace wall_flag {
inline constexpr uint32_t kWalkable = 0x01;
inline constexpr uint32_t kTransparent = 0x02;
inline constexpr uint32_t kClassSeven = 0x04;
inline constexpr uint32_t kHeightSteps = 0x08;
inline constexpr uint32_t kDoor = 0x10;
inline constexpr uint32_t kBlocksWhileOpen = 0x20;
inline constexpr uint32_t kBlocksUntilOpen = 0x40;
}  // namespace wall_flag

struct Wall {
    int32_t width = kDefaultWallWidth;
    int32_t height = kDefaultWallHeight;
    int32_t animation = 0;
    uint32_t flags = 0;
    uint32_t stepValues = 0;  // bits 16 + 2v and 17 + 2v: the step value of variant v
    int16_t kept = 0;
    // From the extension.
    std::array<uint8_t, kWallVariants> lightDirection{};
    std::array<uint8_t, kWallVariants> lightRadius{};
    std::array<uint8_t, kWallVariants> lightBlue{};
    std::array<uint8_t, kWallVariants> lightGreen{};
    std::array<uint8_t, kWallVariants> lightRed{};
    int32_t blendMode = kDefaultWallBlendMode;
    int32_t blendValue = 0;

    int StepValue(int variant) const { return static_cast<int>((stepValues >> (16 + 2 * variant)) & 3u); }

    bool operator==(const Wall&) const = default;
};

bool ParseWalls(std::span<const uint8_t> file, std::vector<Wall>* walls);
bool ParseWallExtensions(std::span<const uint8_t> file, std::vector<Wall>* walls);
Bytes WriteWalls(std::span<const Wall> walls);           // with the unused record 0
Bytes WriteWallExtensions(std::span<const Wall> walls);  // likewise

}  // namespace client::data
