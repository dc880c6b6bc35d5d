// The map file layout as the world reads it, from the one description every reader and writer of
// map files shares (formats/map_layout.h), so the store, the compactor, datakit and the test peer
// all follow a chain alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/map_layout.h"

namespace world::layout {

inline constexpr size_t kMapSide = formats::kMapSide;
inline constexpr size_t kTileCount = formats::kMapTileCount;
inline constexpr size_t kCellSize = formats::kMapCellSize;
inline constexpr size_t kIndexSize = formats::kMapIndexSize;
inline constexpr uint32_t kHeightMask = formats::kCellHeightMask;
inline constexpr uint32_t kLinkMask = formats::kCellLinkMask;
inline constexpr size_t kRecordSize = formats::kLevelRecordSize;
inline constexpr size_t kRecordNextField = formats::kRecordNextField;
inline constexpr size_t kPropertyKindField = formats::kPropertyKindField;
inline constexpr size_t kWallIdField = formats::kWallIdField;
inline constexpr size_t kFloorAboveField = formats::kFloorAboveField;

inline constexpr size_t kGroundFloorField = 4;
inline constexpr size_t kOverlayFloorField = 6;
inline constexpr size_t kPropertyBytes = 15;
inline constexpr size_t kWallVariantField = 19;
inline constexpr int kHeightShift = 28;

// No tile has more storeys than this; a longer chain is a damaged (possibly looping) one and ends
// here for every reader.
inline constexpr size_t kChainLimit = formats::kMapChainLimit;

// The largest offset the 28 link bits can hold, and so the last record slot a link can name.
inline constexpr uint64_t kLargestLink = kLinkMask;
inline constexpr uint64_t kRecordSlotLimit = (kLargestLink - kIndexSize) / kRecordSize + 1;

// The record slot a file link names, or 0 ("none"), by the rule of formats::MapFileView::Follow:
// the reserved first slot, offsets inside the index and slots at or past the last whole record
// name nothing; an offset inside a record reads the record it falls in.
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
