// The map file layout as the world reads it: one place that says how a link names a record, so the
// store, the compactor, datakit and the test peer all follow a chain alike. The byte offsets come
// from the map layout shared with SectorPack.
#pragma once

#include <cstddef>
#include <cstdint>

#include "map_layout.h"  // SectorPack's layout (sectorpack/src)

namespace world::layout {

using sectorpack::kCellFloorsField;
using sectorpack::kCellLinkField;
using sectorpack::kCellSize;
using sectorpack::kFloorAboveField;
using sectorpack::kHeightMask;
using sectorpack::kIndexSize;
using sectorpack::kLinkMask;
using sectorpack::kMapSide;
using sectorpack::kPropertyKindField;
using sectorpack::kRecordNextField;
using sectorpack::kRecordPayloadField;
using sectorpack::kRecordPayloadSize;
using sectorpack::kRecordSize;
using sectorpack::kSecondWallIdField;
using sectorpack::kSecondWallProperty;
using sectorpack::kTileCount;
using sectorpack::kWallIdField;

inline constexpr size_t kGroundFloorField = 4;
inline constexpr size_t kOverlayFloorField = 6;
inline constexpr size_t kPropertyBytes = 15;
inline constexpr size_t kWallVariantField = 19;
inline constexpr int kHeightShift = 28;

// No tile has more storeys than this; a longer chain is a damaged (possibly looping) one and ends
// here for every reader.
inline constexpr size_t kChainLimit = 8;

// The largest offset the 28 link bits can hold, and so the last record slot a link can name.
inline constexpr uint64_t kLargestLink = kLinkMask;
inline constexpr uint64_t kRecordSlotLimit = (kLargestLink - kIndexSize) / kRecordSize + 1;

// The record slot a file link names, or 0 ("none"): the reserved first slot, offsets inside the
// index, offsets that are not on a record boundary and slots at or past the last whole record all
// name nothing. Misaligned links are read as the record they fall in, as the game always has.
inline uint32_t SlotOfLink(uint32_t link, size_t wholeRecords) {
    if (link < kIndexSize) return 0;
    const size_t slot = (link - kIndexSize) / kRecordSize;
    return slot == 0 || slot >= wholeRecords ? 0 : static_cast<uint32_t>(slot);
}

inline uint32_t LinkOfSlot(uint32_t slot) {
    return slot == 0 ? 0 : static_cast<uint32_t>(kIndexSize + uint64_t{slot} * kRecordSize);
}

inline size_t TileNumber(int x, int y) { return static_cast<size_t>(x) * kMapSide + static_cast<size_t>(y); }

}  // namespace world::layout
