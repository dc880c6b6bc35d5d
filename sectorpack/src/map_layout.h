// The parts of the map file layout the defragmenter reads and writes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sectorpack {

constexpr size_t kMapSide = 512;
constexpr size_t kTileCount = kMapSide * kMapSide;

// Tile index: one 8-byte cell per tile, x-major, at the start of the file.
constexpr size_t kCellSize = 8;
constexpr size_t kIndexSize = kTileCount * kCellSize;  // 0x200000
constexpr size_t kCellLinkField = 0;                   // height bits 28-31, record offset bits 0-27
constexpr size_t kCellFloorsField = 4;                 // ground and overlay floor, kept as they are
constexpr size_t kCellFloorsSize = 4;
constexpr uint32_t kHeightMask = 0xF0000000;
constexpr uint32_t kLinkMask = 0x0FFFFFFF;

// Level records follow the index; the first slot is reserved and never a link target.
constexpr size_t kRecordSize = 24;
constexpr size_t kRecordNextField = 0;
constexpr size_t kRecordPayloadField = 4;  // property, wall, floor above: copied as they are
constexpr size_t kRecordPayloadSize = 20;
constexpr size_t kPropertyKindField = 4;
constexpr size_t kSecondWallIdField = 5;  // two bytes, under the second-wall property
constexpr size_t kWallIdField = 20;
constexpr size_t kFloorAboveField = 22;
constexpr uint8_t kSecondWallProperty = '&';

// A chain longer than any real tile has is a damaged (possibly looping) one; it is cut here.
constexpr size_t kMaxChain = 256;

}  // namespace sectorpack
