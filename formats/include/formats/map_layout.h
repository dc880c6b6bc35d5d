// The map file (NM<n>.MAP): a tile index of one cell per tile, then the level records that the
// cells' chains link, one record per storey. Everything that reads or writes map files (the
// defragmenter, the map store, the demo-data writer, the test peer, the fuzz targets) takes the
// layout and the rules for following links from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "formats/byte_fields.h"

namespace formats {

inline constexpr size_t kMapSide = 512;
inline constexpr size_t kMapTileCount = kMapSide * kMapSide;

// Tile index: one 8-byte cell per tile, x-major, at the start of the file.
inline constexpr size_t kMapCellSize = 8;
inline constexpr size_t kMapIndexSize = kMapTileCount * kMapCellSize;  // 0x200000
inline constexpr size_t kCellLinkField = 0;    // height bits 28-31, record offset bits 0-27
inline constexpr size_t kCellFloorsField = 4;  // ground and overlay floor, kept as they are
inline constexpr size_t kCellFloorsSize = 4;
inline constexpr uint32_t kCellHeightMask = 0xF0000000;
inline constexpr uint32_t kCellLinkMask = 0x0FFFFFFF;

// Level records follow the index; the first slot is reserved and never a link target.
inline constexpr size_t kLevelRecordSize = 24;
inline constexpr size_t kRecordNextField = 0;     // link to the storey above, 0 for none
inline constexpr size_t kRecordPayloadField = 4;  // property, wall, floor above: copied as they are
inline constexpr size_t kRecordPayloadSize = 20;
inline constexpr size_t kPropertyKindField = 4;
inline constexpr size_t kSecondWallIdField = 5;  // two bytes, under the second-wall property
inline constexpr size_t kWallIdField = 20;
inline constexpr size_t kFloorAboveField = 22;
inline constexpr uint8_t kSecondWallProperty = '&';

// No tile has more storeys than this; a longer chain is a damaged (possibly looping) one, and every
// reader stops after this many records so that it cannot hang on it.
inline constexpr size_t kMapChainLimit = 8;

inline constexpr size_t MapTile(size_t x, size_t y) { return x * kMapSide + y; }

// A map file's bytes as the game reads them. Links are followed the way the game follows them when
// it loads a map: the reserved first slot, offsets inside the index and offsets past the last whole
// record name no record, and an offset inside a record reads the record it falls in.
class MapFileView {
public:
    // Nothing when the file is too short to hold its tile index.
    static std::optional<MapFileView> Over(std::span<const uint8_t> file) {
        if (file.size() < kMapIndexSize) return std::nullopt;
        return MapFileView(file);
    }

    const uint8_t* Cell(size_t tile) const { return bytes_.data() + tile * kMapCellSize; }
    uint32_t CellWord(size_t tile) const { return LoadU32(Cell(tile) + kCellLinkField); }
    // Whole records after the index; a cut-off last record is not one.
    size_t RecordCount() const { return (bytes_.size() - kMapIndexSize) / kLevelRecordSize; }

    // The record a link names, or nullptr.
    const uint8_t* Follow(uint32_t link) const {
        if (link < kMapIndexSize) return nullptr;
        const size_t slot = (link - kMapIndexSize) / kLevelRecordSize;
        if (slot == 0 || slot >= RecordCount()) return nullptr;
        return bytes_.data() + kMapIndexSize + slot * kLevelRecordSize;
    }

    // The tile's storeys, bottom first, at most kMapChainLimit of them; returns how many.
    size_t Chain(size_t tile, const uint8_t* (&storeys)[kMapChainLimit]) const {
        size_t length = 0;
        for (const uint8_t* record = Follow(CellWord(tile) & kCellLinkMask);
             record != nullptr && length < kMapChainLimit; record = Follow(LoadU32(record + kRecordNextField)))
            storeys[length++] = record;
        return length;
    }

private:
    explicit MapFileView(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    std::span<const uint8_t> bytes_;
};

}  // namespace formats
