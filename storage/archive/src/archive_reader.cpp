// Reading archives: a cache of open readers, lookup of records by key, and the key list.
//
// A reader keeps its file open and its index in memory, so that repeated loads from one archive
// cost one read of the record. The index is trusted for nothing: a record whose header, data or
// offset does not fit the file is treated as absent.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "archive_layout.h"
#include "formats/byte_fields.h"
#include "platform/paths.h"
#include "storage/archive.h"

namespace {

using namespace qarchive;

constexpr size_t kCacheSlots = 16;
// The shared record buffer grows to the largest record read, but a buffer above this size is
// replaced on the next locate so that one huge record does not pin its memory.
constexpr uint64_t kRecordBufferKeepLimit = 0x200000;

struct IndexEntry {
    uint32_t hash;
    uint32_t offset;
};

struct Reader {
    std::FILE* file = nullptr;
    std::string name;
    uint64_t fileSize = 0;
    std::vector<IndexEntry> entries;  // by record offset, ascending
    // Positions into `entries`, ordered by hash and then by position: the candidates for a key are
    // one contiguous range, already in record order, so the first-written record still wins.
    std::vector<uint32_t> byHash;
    int holds = 0;
};

struct ReaderState {
    std::array<Reader*, kCacheSlots> cache{};
    std::unordered_set<Reader*> live;
    uint8_t* recordBuffer = nullptr;
    uint64_t recordCapacity = 0;

    ~ReaderState();
};

ReaderState& State() {
    static ReaderState state;
    return state;
}

void Drop(Reader* reader) {
    if (--reader->holds > 0) return;
    if (reader->file != nullptr) std::fclose(reader->file);
    State().live.erase(reader);
    delete reader;
}

// At unload only the cache's holds go; readers still held by callers live until they are closed.
ReaderState::~ReaderState() {
    for (Reader*& slot : cache) {
        if (slot != nullptr) Drop(slot);
        slot = nullptr;
    }
    std::free(recordBuffer);
    recordBuffer = nullptr;
}

bool SameNameIgnoringCase(const std::string& a, const char* b) {
    const size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (size_t i = 0; i < length; ++i) {
        const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

bool ReadAt(std::FILE* file, uint64_t offset, uint8_t* into, uint64_t size) {
    if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(into, 1, size, file) == size;
}

// Loads header and index; on any inconsistency the reader is left without file and records, the
// same as an archive that is not there.
void LoadIndex(Reader& reader) {
    reader.file = std::fopen(platform::NativePath(reader.name).c_str(), "rb");
    if (reader.file == nullptr) return;
    bool usable = false;
    uint8_t header[kHeaderSize];
    if (std::fseek(reader.file, 0, SEEK_END) == 0) {
        const long size = std::ftell(reader.file);
        if (size >= 0) reader.fileSize = static_cast<uint64_t>(size);
    }
    if (reader.fileSize >= kHeaderSize && ReadAt(reader.file, 0, header, kHeaderSize) &&
        formats::LoadU32(header + kVersionField) <= kHighestReadableVersion) {
        const uint64_t indexOffset = formats::LoadU32(header + kIndexOffsetField);
        const uint64_t count = formats::LoadU32(header + kIndexSizeField) / kIndexEntrySize;
        // An index that claims more than the file holds is a damaged archive, not a short one.
        if (formats::FitsIn(indexOffset, count * kIndexEntrySize, reader.fileSize)) {
            std::vector<uint8_t> raw(count * kIndexEntrySize);
            if (raw.empty() || ReadAt(reader.file, indexOffset, raw.data(), raw.size())) {
                reader.entries.resize(count);
                for (size_t i = 0; i < count; ++i) {
                    const uint8_t* at = raw.data() + i * kIndexEntrySize;
                    reader.entries[i] = {formats::LoadU32(at + kEntryHashField), formats::LoadU32(at + kEntryOffsetField)};
                }
                usable = true;
            }
        }
    }
    if (!usable) {
        std::fclose(reader.file);
        reader.file = nullptr;
        reader.entries.clear();
        return;
    }
    std::stable_sort(reader.entries.begin(), reader.entries.end(),
                     [](const IndexEntry& a, const IndexEntry& b) { return a.offset < b.offset; });
    reader.byHash.resize(reader.entries.size());
    for (uint32_t i = 0; i < reader.byHash.size(); ++i) reader.byHash[i] = i;
    std::sort(reader.byHash.begin(), reader.byHash.end(), [&](uint32_t a, uint32_t b) {
        const uint32_t ha = reader.entries[a].hash, hb = reader.entries[b].hash;
        return ha != hb ? ha < hb : a < b;
    });
}

Reader* Known(void* handle) {
    if (handle == nullptr || handle == QA_INVALID_HANDLE) return nullptr;
    Reader* reader = static_cast<Reader*>(handle);
    return State().live.count(reader) != 0 ? reader : nullptr;
}

// A record runs to the next record's offset, the last one to the end of the file.
uint64_t RecordEnd(const Reader& reader, size_t position) {
    return position + 1 < reader.entries.size() ? reader.entries[position + 1].offset : reader.fileSize;
}

bool EnsureRecordBuffer(uint64_t length) {
    ReaderState& state = State();
    if (state.recordBuffer != nullptr && state.recordCapacity >= length &&
        state.recordCapacity <= kRecordBufferKeepLimit)
        return true;
    std::free(state.recordBuffer);
    state.recordBuffer = static_cast<uint8_t*>(std::malloc(length));
    state.recordCapacity = state.recordBuffer != nullptr ? length : 0;
    return state.recordBuffer != nullptr;
}

}  // namespace

extern "C" void* QAOpenRead(const char* path) {
    ReaderState& state = State();
    const char* name = path != nullptr ? path : "";
    for (size_t i = 0; i < kCacheSlots; ++i) {
        Reader* reader = state.cache[i];
        if (reader == nullptr || !SameNameIgnoringCase(reader->name, name)) continue;
        std::move_backward(state.cache.begin(), state.cache.begin() + i, state.cache.begin() + i + 1);
        state.cache[0] = reader;
        ++reader->holds;
        return reader;
    }
    if (state.cache[kCacheSlots - 1] != nullptr) Drop(state.cache[kCacheSlots - 1]);
    std::move_backward(state.cache.begin(), state.cache.end() - 1, state.cache.end());

    Reader* reader = new Reader;
    reader->name = name;
    LoadIndex(*reader);
    reader->holds = 2;  // the cache's and the caller's
    state.live.insert(reader);
    state.cache[0] = reader;
    return reader;
}

extern "C" void QACloseRead(void* handle) {
    if (Reader* reader = Known(handle)) Drop(reader);
}

extern "C" ArchiveLocation QALocate(void* handle, const char* key) {
    ArchiveLocation found{0, nullptr, 0, nullptr};
    Reader* reader = Known(handle);
    if (reader == nullptr || reader->file == nullptr || key == nullptr) return found;
    const uint32_t hash = QAHash32(key);
    auto candidate = std::lower_bound(reader->byHash.begin(), reader->byHash.end(), hash,
                                      [&](uint32_t position, uint32_t wanted) {
                                          return reader->entries[position].hash < wanted;
                                      });
    ReaderState& state = State();
    for (; candidate != reader->byHash.end() && reader->entries[*candidate].hash == hash; ++candidate) {
        const uint64_t start = reader->entries[*candidate].offset;
        const uint64_t end = RecordEnd(*reader, *candidate);
        if (end > reader->fileSize || end < start + kRecordHeaderSize) continue;
        const uint64_t length = end - start;
        // The location reports the buffer's capacity in 32 bits.
        if (length > UINT32_MAX || !EnsureRecordBuffer(length)) continue;
        if (!ReadAt(reader->file, start, state.recordBuffer, length)) continue;
        if (!qarchive::KeyNameMatches(state.recordBuffer, key)) continue;
        const uint32_t dataOffset = formats::LoadU32(state.recordBuffer + kDataOffsetField);
        const uint32_t dataSize = formats::LoadU32(state.recordBuffer + kDataSizeField);
        if (!formats::FitsIn(dataOffset, dataSize, length)) continue;
        found.dataSize = dataSize;
        found.data = state.recordBuffer + dataOffset;
        found.capacity = static_cast<uint32_t>(state.recordCapacity);
        found.buffer = state.recordBuffer;
        return found;
    }
    return found;
}

extern "C" uint32_t QAGetReadKeyCount(void* handle) {
    Reader* reader = Known(handle);
    return reader != nullptr ? static_cast<uint32_t>(reader->entries.size()) : 0;
}

extern "C" void QAGetReadKeyName(void* handle, uint32_t index, char* name) {
    if (name == nullptr) return;
    name[0] = '\0';
    Reader* reader = Known(handle);
    if (reader == nullptr || reader->file == nullptr || index >= reader->entries.size()) return;
    uint8_t header[kRecordHeaderSize];
    const uint64_t offset = reader->entries[index].offset;
    if (!formats::FitsIn(offset, kRecordHeaderSize, reader->fileSize) ||
        !ReadAt(reader->file, offset, header, kRecordHeaderSize))
        return;
    // The caller's buffer holds 24 bytes, so a name that fills its field loses its last letter
    // to the terminator rather than running over.
    size_t length = 0;
    while (length + 1 < kKeyFieldSize && header[length] != 0) ++length;
    std::memcpy(name, header, length);
    name[length] = '\0';
}
