/*
 * Converts sectors between the wire and the map store. DecodeForm3 and DecodeForm7 expand a
 * compressed sector into the plain layout: a header, a fixed table of cells ending at
 * kPlainRecordsAt, and level records after it. ParsePlainSector reads that layout into a
 * SectorContents by following each cell's chain of record offsets. BuildSectorPayload writes the
 * same plain layout from the store, and BuildAttributeBlock writes one flag byte per cell and
 * storey. Every failure returns false, with its reason passed back through Fail.
 */
#include "world/sector_codec.h"

#include <algorithm>

#include "data/game_data.h"
#include "formats/byte_fields.h"
#include "world/map_file_layout.h"

namespace world {
namespace {

using formats::LoadU16;
using formats::LoadU32;
using formats::StoreU16;
using formats::StoreU32;

// Leaves problem untouched when it is null, so callers may pass no string; it always returns false
// so it can be returned directly.
bool Fail(std::string* problem, const std::string& why) {
    if (problem != nullptr) *problem = why;
    return false;
}

// A reader over the input that never reads past it.
struct Reader {
    std::span<const uint8_t> in;
    size_t at = 0;
    bool Byte(uint8_t* value) {
        if (at >= in.size()) return false;
        *value = in[at++];
        return true;
    }
    // Checks that two bytes remain before reading; on failure at is unchanged, so a failed read
    // consumes nothing.
    bool Word(uint16_t* value) {
        if (in.size() - at < 2 || at > in.size()) return false;
        *value = LoadU16(in.data() + at);
        at += 2;
        return true;
    }
    bool Long(uint32_t* value) {
        if (at > in.size() || in.size() - at < 4) return false;
        *value = LoadU32(in.data() + at);
        at += 4;
        return true;
    }
    // True once every input byte is consumed; DecodeForm7 uses it to find the end of the record
    // stream.
    bool Done() const { return at >= in.size(); }
};

// Only the length and the sector number are checked; byte 0, the map, is accepted as it is.
bool CheckHeader(std::span<const uint8_t> input, std::string* problem) {
    if (input.size() < kSectorHeaderBytes) return Fail(problem, "the sector header is cut off");
    if (LoadU16(input.data() + 1) >= kSectorCount) return Fail(problem, "the sector number is above 1023");
    return true;
}

}  // namespace

bool ParsePlainSector(std::span<const uint8_t> payload, SectorContents* sector, std::string* problem) {
    if (!CheckHeader(payload, problem)) return false;
    if (payload.size() < kPlainRecordsAt) return Fail(problem, "the sector's cells are cut off");
    // The bytes after the cell table must split into whole records; a remainder is refused rather
    // than ignored.
    if ((payload.size() - kPlainRecordsAt) % layout::kRecordSize != 0)
        return Fail(problem, "the sector's last level record is cut off");
    sector->map = payload[0];
    sector->sector = LoadU16(payload.data() + 1);
    // A link is a record's offset in the payload: on a record boundary, wholly inside.
    auto valid = [&](uint32_t link) {
        // The smallest valid link is kPlainRecordsAt, and zero always falls below it, which lets
        // zero mean the end of a chain.
        return link >= kPlainRecordsAt && (link - kPlainRecordsAt) % layout::kRecordSize == 0 &&
               formats::FitsIn(link, layout::kRecordSize, payload.size());
    };
    for (size_t c = 0; c < kSectorCells; ++c) {
        const uint8_t* bytes = payload.data() + kSectorHeaderBytes + c * kSectorCellBytes;
        SectorCell& cell = sector->cells[c];
        cell.word = LoadU32(bytes);
        cell.groundFloor = LoadU16(bytes + 4);
        cell.overlayFloor = LoadU16(bytes + 6);
        cell.levels.clear();
        uint32_t link = cell.word & layout::kLinkMask;
        // A cell with a zero word or no link bits has no storeys, and its levels stay empty.
        if (cell.word == 0 || link == 0) continue;
        // seen runs parallel to cell.levels and holds this chain's links so far; meeting one of
        // them again means a loop.
        uint32_t seen[kLevelCount];
        // A chain longer than kLevelCount is cut off there without an error.
        while (link != 0 && cell.levels.size() < static_cast<size_t>(kLevelCount)) {
            if (!valid(link)) return Fail(problem, "a level link points outside the sector's records");
            if (std::find(seen, seen + cell.levels.size(), link) != seen + cell.levels.size())
                return Fail(problem, "a storey chain loops");
            seen[cell.levels.size()] = link;
            LevelRecord record = LevelRecord::FromBytes(payload.data() + link);
            link = record.next;
            // The stored next becomes a flag, 1 when another storey follows, because a payload
            // offset means nothing outside this buffer.
            record.next = link != 0 ? 1 : 0;
            cell.levels.push_back(record);
        }
    }
    return true;
}

bool DecodeForm3(std::span<const uint8_t> input, Bytes* plain, std::string* problem) {
    if (!CheckHeader(input, problem)) return false;
    // The buffer starts as the header plus a zeroed cell table; every cell is written over it, and
    // the records are appended after.
    plain->assign(kPlainRecordsAt, 0);
    std::copy_n(input.begin(), kSectorHeaderBytes, plain->begin());
    Reader reader{input, kSectorHeaderBytes};
    for (size_t c = 0; c < kSectorCells; ++c) {
        uint8_t* cell = plain->data() + kSectorHeaderBytes + c * kSectorCellBytes;
        uint16_t first = 0, overlay = 0;
        uint32_t word = 0;
        if (!reader.Word(&first)) return Fail(problem, "the compressed cells are cut off");
        // Example: first = 0xC005 gives form 3, so an overlay word and then a 32-bit cell word
        // follow, and the ground floor is 5. Form 0 reads nothing more and leaves word and overlay
        // at 0.
        const int form = first >> 14;
        if ((form & 2) != 0 && !reader.Word(&overlay)) return Fail(problem, "the compressed cells are cut off");
        if ((form & 1) != 0 && !reader.Long(&word)) return Fail(problem, "the compressed cells are cut off");
        StoreU32(cell, word);
        StoreU16(cell + 4, static_cast<uint16_t>(first & 0x3FFF));
        StoreU16(cell + 6, overlay);
    }
    // This form sends its level records uncompressed, so the rest of the input is copied as it is.
    // Record links keep their meaning because the cell table has the same size in both forms.
    plain->insert(plain->end(), input.begin() + static_cast<std::ptrdiff_t>(reader.at), input.end());
    return true;
}

bool DecodeForm7(std::span<const uint8_t> input, Bytes* plain, std::string* problem) {
    if (!CheckHeader(input, problem)) return false;
    plain->assign(kPlainRecordsAt, 0);
    std::copy_n(input.begin(), kSectorHeaderBytes, plain->begin());
    Reader reader{input, kSectorHeaderBytes};
    uint32_t slots = 0;  // record slots handed out so far
    // handOut gives consecutive record offsets: first kPlainRecordsAt, then kPlainRecordsAt +
    // kRecordSize, and so on.
    auto handOut = [&]() { return static_cast<uint32_t>(kPlainRecordsAt + layout::kRecordSize * slots++); };
    // ground, overlay and levels carry over between cells. A cell whose flags have bit 0 set
    // repeats the previous cell's values, and if no cell has set them yet they are 0, 0 and false.
    uint16_t ground = 0, overlay = 0;
    bool levels = false;
    for (size_t c = 0; c < kSectorCells; ++c) {
        uint8_t flags = 0;
        if (!reader.Byte(&flags)) return Fail(problem, "the compressed cells are cut off");
        if ((flags & 1) == 0) {
            overlay = 0;
            if (!reader.Word(&ground)) return Fail(problem, "the compressed cells are cut off");
            if ((flags & 2) != 0 && !reader.Word(&overlay)) return Fail(problem, "the compressed cells are cut off");
            levels = (flags & 4) != 0;
        }
        uint8_t* cell = plain->data() + kSectorHeaderBytes + c * kSectorCellBytes;
        // Each cell with storeys takes the next slot, so the first records in the stream belong to
        // those cells, in cell order.
        const uint32_t link = levels ? handOut() : 0;
        // The high nibble of the flag byte becomes the top four bits of the cell word; the low
        // bits carry the link.
        StoreU32(cell, (static_cast<uint32_t>(flags >> 4) << 28) | link);
        StoreU16(cell + 4, ground);
        StoreU16(cell + 6, overlay);
    }
    uint8_t previous[layout::kRecordSize] = {};
    uint32_t records = 0;
    // Records are appended in stream order, so record n lands at slot n; the stream must send them
    // in the order the slots were handed out.
    while (!reader.Done()) {
        uint8_t flags = 0;
        reader.Byte(&flags);
        uint8_t record[layout::kRecordSize] = {};
        // Bit 0 repeats the whole previous record except its link, because previous is saved
        // before the link is written.
        if ((flags & 1) != 0) {
            std::copy_n(previous, layout::kRecordSize, record);
        } else {
            uint16_t value = 0;
            if ((flags & 2) != 0) {
                if (!reader.Word(&value)) return Fail(problem, "a compressed level record is cut off");
                StoreU16(record + layout::kFloorAboveField, value);
            }
            if ((flags & 0x10) != 0) {
                if (!reader.Word(&value)) return Fail(problem, "a compressed level record is cut off");
                StoreU16(record + layout::kWallIdField, value);
                // Without bit 0x20 the variant is the top two bits of the flag byte, so flags 0x50
                // give variant 1; with bit 0x20 a variant byte follows and replaces it.
                uint8_t variant = static_cast<uint8_t>(flags >> 6);
                if ((flags & 0x20) != 0 && !reader.Byte(&variant))
                    return Fail(problem, "a compressed level record is cut off");
                record[layout::kWallVariantField] = variant;
            }
            if ((flags & 8) != 0) {
                static constexpr uint8_t kKinds[16] = {0, 0, 0, 0, 0, 0, 0, '*', 'L', 'z', 'y', 'x', 'H', 'G', 's', 'W'};
                uint8_t p = 0, kind = 0;
                // A high nibble of 7 or more picks the kind from the table with no further byte;
                // below 0x70 a kind byte follows. The low nibble counts the value bytes, capped to
                // fit the property field; p = 0x25, for example, reads a kind byte and then five
                // value bytes.
                if (!reader.Byte(&p)) return Fail(problem, "a compressed property is cut off");
                kind = kKinds[p >> 4];
                if (p < 0x70 && !reader.Byte(&kind)) return Fail(problem, "a compressed property is cut off");
                const size_t count = std::min<size_t>(p & 0x0F, layout::kPropertyBytes - 1);
                record[layout::kPropertyKindField] = kind;
                for (size_t i = 0; i < count; ++i)
                    if (!reader.Byte(&record[layout::kPropertyKindField + 1 + i]))
                        return Fail(problem, "a compressed property is cut off");
            }
        }
        std::copy_n(record, layout::kRecordSize, previous);
        // Bit 2 hands out the next slot as this record's link to the storey above; without it the
        // chain ends here.
        StoreU32(record, (flags & 4) != 0 ? handOut() : 0);
        plain->insert(plain->end(), record, record + layout::kRecordSize);
        ++records;
    }
    // Extra records beyond the handed-out slots are accepted; too few would leave links pointing
    // past the payload's end.
    if (records < slots) return Fail(problem, "the compressed sector announces more level records than it sends");
    return true;
}

Bytes BuildSectorHeader(int map, int sector) {
    Bytes header(kSectorHeaderBytes);
    // Only the low 8 bits of map are kept.
    header[0] = static_cast<uint8_t>(map);
    StoreU16(header.data() + 1, static_cast<uint16_t>(sector));
    return header;
}

Bytes BuildSectorPayload(const MapStore& store, int map, int sector) {
    Bytes payload = BuildSectorHeader(map, sector);
    payload.resize(kPlainRecordsAt, 0);
    const int x0 = SectorFirstX(sector), y0 = SectorFirstY(sector);
    for (int row = 0; row < kSectorSide; ++row) {
        for (int column = 0; column < kSectorSide; ++column) {
            // Rows step x and columns step y, so the cell index is (x - x0) * kSectorSide + (y -
            // y0).
            const int x = x0 + row, y = y0 + column;
            const TileCell* cell = store.Cell(x, y);
            // Cells the store lacks stay zero, which ParsePlainSector reads as empty.
            if (cell == nullptr) continue;
            uint8_t* out = payload.data() + kSectorHeaderBytes + static_cast<size_t>(row * kSectorSide + column) * 8;
            const int count = store.StoreyCount(x, y);
            // The first record goes at the payload's current end, which is never zero because the
            // payload already holds kPlainRecordsAt bytes.
            const uint32_t first = count > 0 ? static_cast<uint32_t>(payload.size()) : 0;
            // Only the height bits of the stored word are kept; the link bits are replaced by the
            // offset in this payload.
            StoreU32(out, (cell->word & layout::kHeightMask) | first);
            StoreU16(out + 4, cell->groundFloor);
            StoreU16(out + 6, cell->overlayFloor);
            for (int k = 0; k < count; ++k) {
                const size_t at = payload.size();
                payload.resize(at + layout::kRecordSize);
                // Each record links to the one right after it, and the last gets 0.
                const uint32_t next = k + 1 < count ? static_cast<uint32_t>(at + layout::kRecordSize) : 0;
                store.LevelCopy(x, y, k).ToBytes(payload.data() + at, next);
            }
        }
    }
    return payload;
}

Bytes BuildAttributeBlock(const MapStore& store, int map, int sector) {
    Bytes block = BuildSectorHeader(map, sector);
    block.resize(kAttributeBlockBytes, 0);
    const int x0 = SectorFirstX(sector), y0 = SectorFirstY(sector);
    uint8_t* out = block.data() + kSectorHeaderBytes;
    for (int row = 0; row < kSectorSide; ++row) {
        for (int column = 0; column < kSectorSide; ++column) {
            const int x = x0 + row, y = y0 + column;
            const TileCell* cell = store.Cell(x, y);
            // ++out runs even for a missing cell, so that cell's kLevelCount bytes stay zero and
            // later cells keep their positions.
            for (int level = 0; level < kLevelCount; ++level, ++out) {
                if (cell == nullptr) continue;
                uint8_t value = 0;
                // Bit 0x80 marks a floor under this storey: the ground floor for level 0,
                // otherwise the floorAbove of the storey below.
                if (level == 0 ? cell->groundFloor != 0 : store.LevelCopy(x, y, level - 1).floorAbove != 0)
                    value |= 0x80;
                const LevelRecord* record = store.Level(x, y, level);
                if (record != nullptr) {
                    uint8_t type = 0;
                    if (const client::data::Wall* wall = record->wallId == 0 ? nullptr
                                                                              : client::data::WallById(record->wallId)) {
                        // Class seven wins over not walkable; a walkable wall, or no wall, gives
                        // 0.
                        if ((wall->flags & client::data::wall_flag::kClassSeven) != 0) type = 7;
                        else if ((wall->flags & client::data::wall_flag::kWalkable) == 0) type = 1;
                    }
                    // When the property kind is one of these, it overrides the wall type. Liquid
                    // gives 4 when property[1] is 0 and 3 otherwise. A wall override takes the low
                    // 7 bits of property[1]. The other four kinds clear the type to 0.
                    switch (record->Kind()) {
                        case property::kLiquid: type = record->property[1] == 0 ? 4 : 3; break;
                        case property::kWallOverride: type = record->property[1] & 0x7F; break;
                        case property::kGuild:
                        case property::kHouse:
                        case property::kWarp:
                        case property::kAlignment: type = 0; break;
                        default: break;
                    }
                    // Every type stays below 0x80, so it never touches the floor bit.
                    value |= type;
                }
                *out = value;
            }
        }
    }
    return block;
}

}  // namespace world
