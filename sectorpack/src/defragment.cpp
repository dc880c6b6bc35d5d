// Compacting a map file. Sector patches and editor changes append level records and leave the
// replaced ones behind; rewriting the file from its tile index keeps exactly the storeys a tile
// shows, each tile's chain in one piece, and nothing else.
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <memory>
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

// The source in one buffer of its size, read without first clearing it; nothing when it cannot be
// opened or read whole (a file that changes size while it is read is read again from the start).
std::unique_ptr<uint8_t[]> ReadSource(const std::string& path, size_t* size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::unique_ptr<uint8_t[]> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const size_t expected = static_cast<size_t>(info.st_size);
        bytes.reset(new uint8_t[expected + 1]);
        size_t done = 0;
        for (;;) {
            const ssize_t got = ::read(fd, bytes.get() + done, expected + 1 - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<size_t>(got);
            if (done > expected) break;
        }
        if (done == expected) {
            *size = done;
        } else {
            bytes.reset();
        }
    }
    ::close(fd);
    return bytes;
}

}  // namespace

int32_t DefragmentMap(const char* source, const char* target) {
    if (source == nullptr) return kSourceUnreadable;
    size_t size = 0;
    const std::unique_ptr<uint8_t[]> file = ReadSource(platform::NativePath(source), &size);
    if (!file || size < kIndexSize) return kSourceUnreadable;
    if (target == nullptr) return kTargetNotWritten;
    const SourceMap map{file.get(), file.get() + kIndexSize, (size - kIndexSize) / kRecordSize};

    // The whole output in one buffer: every cell is written in full, so nothing needs clearing but
    // the reserved record. Compacting drops records, so the source's size is nearly always enough;
    // chains that loop or are shared by several tiles are copied per tile and may need more.
    size_t capacity = kIndexSize + (map.recordCount + 1) * kRecordSize;
    std::unique_ptr<uint8_t[]> output(new uint8_t[capacity]);
    std::memset(output.get() + kIndexSize, 0, kRecordSize);
    size_t used = kIndexSize + kRecordSize;
    const uint8_t* chain[kMaxChain];
    // The tiles' first records lie anywhere in the file: ask for those of the tiles ahead early.
    constexpr size_t kAhead = 16;

    for (size_t tile = 0; tile < kTileCount; ++tile) {
        if (tile + kAhead < kTileCount) {
            if (const uint8_t* ahead = map.Follow(storage::LoadU32(map.index + (tile + kAhead) * kCellSize) & kLinkMask))
                __builtin_prefetch(ahead);
        }
        const uint8_t* cell = map.index + tile * kCellSize;
        const uint32_t word = storage::LoadU32(cell + kCellLinkField);
        size_t length = 0, kept = 0;
        for (const uint8_t* record = map.Follow(word & kLinkMask); record != nullptr && length < kMaxChain;
             record = map.Follow(storage::LoadU32(record + kRecordNextField))) {
            chain[length++] = record;
            if (Meaningful(record)) kept = length;
        }

        if (used + kept * kRecordSize > capacity) {
            const size_t larger = 2 * capacity;
            std::unique_ptr<uint8_t[]> grown(new uint8_t[larger]);
            std::memcpy(grown.get(), output.get(), used);
            output = std::move(grown);
            capacity = larger;
        }
        uint8_t* out = output.get() + tile * kCellSize;
        std::memcpy(out + kCellFloorsField, cell + kCellFloorsField, kCellFloorsSize);
        if (kept == 0) {
            storage::StoreU32(out + kCellLinkField, word & kHeightMask);
            continue;
        }
        const uint64_t first = used;
        if (first + (kept - 1) * kRecordSize > kLinkMask) return kTargetTooLarge;
        storage::StoreU32(out + kCellLinkField, (word & kHeightMask) | static_cast<uint32_t>(first));
        for (size_t level = 0; level < kept; ++level) {
            uint8_t* at = output.get() + used;
            const uint64_t next = level + 1 < kept ? first + (level + 1) * kRecordSize : 0;
            storage::StoreU32(at + kRecordNextField, static_cast<uint32_t>(next));
            std::memcpy(at + kRecordPayloadField, chain[level] + kRecordPayloadField, kRecordPayloadSize);
            used += kRecordSize;
        }
    }

    const bool replaced = storage::ReplaceFile(platform::NativePath(target), {{output.get(), used}});
    return replaced ? kDefragmentDone : kTargetNotWritten;
}

}  // namespace sectorpack

namespace {

// The entry as callers bind it: two writable text pointers, as its decorated name promises.
int32_t DefragmentMapEntry(char* source, char* target) { return sectorpack::DefragmentMap(source, target); }

}  // namespace

QUORIN_EXPORT_TABLE({"?DefragmentMap@@YAHPAD0@Z", reinterpret_cast<void*>(&DefragmentMapEntry)})
