/*
 * Rebuilds a legacy map as an index with one cell per tile, followed by chains of level records. A
 * tile gets ground, first and second storey records only as far as its two legacy planes have
 * content. Every offset stored in the index or in a record's next link counts from the file start,
 * so kIndexSize is added to positions within the records buffer. The target is written by a single
 * ReplaceFile call.
 */
#include "world/legacy_map.h"

#include <cstring>
#include <vector>

#include "formats/byte_fields.h"
#include "formats/whole_file.h"
#include "world/map_file_layout.h"
#include "world/map_store.h"

namespace world {
namespace {

// Byte offsets within a 25-byte legacy tile record.
constexpr size_t kFloor = 2, kWall = 5, kVariant = 6, kAux = 9, kWall2 = 11, kVariant2 = 16, kProperty = 17;

// Only bank, legacy-marker and warp properties carry over. A tile whose only content is another
// property kind gets no record for it.
bool Converts(uint8_t kind) { return kind == property::kBank || kind == property::kLegacyMarker || kind == property::kWarp; }

// A bank keeps only its kind, with value 1, and a warp copies the six bytes after its kind. A
// legacy marker whose 16-bit value is at least 512, on a tile with aux byte 3, becomes a guild
// property holding the low byte of that value (517 gives guild 5). Every other kind gives all-zero
// bytes.
PropertyBytes ConvertProperty(const uint8_t* record) {
    PropertyBytes out{};
    const uint8_t* p = record + kProperty;
    switch (p[0]) {
        case property::kBank:
            out[0] = property::kBank;
            out[1] = 1;
            break;
        case property::kWarp:
            out[0] = property::kWarp;
            std::memcpy(&out[1], p + 1, 6);
            break;
        case property::kLegacyMarker: {
            const uint16_t value = formats::LoadU16(p + 1);
            if (value >= 512 && record[kAux] == 3) {
                out[0] = property::kGuild;
                out[1] = static_cast<uint8_t>(value);
            } else {
                out[0] = property::kLegacyMarker;
                out[1] = p[1];
                out[2] = p[2];
            }
            break;
        }
        default: break;
    }
    return out;
}

}  // namespace

bool ConvertLegacyMap(const std::string& legacyPath, const std::string& targetPath) {
    std::optional<std::vector<uint8_t>> legacy = formats::ReadWholeFile(legacyPath);
    if (!legacy) return false;
    legacy->resize(2 * kLegacyPlaneSize, 0);  // a short file reads as zeros past its end
    const uint8_t* plane0 = legacy->data();
    const uint8_t* plane1 = legacy->data() + kLegacyPlaneSize;

    std::vector<uint8_t> index(layout::kIndexSize);
    // The reserved first record is written zeroed; storeys start after it.
    std::vector<uint8_t> records(layout::kRecordSize);
    // The next link points to the record that the following append will place directly after this
    // one. A value of 0 ends the chain.
    auto append = [&](const LevelRecord& record, bool more) {
        const size_t at = records.size();
        records.resize(at + layout::kRecordSize);
        const uint32_t next = more ? static_cast<uint32_t>(layout::kIndexSize + at + layout::kRecordSize) : 0;
        record.ToBytes(records.data() + at, next);
    };
    for (size_t tile = 0; tile < layout::kTileCount; ++tile) {
        const uint8_t* p0 = plane0 + tile * kLegacyRecordSize;
        const uint8_t* p1 = plane1 + tile * kLegacyRecordSize;
        uint8_t* cell = index.data() + tile * layout::kCellSize;
        // The ground floor is stored plus one on every tile, including tiles that get no records.
        formats::StoreU16(cell + layout::kGroundFloorField, static_cast<uint16_t>(p0[kFloor] + 1));
        // A storey is needed whenever one above it is. The ground record is also needed for a
        // first-plane floor, since it carries that floor as floorAbove.
        const bool level2 = p1[kWall2] != 0;
        const bool level1 = p1[kWall] != 0 || level2 || Converts(p1[kProperty]);
        const bool level0 = level1 || p0[kWall] != 0 || p0[kWall2] != 0 || p1[kFloor] != 0 || Converts(p0[kProperty]);
        if (!level0) continue;
        // The cell points at where the ground record is about to be appended.
        formats::StoreU32(cell, static_cast<uint32_t>(layout::kIndexSize + records.size()));
        LevelRecord ground;
        ground.wallVariant = p0[kVariant];
        ground.wallId = p0[kWall];
        ground.floorAbove = p1[kFloor];
        ground.property = ConvertProperty(p0);
        append(ground, level1);
        if (!level1) continue;
        LevelRecord first;
        first.property = ConvertProperty(p1);
        // A second wall on the ground plane takes the first storey's wall slot ahead of plane 1's
        // own wall.
        first.wallId = p0[kWall2] != 0 ? p0[kWall2] : p1[kWall];
        first.wallVariant = p0[kWall2] != 0 ? p0[kVariant2] : p1[kVariant];
        append(first, level2);
        if (!level2) continue;
        LevelRecord second;
        second.wallId = p1[kWall2];
        second.wallVariant = p1[kVariant2];
        append(second, false);
    }
    return formats::ReplaceFile(targetPath, {{index.data(), index.size()}, {records.data(), records.size()}});
}

}  // namespace world
