/*
 * Keeps a full in-memory copy of one map file and writes each change straight through to it with
 * positioned writes. A tile cell packs the terrain height into its high bits; in memory its link
 * bits hold the slot number of the first storey record, where the file holds a byte offset. Load
 * turns file links into slots, and CellToBytes and ToBytes turn them back. Storeys are singly
 * linked chains of LevelRecords. Reach extends a chain on demand, and MakeRoom defragments and
 * reloads the file when slots run out, which can renumber every slot. stack_ caches a 3-bit storey
 * height per tile and is refreshed by UpdateStack after each storey change.
 */
#include "world/map_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "data/game_data.h"
#include "sectorpack/defragment.h"
#include "formats/byte_fields.h"
#include "world/map_file_layout.h"
#include "world/world_lines.h"

namespace world {
namespace {

using formats::LoadU16;
using formats::LoadU32;
using formats::StoreU16;
using formats::StoreU32;

// Two map columns share one byte at 3 bits each, so the table needs half the map side times the
// side.
constexpr size_t kStackBytes = kMapSide / 2 * kMapSide;

// Id 0, and any id with no floor entry after masking with kFloorIdMask, is not a floor.
bool ValidFloor(uint16_t floor) { return floor != 0 && client::data::FloorById(floor & kFloorIdMask) != nullptr; }

const client::data::Wall* ValidWall(uint16_t id) { return id == 0 ? nullptr : client::data::WallById(id); }

// Keeps the cell's height bits and replaces its link bits with firstLink, which must be the file
// offset and not the in-memory slot.
void CellToBytes(const TileCell& cell, uint32_t firstLink, uint8_t* out) {
    StoreU32(out, (cell.word & layout::kHeightMask) | firstLink);
    StoreU16(out + layout::kGroundFloorField, cell.groundFloor);
    StoreU16(out + layout::kOverlayFloorField, cell.overlayFloor);
}

}  // namespace

// A record counts as a storey if it has a floor above, a wall or a property. A kSecondWall
// property whose bytes 1 and 2 are both zero counts as empty.
bool LevelRecord::Meaningful() const {
    if (floorAbove != 0 || wallId != 0) return true;
    if (Kind() == 0) return false;
    return Kind() != property::kSecondWall || property[1] != 0 || property[2] != 0;
}

// nextLink is the file offset of the next record; the in-memory next field is not written.
void LevelRecord::ToBytes(uint8_t* out, uint32_t nextLink) const {
    StoreU32(out + layout::kRecordNextField, nextLink);
    std::memcpy(out + layout::kPropertyKindField, property.data(), property.size());
    out[layout::kWallVariantField] = wallVariant;
    StoreU16(out + layout::kWallIdField, wallId);
    StoreU16(out + layout::kFloorAboveField, floorAbove);
}

// Here next holds the raw file link; Load masks it and turns it into a slot.
LevelRecord LevelRecord::FromBytes(const uint8_t* bytes) {
    LevelRecord record;
    record.next = LoadU32(bytes + layout::kRecordNextField);
    std::memcpy(record.property.data(), bytes + layout::kPropertyKindField, record.property.size());
    record.wallVariant = bytes[layout::kWallVariantField];
    record.wallId = LoadU16(bytes + layout::kWallIdField);
    record.floorAbove = LoadU16(bytes + layout::kFloorAboveField);
    return record;
}

// next is left out of the comparison, so records at different places in their chains compare equal
// when their contents match.
bool LevelRecord::SameContents(const LevelRecord& other) const {
    return property == other.property && wallVariant == other.wallVariant && wallId == other.wallId &&
           floorAbove == other.floorAbove;
}

MapStore::MapStore() : slotLimit_(layout::kRecordSlotLimit) {}

MapStore::~MapStore() { Close(); }

// Safe to call twice. With the cells cleared, Cell returns null, and the readers treat the map as
// absent.
void MapStore::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    cells_.clear();
    records_.clear();
    stack_.clear();
}

LoadResult MapStore::Open(const std::string& nativePath) {
    Close();
    path_ = nativePath;
    // A copy installed read-only must still take patches.
    struct stat info {};
    // A missing file gives kMissing; any other stat or open failure gives kUnreadable.
    if (::stat(nativePath.c_str(), &info) != 0) return errno == ENOENT ? LoadResult::kMissing : LoadResult::kUnreadable;
    // Adds owner write permission only when it is missing, and keeps the other mode bits.
    if ((info.st_mode & S_IWUSR) == 0) ::chmod(nativePath.c_str(), info.st_mode | S_IWUSR);
    fd_ = ::open(nativePath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) return errno == ENOENT ? LoadResult::kMissing : LoadResult::kUnreadable;
    std::string problem;
    if (!Load(&problem)) {
        // Load reports "short" only for a file smaller than the index; any other failure counts as
        // unreadable.
        const bool shortFile = problem == "short";
        Close();
        return shortFile ? LoadResult::kShort : LoadResult::kUnreadable;
    }
    return LoadResult::kLoaded;
}

LoadResult MapStore::Create(const std::string& nativePath) {
    Close();
    path_ = nativePath;
    // O_TRUNC empties any existing file at this path.
    fd_ = ::open(nativePath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) return LoadResult::kUnreadable;
    // The empty index in 64 KiB blocks, so a full disk shows at once rather than at the first patch.
    const std::vector<uint8_t> zeros(64 * 1024);
    // Only the zeroed index is written here. The reserved record 0 is written later, by Reach or
    // ReplaceSector, together with the first storey.
    for (size_t at = 0; at < layout::kIndexSize; at += zeros.size()) {
        if (!WriteAt(at, zeros.data(), zeros.size())) {
            Close();
            ::unlink(nativePath.c_str());
            return LoadResult::kUnreadable;
        }
    }
    // If the cells cannot be allocated, the new file is removed so that no half-made map is left
    // behind.
    cells_ = ZeroedPages<TileCell>(layout::kTileCount);
    if (cells_.empty()) {
        Close();
        ::unlink(nativePath.c_str());
        return LoadResult::kUnreadable;
    }
    stack_.assign(kStackBytes, 0);
    return LoadResult::kLoaded;
}

bool MapStore::Load(std::string* problem) {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return false;
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    if (size < layout::kIndexSize) {
        *problem = "short";
        return false;
    }
    // Reads the whole file into memory; a read that returns 0 before the end fails the load.
    std::vector<uint8_t> bytes(size);
    for (uint64_t done = 0; done < size;) {
        const ssize_t got = ::pread(fd_, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            return false;
        }
        done += static_cast<uint64_t>(got);
    }
    // Whole records only; a cut-off last record is no record.
    const size_t count = (size - layout::kIndexSize) / layout::kRecordSize;
    // Example: a file of kIndexSize plus 2.5 record sizes holds 2 records, and the half record is
    // ignored.
    records_.resize(count);
    const uint8_t* area = bytes.data() + layout::kIndexSize;
    for (size_t i = 0; i < count; ++i) {
        LevelRecord record = LevelRecord::FromBytes(area + i * layout::kRecordSize);
        // A link is masked to the link bits and then mapped to a slot. A link into the index or
        // past the last whole record becomes 0, which ends the chain there. Record 0 is loaded,
        // but RecordByIndex never returns it.
        record.next = layout::SlotOfLink(record.next & layout::kLinkMask, count);
        records_[i] = record;
    }
    cells_ = ZeroedPages<TileCell>(layout::kTileCount);
    if (cells_.empty()) return false;
    for (size_t tile = 0; tile < layout::kTileCount; ++tile) {
        const uint8_t* cell = bytes.data() + tile * layout::kCellSize;
        TileCell read;
        const uint32_t word = LoadU32(cell);
        // In memory a cell holds its height bits ORed with a slot number.
        read.word = (word & layout::kHeightMask) | layout::SlotOfLink(word & layout::kLinkMask, count);
        read.groundFloor = LoadU16(cell + layout::kGroundFloorField);
        read.overlayFloor = LoadU16(cell + layout::kOverlayFloorField);
        // Tiles never sent stay zero and leave their pages untouched.
        if (!(read == TileCell{})) cells_[tile] = read;
    }
    // Tiles without storeys keep the table's zero.
    stack_.assign(kStackBytes, 0);
    // The stack table is rebuilt from the loaded chains, for tiles that have a first storey.
    for (int x = 0; x < kMapSide; ++x)
        for (int y = 0; y < kMapSide; ++y)
            if (cells_[layout::TileNumber(x, y)].First() != 0) UpdateStack(x, y);
    return true;
}

const TileCell* MapStore::Cell(int x, int y) const {
    // Returns null off the map, or when no map is loaded.
    if (!OnMap(x, y) || cells_.empty()) return nullptr;
    return &cells_[layout::TileNumber(x, y)];
}

const LevelRecord* MapStore::RecordByIndex(uint32_t index) const {
    // Slot 0 is reserved and means no record.
    if (index == 0 || index >= records_.size()) return nullptr;
    return &records_[index];
}

const LevelRecord* MapStore::Level(int x, int y, int k) const {
    const TileCell* cell = Cell(x, y);
    if (cell == nullptr || k < 0 || k >= kLevelCount) return nullptr;
    const LevelRecord* record = RecordByIndex(cell->First());
    // The walk is bounded by k, which is below kLevelCount, so a looping chain cannot hang it. The
    // result is null when the chain is shorter than k + 1.
    for (int step = 0; record != nullptr && step < k; ++step) record = RecordByIndex(record->next);
    return record;
}

// A missing storey reads as a default record.
LevelRecord MapStore::LevelCopy(int x, int y, int k) const {
    const LevelRecord* record = Level(x, y, k);
    return record != nullptr ? *record : LevelRecord{};
}

int MapStore::StoreyCount(int x, int y) const {
    const TileCell* cell = Cell(x, y);
    if (cell == nullptr) return 0;
    int count = 0, k = 0;
    // Counts up to the last meaningful record among the first kLevelCount. Empty records below it
    // count and those above it do not, so a chain of empty, wall, empty gives 2.
    for (const LevelRecord* record = RecordByIndex(cell->First()); record != nullptr && k < kLevelCount;
         record = RecordByIndex(record->next)) {
        ++k;
        if (record->Meaningful()) count = k;
    }
    return count;
}

bool MapStore::WriteAt(uint64_t offset, const uint8_t* bytes, size_t size) {
    if (fd_ < 0) return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t put = ::pwrite(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
        // Resumes after partial writes and retries on EINTR; a write that puts 0 bytes fails.
        if (put <= 0) {
            if (put < 0 && errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

bool MapStore::WriteCell(size_t tile) {
    uint8_t bytes[layout::kCellSize];
    // The in-memory slot is turned back into a file offset.
    CellToBytes(cells_[tile], layout::LinkOfSlot(cells_[tile].First()), bytes);
    return WriteAt(tile * layout::kCellSize, bytes, sizeof bytes);
}

bool MapStore::WriteRecord(uint32_t index, uint32_t next, const LevelRecord& record) {
    // Slot 0 is never written through this method.
    if (fd_ < 0 || index == 0) return false;
    if (index >= records_.size()) {
        // Growth is limited to slotLimit_. Reach passes the current count, so the file grows by
        // one record.
        if (!MakeRoom(index + 1 - records_.size())) return false;
        records_.resize(index + 1);
    }
    // The in-memory copy is updated before the file write.
    LevelRecord stored = record;
    stored.next = next;
    records_[index] = stored;
    uint8_t bytes[layout::kRecordSize];
    stored.ToBytes(bytes, layout::LinkOfSlot(next));
    return WriteAt(layout::kIndexSize + uint64_t{index} * layout::kRecordSize, bytes, sizeof bytes);
}

bool MapStore::MakeRoom(size_t extra) {
    // slotLimit_ starts as the last slot a link can name.
    if (records_.size() + extra <= slotLimit_) return true;
    // Patches and edits leave replaced storeys behind; compacting drops them.
    if (Compact() && records_.size() + extra <= slotLimit_) return true;
    // When even compaction leaves no room, a world line is logged and false is returned, and the
    // caller's change is dropped.
    WorldLine("The map file " + path_ + " is full; the change was not saved.");
    return false;
}

bool MapStore::Compact() {
    if (path_.empty()) return false;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Defragments the file in place with the descriptor closed. Open then reloads cells, records
    // and stack from the result, so any slot number a caller still holds no longer counts.
    const bool done = sectorpack::DefragmentMap(path_.c_str(), path_.c_str()) == sectorpack::kDefragmentDone;
    // slotLimit_ is saved across the reopen and restored afterwards.
    const uint64_t limit = slotLimit_;
    const LoadResult reloaded = Open(path_);
    slotLimit_ = limit;
    return done && reloaded == LoadResult::kLoaded;
}

// Returns the slot of storey k and creates empty records for any missing storeys below it; returns
// 0 on failure.
uint32_t MapStore::Reach(int x, int y, int k) {
    if (fd_ < 0 || !OnMap(x, y) || k < 0 || k >= kLevelCount) return 0;
    const size_t tile = layout::TileNumber(x, y);
    // The chain as it stands, ending early where it would loop back on itself.
    uint32_t chain[kLevelCount];
    int length = 0;
    // The walk stops after k + 1 records, at the end of the chain, or at the first repeated slot,
    // so it never goes past kLevelCount entries.
    for (uint32_t index = cells_[tile].First(); RecordByIndex(index) != nullptr && length <= k;) {
        if (std::find(chain, chain + length, index) != chain + length) break;
        chain[length++] = index;
        index = records_[index].next;
    }
    if (length > k) return chain[k];
    // Example: a chain of 1 with k = 2 needs 2 new records, plus one for the reserved record when
    // the file has none yet.
    const size_t missing = static_cast<size_t>(k + 1 - length) + (records_.empty() ? 1 : 0);
    if (!MakeRoom(missing)) return 0;
    // Compaction could not reopen the file.
    if (cells_.empty()) return 0;  // compaction failed and left no map
    // Compaction may have renumbered the chain; walk it once more.
    length = 0;
    for (uint32_t index = cells_[tile].First(); RecordByIndex(index) != nullptr && length <= k;) {
        if (std::find(chain, chain + length, index) != chain + length) break;
        chain[length++] = index;
        index = records_[index].next;
    }
    // The reserved slot 0 is written as zeros before the first real record, so that slot numbers
    // match file positions.
    if (records_.empty()) {
        records_.resize(1);  // the reserved record
        const uint8_t zeros[layout::kRecordSize] = {};
        if (!WriteAt(layout::kIndexSize, zeros, sizeof zeros)) return 0;
    }
    // New records are written before anything links to them, so a failed write never leaves a
    // link to a record that is not in the file.
    while (length <= k) {
        // Each new record goes at the end of the file, and its slot is the current record count.
        const uint32_t added = static_cast<uint32_t>(records_.size());
        if (!WriteRecord(added, 0, LevelRecord{})) return 0;
        // The first storey is linked from the cell, and later ones from the record below. If the
        // chain looped, the last record before the repeat is pointed at the new record, which
        // drops the loop.
        if (length == 0) {
            cells_[tile].word = (cells_[tile].word & layout::kHeightMask) | added;
            if (!WriteCell(tile)) return 0;
        } else {
            const uint32_t below = chain[length - 1];
            if (!WriteRecord(below, added, records_[below])) return 0;
        }
        chain[length++] = added;
    }
    return chain[k];
}

bool MapStore::SetHeight(int x, int y, int height) {
    if (fd_ < 0 || !OnMap(x, y)) return false;
    const size_t tile = layout::TileNumber(x, y);
    // The height is clamped to 0..kMaxTerrainHeight and placed at bit 28, so height 3 gives
    // 0x30000000.
    const uint32_t h = static_cast<uint32_t>(std::clamp(height, 0, kMaxTerrainHeight));
    cells_[tile].word = (cells_[tile].word & ~layout::kHeightMask) | (h << layout::kHeightShift);
    return WriteCell(tile);
}

bool MapStore::SetFloor(int x, int y, int z, uint16_t floor) {
    if (fd_ < 0 || !OnMap(x, y) || z >= kLevelCount) return false;
    // z of 0 or below sets the ground floor in the cell itself, with no record needed.
    if (z <= 0) {
        const size_t tile = layout::TileNumber(x, y);
        cells_[tile].groundFloor = floor;
        return WriteCell(tile);
    }
    // The floor of storey z lives in the floorAbove field of record z - 1. For z = 2 that is
    // record 1, and records 0 and 1 are created if missing.
    const uint32_t index = Reach(x, y, z - 1);
    if (index == 0) return false;
    LevelRecord record = records_[index];
    record.floorAbove = floor;
    const bool written = WriteRecord(index, record.next, record);
    // The stack is refreshed because a valid floor above the top storey raises the stack height.
    // It runs even when the write failed.
    UpdateStack(x, y);
    return written;
}

bool MapStore::SetOverlayFloor(int x, int y, int z, uint16_t floor) {
    // Only the ground level has an overlay floor.
    if (fd_ < 0 || !OnMap(x, y) || z != 0) return false;
    const size_t tile = layout::TileNumber(x, y);
    cells_[tile].overlayFloor = floor;
    return WriteCell(tile);
}

bool MapStore::SetWall(int x, int y, int z, uint16_t wallId, uint8_t variant) {
    // Reach checks the descriptor and the bounds for this method.
    const uint32_t index = Reach(x, y, z);
    if (index == 0) return false;
    LevelRecord record = records_[index];
    record.wallId = wallId;
    record.wallVariant = variant;
    const bool written = WriteRecord(index, record.next, record);
    UpdateStack(x, y);
    return written;
}

bool MapStore::SetProperty(int x, int y, int z, const PropertyBytes& bytes) {
    const uint32_t index = Reach(x, y, z);
    if (index == 0) return false;
    LevelRecord record = records_[index];
    // The whole property array is replaced.
    record.property = bytes;
    const bool written = WriteRecord(index, record.next, record);
    UpdateStack(x, y);
    return written;
}

bool MapStore::ReplaceSector(const SectorContents& sector) {
    if (fd_ < 0 || sector.sector >= kSectorCount) return false;
    // Which storeys each cell gets: every level below one that follows, and the top one when it
    // holds something (the setters a patch goes through create nothing for an empty top).
    std::array<int, kSectorSide * kSectorSide> created{};
    // created[c] is one past the last level that has a link, a wall, a property kind or a floor
    // above. Empty levels below it become records and those above do not, so wall, empty, floor
    // gives 3, and wall, empty gives 1.
    size_t total = 0;
    for (size_t c = 0; c < sector.cells.size(); ++c) {
        const SectorCell& cell = sector.cells[c];
        // A cell whose word is 0 gets no storeys, but the second pass still copies its floors.
        if (cell.word == 0) continue;
        int count = 0;
        for (size_t i = 0; i < cell.levels.size() && i < kLevelCount; ++i) {
            const LevelRecord& level = cell.levels[i];
            if (level.next != 0 || level.wallId != 0 || level.Kind() != 0 || level.floorAbove != 0)
                count = static_cast<int>(i) + 1;
        }
        created[c] = count;
        total += static_cast<size_t>(count);
    }
    // fd_ is checked again because a compaction that fails to reopen leaves no descriptor.
    if (!MakeRoom(total + (records_.empty() ? 1 : 0)) || fd_ < 0) return false;

    const int x0 = SectorFirstX(sector.sector), y0 = SectorFirstY(sector.sector);
    // New slots are numbered one after another after the existing records, starting at 1 in an
    // empty file.
    const size_t firstNew = std::max<size_t>(records_.size(), 1);
    std::vector<uint8_t> recordBytes;
    recordBytes.reserve((total + 1) * layout::kRecordSize);
    // When the file had no records, the zero bytes of the reserved record lead the batch.
    if (records_.empty()) recordBytes.resize(layout::kRecordSize);  // the reserved record
    std::vector<LevelRecord> added;
    added.reserve(total);
    std::array<TileCell, kSectorSide * kSectorSide> newCells{};
    for (size_t c = 0; c < sector.cells.size(); ++c) {
        const SectorCell& cell = sector.cells[c];
        TileCell& out = newCells[c];
        out.groundFloor = cell.groundFloor;
        out.overlayFloor = cell.overlayFloor;
        if (cell.word == 0) continue;
        out.word = cell.word & layout::kHeightMask;
        if (created[c] == 0) continue;
        // The cell links to its first new slot, each record links to the next one, and the top
        // record links to 0.
        const uint32_t first = static_cast<uint32_t>(firstNew + added.size());
        out.word |= first;
        for (int i = 0; i < created[c]; ++i) {
            const LevelRecord& level = cell.levels[static_cast<size_t>(i)];
            LevelRecord record;
            // The wall is copied when it has an id, when the level lies below the top, or when it
            // had a link; otherwise the wall fields stay zero.
            if (level.wallId != 0 || i + 1 < created[c] || level.next != 0) {
                record.wallId = level.wallId;
                record.wallVariant = level.wallVariant;
            }
            // Property bytes are copied only when a kind is set.
            if (level.Kind() != 0) record.property = level.property;
            record.floorAbove = level.floorAbove;
            record.next = i + 1 < created[c] ? first + static_cast<uint32_t>(i) + 1 : 0;
            const size_t at = recordBytes.size();
            recordBytes.resize(at + layout::kRecordSize);
            record.ToBytes(recordBytes.data() + at, layout::LinkOfSlot(record.next));
            added.push_back(record);
        }
    }
    // The storeys first, in one write; then the cells that link to them, one write per row.
    const uint64_t recordsAt = layout::kIndexSize + (records_.empty() ? 0 : records_.size() * layout::kRecordSize);
    // All new records go in one write at the end of the file, before any cell links to them. The
    // write is skipped when there is nothing to add.
    bool written = recordBytes.empty() || WriteAt(recordsAt, recordBytes.data(), recordBytes.size());
    if (!written) return false;
    // records_ is extended only after the write succeeds, with the reserved record first.
    if (records_.empty()) records_.resize(1);
    records_.insert(records_.end(), added.begin(), added.end());
    // The old records of the replaced chains stay in the file, unreferenced, until compaction.
    uint8_t row[kSectorSide * layout::kCellSize];
    for (int r = 0; r < kSectorSide; ++r) {
        for (int col = 0; col < kSectorSide; ++col) {
            const TileCell& cell = newCells[static_cast<size_t>(r * kSectorSide + col)];
            // r steps x and col steps y. Tiles with the same x and consecutive y lie next to each
            // other in the file, so each x row takes one write.
            cells_[layout::TileNumber(x0 + r, y0 + col)] = cell;
            CellToBytes(cell, layout::LinkOfSlot(cell.First()), row + col * layout::kCellSize);
        }
        // A failed row write does not stop the other rows; the result becomes false, though the
        // in-memory cells are already replaced.
        if (!WriteAt(layout::TileNumber(x0 + r, y0) * layout::kCellSize, row, sizeof row)) written = false;
    }
    // Stack heights are computed only once every cell of the sector is in place.
    for (int r = 0; r < kSectorSide; ++r)
        for (int col = 0; col < kSectorSide; ++col) UpdateStack(x0 + r, y0 + col);
    return written;
}

void MapStore::UpdateStack(int x, int y) {
    if (stack_.empty() || !OnMap(x, y)) return;
    int value = 0;
    const int count = StoreyCount(x, y);
    if (count > 0) {
        // The value is the storey count minus one, plus one when the top storey has a valid floor
        // above, capped at kLevelCount - 1. Two storeys with a floor on top give 2.
        value = count - 1;
        const LevelRecord* top = Level(x, y, count - 1);
        if (top != nullptr && ValidFloor(top->floorAbove)) ++value;
        value = std::min(value, kLevelCount - 1);
    }
    // Even x uses bits 0-2 and odd x uses bits 3-5 of the shared byte; the other bits are left as
    // they are.
    uint8_t& byte = stack_[static_cast<size_t>(x >> 1) * kMapSide + static_cast<size_t>(y)];
    const int shift = (x & 1) ? 3 : 0;
    byte = static_cast<uint8_t>((byte & ~(7 << shift)) | (value << shift));
}

int MapStore::StackHeight(int x, int y) const {
    if (stack_.empty() || !OnMap(x, y)) return 0;
    const uint8_t byte = stack_[static_cast<size_t>(x >> 1) * kMapSide + static_cast<size_t>(y)];
    return (x & 1) ? (byte >> 3) & 7 : byte & 7;
}

// Finds the lowest storey from z upward that closes the view: an opaque wall at k gives k - 1, and
// a valid floor above k gives k, with the wall checked first. The result is never below z.
// Example: z = 0 with an empty storey 0 and an opaque wall at storey 1 gives 0.
int MapStore::RoofCutOff(int map, int x, int y, int z) const {
    int result = kNoCutOff;
    const int count = StoreyCount(x, y);
    for (int k = std::max(z, 0); k < count; ++k) {
        const LevelRecord* record = Level(x, y, k);
        if (record == nullptr) break;
        const client::data::Wall* wall = ValidWall(record->wallId);
        if (wall != nullptr && (wall->flags & client::data::wall_flag::kTransparent) == 0) {
            result = k - 1;
            break;
        }
        if (ValidFloor(record->floorAbove)) {
            result = k;
            break;
        }
    }
    result = std::max(result, z);
    // Maps below 3, and maps that say so in their corner tile, never draw upper storeys.
    const TileCell* corner = Cell(0, kMapSide - 1);
    // The corner tile is (0, kMapSide - 1).
    if (map < 3 || (corner != nullptr && corner->overlayFloor == 1)) result = z;
    return result;
}

MapStore::TerrainFactors MapStore::TerrainFactorsAt(int x, int y, int level) const {
    TerrainFactors factors;
    const TileCell* cell = Cell(x, y);
    if (cell == nullptr) return factors;
    uint16_t floor = 0;
    // The ground uses the overlay floor when it is valid and the ground floor otherwise; a higher
    // level uses the floorAbove of record level - 1.
    if (level <= 0) {
        floor = ValidFloor(cell->overlayFloor) ? cell->overlayFloor : cell->groundFloor;
    } else if (const LevelRecord* record = Level(x, y, level - 1)) {
        floor = record->floorAbove;
    }
    if (const client::data::Floor* entry = floor == 0 ? nullptr : client::data::FloorById(floor & kFloorIdMask)) {
        factors.groundHeight = entry->groundHeight;
        // speedValue is an offset from 100 percent: -30 gives 0.7 and 0 gives 1.0. With no floor
        // entry, the default factors are returned.
        factors.speedFactor = static_cast<float>(entry->speedValue + 100) / 100.0f;
    }
    return factors;
}

int MapStore::GroundKind(int x, int y) const {
    const TileCell* cell = Cell(x, y);
    // Reads the ground floor only, ignoring the overlay; returns 0 off the map or for an unknown
    // id.
    if (cell == nullptr || cell->groundFloor == 0) return 0;
    const client::data::Floor* entry = client::data::FloorById(cell->groundFloor & kFloorIdMask);
    return entry == nullptr ? 0 : entry->kind;
}

}  // namespace world
