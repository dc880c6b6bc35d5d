// Compacting a map file. Sector patches and editor changes append level records and leave the
// replaced ones behind; rewriting the file from its tile index keeps exactly the storeys a tile
// shows, each tile's chain in one piece, and nothing else.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>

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

// The source in one buffer of its size, read without clearing it first (a map is megabytes, and a
// growing buffer would be cleared and copied over and over); nothing when it cannot be opened or
// read whole, or is no regular file.
std::unique_ptr<uint8_t[]> ReadSource(const std::string& path, size_t* size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::unique_ptr<uint8_t[]> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const size_t expected = static_cast<size_t>(info.st_size);
        // One byte more than the size, so a file that grew while it is read shows.
        bytes.reset(new uint8_t[expected + 1]);
        size_t done = 0;
        for (;;) {
            const ssize_t got = ::read(fd, bytes.get() + done, expected + 1 - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<size_t>(got);
            if (done > expected) break;
        }
        if (done == expected) *size = done;
        else bytes.reset();
    }
    ::close(fd);
    return bytes;
}

}  // namespace

int32_t DefragmentMap(const char* source, const char* target) {
    if (source == nullptr) return kSourceUnreadable;
    size_t size = 0;
    const std::unique_ptr<uint8_t[]> file = ReadSource(platform::NativePath(source), &size);
    if (!file || size < kMapIndexSize) return kSourceUnreadable;
    if (target == nullptr) return kTargetNotWritten;
    const std::optional<MapFileView> map = MapFileView::Over(std::span<const uint8_t>(file.get(), size));

    // The whole output in one buffer: every cell is written in full, so nothing needs clearing but
    // the reserved record. Compacting drops records, so the source's size is nearly always enough;
    // chains that loop or that several tiles share are copied per tile and may need more.
    size_t capacity = kMapIndexSize + (map->RecordCount() + 1) * kLevelRecordSize;
    std::unique_ptr<uint8_t[]> output(new uint8_t[capacity]);
    std::memset(output.get() + kMapIndexSize, 0, kLevelRecordSize);
    size_t used = kMapIndexSize + kLevelRecordSize;
    // The tiles' first storeys lie anywhere in the file: ask for those of the tiles ahead early.
    constexpr size_t kAhead = 16;

    for (size_t tile = 0; tile < kMapTileCount; ++tile) {
        if (tile + kAhead < kMapTileCount) {
            if (const uint8_t* ahead = map->Follow(map->CellWord(tile + kAhead) & kCellLinkMask)) __builtin_prefetch(ahead);
        }
        const uint8_t* cell = map->Cell(tile);
        const uint32_t word = map->CellWord(tile);
        const uint8_t* chain[kMapChainLimit];
        const size_t length = map->Chain(tile, chain);
        size_t kept = 0;
        for (size_t level = 0; level < length; ++level)
            if (Meaningful(chain[level])) kept = level + 1;

        if (used + kept * kLevelRecordSize > capacity) {
            const size_t larger = 2 * capacity;
            std::unique_ptr<uint8_t[]> grown(new uint8_t[larger]);
            std::memcpy(grown.get(), output.get(), used);
            output = std::move(grown);
            capacity = larger;
        }
        uint8_t* out = output.get() + tile * kMapCellSize;
        std::memcpy(out + kCellFloorsField, cell + kCellFloorsField, kCellFloorsSize);
        if (kept == 0) {
            StoreU32(out + kCellLinkField, word & kCellHeightMask);
            continue;
        }
        const uint64_t first = used;
        if (first + (kept - 1) * kLevelRecordSize > kCellLinkMask) return kTargetTooLarge;
        StoreU32(out + kCellLinkField, (word & kCellHeightMask) | static_cast<uint32_t>(first));
        for (size_t level = 0; level < kept; ++level) {
            uint8_t* at = output.get() + used;
            const uint64_t next = level + 1 < kept ? first + (level + 1) * kLevelRecordSize : 0;
            StoreU32(at + kRecordNextField, static_cast<uint32_t>(next));
            std::memcpy(at + kRecordPayloadField, chain[level] + kRecordPayloadField, kRecordPayloadSize);
            used += kLevelRecordSize;
        }
    }

    const bool replaced = ReplaceFile(platform::NativePath(target), {{output.get(), used}});
    return replaced ? kDefragmentDone : kTargetNotWritten;
}

}  // namespace sectorpack

namespace {

// The entry as callers bind it: two writable text pointers, as its decorated name promises.
int32_t DefragmentMapEntry(char* source, char* target) { return sectorpack::DefragmentMap(source, target); }

}  // namespace

QUORIN_EXPORT_TABLE({"?DefragmentMap@@YAHPAD0@Z", reinterpret_cast<void*>(&DefragmentMapEntry)})
