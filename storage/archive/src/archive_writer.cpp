// Writing archives: records are collected in memory between QAOpenWrite and QACloseWrite, then
// written in one pass, because the index in front of the records needs every record's size.
#include <array>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "archive_layout.h"
#include "formats/byte_fields.h"
#include "platform/paths.h"
#include "storage/archive.h"

namespace {

using namespace qarchive;

struct PendingRecord {
    std::array<uint8_t, kKeyFieldSize> name{};
    // The hash of the key as the caller gave it. For keys of 23 letters or fewer this is the hash
    // of the stored name; a longer key is cut in the name field, and hashing the full key keeps
    // the record reachable under the key it was written with.
    uint32_t hash = 0;
    std::vector<uint8_t> data;
};

struct WriterState {
    std::vector<PendingRecord> pending;
    std::unordered_set<std::FILE*> open;
};

WriterState& State() {
    static WriterState state;
    return state;
}

void WriteAll(std::FILE* file, const uint8_t* bytes, size_t size) {
    if (size != 0) std::fwrite(bytes, 1, size, file);
}

}  // namespace

extern "C" void* QAOpenWrite(const char* path) {
    if (path == nullptr) return QA_INVALID_HANDLE;
    std::FILE* file = std::fopen(platform::NativePath(path).c_str(), "wb");
    if (file == nullptr) return QA_INVALID_HANDLE;
    WriterState& state = State();
    state.pending.clear();
    state.open.insert(file);
    return file;
}

extern "C" void QAArchive(const char* key, uint32_t size, const void* data) {
    // Without bytes there is nothing to copy; a record of invented bytes would be worse than none.
    if (data == nullptr && size != 0) return;
    PendingRecord record;
    const char* name = key != nullptr ? key : "";
    size_t length = 0;
    while (length < kKeyFieldSize && name[length] != '\0') ++length;
    std::memcpy(record.name.data(), name, length);
    record.hash = QAHash32(name);
    const auto* bytes = static_cast<const uint8_t*>(data);
    record.data.assign(bytes, bytes + size);
    State().pending.push_back(std::move(record));
}

extern "C" void QACloseWrite(void* handle) {
    if (handle == nullptr || handle == QA_INVALID_HANDLE) return;
    WriterState& state = State();
    std::FILE* file = static_cast<std::FILE*>(handle);
    if (state.open.erase(file) == 0) return;

    // Offsets are 32-bit: records that would start beyond 4 GiB cannot be indexed and are left out
    // rather than given offsets that wrap onto other records.
    std::vector<PendingRecord>& records = state.pending;
    size_t count = 0;
    uint64_t recordBytesBefore = 0;  // headers and data of the records kept so far
    for (const PendingRecord& record : records) {
        const uint64_t offset = kHeaderSize + (count + 1) * kIndexEntrySize + recordBytesBefore;
        if (offset > UINT32_MAX) break;
        recordBytesBefore += kRecordHeaderSize + record.data.size();
        ++count;
    }

    uint8_t header[kHeaderSize] = {};
    formats::StoreU32(header + kVersionField, kWrittenVersion);
    formats::StoreU32(header + kIndexOffsetField, kHeaderSize);
    formats::StoreU32(header + kIndexSizeField, static_cast<uint32_t>(count * kIndexEntrySize));
    formats::StoreU32(header + kReservedField, 0);
    WriteAll(file, header, kHeaderSize);

    std::vector<uint8_t> index(count * kIndexEntrySize);
    uint64_t offset = kHeaderSize + index.size();
    for (size_t i = 0; i < count; ++i) {
        formats::StoreU32(index.data() + i * kIndexEntrySize + kEntryHashField, records[i].hash);
        formats::StoreU32(index.data() + i * kIndexEntrySize + kEntryOffsetField, static_cast<uint32_t>(offset));
        offset += kRecordHeaderSize + records[i].data.size();
    }
    WriteAll(file, index.data(), index.size());

    for (size_t i = 0; i < count; ++i) {
        uint8_t recordHeader[kRecordHeaderSize] = {};
        std::memcpy(recordHeader, records[i].name.data(), kKeyFieldSize);
        formats::StoreU32(recordHeader + kDataOffsetField, kRecordHeaderSize);
        formats::StoreU32(recordHeader + kDataSizeField, static_cast<uint32_t>(records[i].data.size()));
        WriteAll(file, recordHeader, kRecordHeaderSize);
        WriteAll(file, records[i].data.data(), records[i].data.size());
    }
    records.clear();
    std::fclose(file);
}
