// Compacting a map file. Sector patches and editor changes append level records and leave the
// replaced ones behind; rewriting the file from its tile index keeps exactly the storeys a tile
// shows, each tile's chain in one piece, and nothing else.
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "map_layout.h"
#include "platform/paths.h"
#include "sectorpack/defragment.h"
#include "storage/byte_fields.h"
#include "storage/whole_file.h"

namespace sectorpack {

namespace {

struct SourceMap {
    const uint8_t* index;
    const uint8_t* records;
    size_t recordCount;  // whole records after the index; a cut-off last record is not one

    // The record a link names, read the way the game reads it when it loads the map: the
    // reserved first slot, offsets inside the index and offsets past the last whole record name
    // no record. Reading it the same way keeps the compacted map showing what the old one showed.
    const uint8_t* Follow(uint32_t link) const {
        if (link < kIndexSize) return nullptr;
        const size_t slot = (link - kIndexSize) / kRecordSize;
        if (slot == 0 || slot >= recordCount) return nullptr;
        return records + slot * kRecordSize;
    }
};

// A storey counts when it draws or does something: a floor above, a wall, or a property. A
// second-wall property without a wall id draws nothing and alone does not count.
bool Meaningful(const uint8_t* record) {
    if (storage::LoadU16(record + kFloorAboveField) != 0) return true;
    if (storage::LoadU16(record + kWallIdField) != 0) return true;
    const uint8_t kind = record[kPropertyKindField];
    if (kind == 0) return false;
    return kind != kSecondWallProperty || record[kSecondWallIdField] != 0 || record[kSecondWallIdField + 1] != 0;
}

}  // namespace

int32_t DefragmentMap(const char* source, const char* target) {
    if (source == nullptr) return kSourceUnreadable;
    const std::optional<std::vector<uint8_t>> file = storage::ReadWholeFile(platform::NativePath(source));
    if (!file || file->size() < kIndexSize) return kSourceUnreadable;
    if (target == nullptr) return kTargetNotWritten;
    const SourceMap map{file->data(), file->data() + kIndexSize, (file->size() - kIndexSize) / kRecordSize};

    std::vector<uint8_t> index(kIndexSize);
    std::vector<uint8_t> records(kRecordSize);  // the reserved, all-zero first slot
    records.reserve(map.recordCount * kRecordSize + kRecordSize);
    const uint8_t* chain[kMaxChain];

    for (size_t tile = 0; tile < kTileCount; ++tile) {
        const uint8_t* cell = map.index + tile * kCellSize;
        const uint32_t word = storage::LoadU32(cell + kCellLinkField);
        size_t length = 0, kept = 0;
        for (const uint8_t* record = map.Follow(word & kLinkMask); record != nullptr && length < kMaxChain;
             record = map.Follow(storage::LoadU32(record + kRecordNextField))) {
            chain[length++] = record;
            if (Meaningful(record)) kept = length;
        }

        uint8_t* out = index.data() + tile * kCellSize;
        std::memcpy(out + kCellFloorsField, cell + kCellFloorsField, kCellFloorsSize);
        if (kept == 0) {
            storage::StoreU32(out + kCellLinkField, word & kHeightMask);
            continue;
        }
        const uint64_t first = kIndexSize + records.size();
        if (first + (kept - 1) * kRecordSize > kLinkMask) return kTargetTooLarge;
        storage::StoreU32(out + kCellLinkField, (word & kHeightMask) | static_cast<uint32_t>(first));
        for (size_t level = 0; level < kept; ++level) {
            const size_t at = records.size();
            records.resize(at + kRecordSize);
            const uint64_t next = level + 1 < kept ? first + (level + 1) * kRecordSize : 0;
            storage::StoreU32(records.data() + at + kRecordNextField, static_cast<uint32_t>(next));
            std::memcpy(records.data() + at + kRecordPayloadField, chain[level] + kRecordPayloadField,
                        kRecordPayloadSize);
        }
    }

    const bool replaced = storage::ReplaceFile(platform::NativePath(target),
                                               {{index.data(), index.size()}, {records.data(), records.size()}});
    return replaced ? kDefragmentDone : kTargetNotWritten;
}

}  // namespace sectorpack

namespace {

// The entry as callers bind it: two writable text pointers, as its decorated name promises.
int32_t DefragmentMapEntry(char* source, char* target) { return sectorpack::DefragmentMap(source, target); }

}  // namespace

QUORIN_EXPORT_TABLE({"?DefragmentMap@@YAHPAD0@Z", reinterpret_cast<void*>(&DefragmentMapEntry)})
