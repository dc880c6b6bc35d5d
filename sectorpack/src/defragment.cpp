// Compacting a map file. Sector patches and editor changes append level records and leave the
// replaced ones behind; rewriting the file from its tile index keeps exactly the storeys a tile
// shows, each tile's chain in one piece, and nothing else.
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "formats/byte_fields.h"
#include "formats/map_layout.h"
#include "formats/whole_file.h"
#include "platform/paths.h"
#include "sectorpack/defragment.h"

namespace sectorpack {

using namespace formats;

namespace {

// A storey counts when it draws or does something: a floor above, a wall, or a property. A
// second-wall property without a wall id draws nothing and alone does not count.
bool Meaningful(const uint8_t* record) {
    if (LoadU16(record + kFloorAboveField) != 0) return true;
    if (LoadU16(record + kWallIdField) != 0) return true;
    const uint8_t kind = record[kPropertyKindField];
    if (kind == 0) return false;
    return kind != kSecondWallProperty || record[kSecondWallIdField] != 0 || record[kSecondWallIdField + 1] != 0;
}

}  // namespace

int32_t DefragmentMap(const char* source, const char* target) {
    if (source == nullptr) return kSourceUnreadable;
    const std::optional<std::vector<uint8_t>> file = ReadWholeFile(platform::NativePath(source));
    if (!file || file->size() < kMapIndexSize) return kSourceUnreadable;
    if (target == nullptr) return kTargetNotWritten;
    const std::optional<MapFileView> map = MapFileView::Over(*file);

    std::vector<uint8_t> index(kMapIndexSize);
    std::vector<uint8_t> records(kLevelRecordSize);  // the reserved, all-zero first slot
    records.reserve(map->RecordCount() * kLevelRecordSize + kLevelRecordSize);

    for (size_t tile = 0; tile < kMapTileCount; ++tile) {
        const uint8_t* cell = map->Cell(tile);
        const uint32_t word = map->CellWord(tile);
        const uint8_t* chain[kMapChainLimit];
        const size_t length = map->Chain(tile, chain);
        size_t kept = 0;
        for (size_t level = 0; level < length; ++level)
            if (Meaningful(chain[level])) kept = level + 1;

        uint8_t* out = index.data() + tile * kMapCellSize;
        std::memcpy(out + kCellFloorsField, cell + kCellFloorsField, kCellFloorsSize);
        if (kept == 0) {
            StoreU32(out + kCellLinkField, word & kCellHeightMask);
            continue;
        }
        const uint64_t first = kMapIndexSize + records.size();
        if (first + (kept - 1) * kLevelRecordSize > kCellLinkMask) return kTargetTooLarge;
        StoreU32(out + kCellLinkField, (word & kCellHeightMask) | static_cast<uint32_t>(first));
        for (size_t level = 0; level < kept; ++level) {
            const size_t at = records.size();
            records.resize(at + kLevelRecordSize);
            const uint64_t next = level + 1 < kept ? first + (level + 1) * kLevelRecordSize : 0;
            StoreU32(records.data() + at + kRecordNextField, static_cast<uint32_t>(next));
            std::memcpy(records.data() + at + kRecordPayloadField, chain[level] + kRecordPayloadField,
                        kRecordPayloadSize);
        }
    }

    const bool replaced = ReplaceFile(platform::NativePath(target),
                                      {{index.data(), index.size()}, {records.data(), records.size()}});
    return replaced ? kDefragmentDone : kTargetNotWritten;
}

}  // namespace sectorpack

namespace {

// The entry as callers bind it: two writable text pointers, as its decorated name promises.
int32_t DefragmentMapEntry(char* source, char* target) { return sectorpack::DefragmentMap(source, target); }

}  // namespace

QUORIN_EXPORT_TABLE({"?DefragmentMap@@YAHPAD0@Z", reinterpret_cast<void*>(&DefragmentMapEntry)})
