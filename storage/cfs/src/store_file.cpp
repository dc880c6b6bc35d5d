// Stored files: a 32-byte header (compressed size, raw size, width, height, 16 caller bytes)
// followed by the RLE8 data.
//
// Nothing in a stored file is trusted: a header that claims more data than the file holds, or data
// that does not expand to exactly the raw size, makes the file unopenable instead of handing the
// caller a picture with bytes it never wrote.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "formats/byte_fields.h"
#include "formats/whole_file.h"
#include "platform/paths.h"
#include "storage/cfs.h"

namespace {

constexpr size_t kHeaderSize = CFS_HEADER_SIZE;
constexpr size_t kCompressedSizeField = 0;
constexpr size_t kRawSizeField = 4;
constexpr size_t kWidthField = 8;
constexpr size_t kHeightField = 12;
constexpr size_t kReservedField = 16;
constexpr size_t kReservedSize = 16;
// One RLE8 run packet (two bytes) expands to at most 127 bytes; a raw size beyond that ratio is a
// lie, refused before it costs an allocation.
constexpr int64_t kMaxExpansionPerByte = 64;
constexpr size_t kMinimumWorkBuffer = 256;

void ClearRecord(StoreRecord* record) { std::memset(record, 0, sizeof *record); }

void HeaderToRecord(const uint8_t* header, StoreRecord* record) {
    record->compressedSize = formats::LoadI32(header + kCompressedSizeField);
    record->rawSize = formats::LoadI32(header + kRawSizeField);
    record->width = formats::LoadI32(header + kWidthField);
    record->height = formats::LoadI32(header + kHeightField);
    std::memcpy(record->reserved, header + kReservedField, kReservedSize);
}

void RecordToHeader(const StoreRecord* record, uint8_t* header) {
    formats::StoreI32(header + kCompressedSizeField, record->compressedSize);
    formats::StoreI32(header + kRawSizeField, record->rawSize);
    formats::StoreI32(header + kWidthField, record->width);
    formats::StoreI32(header + kHeightField, record->height);
    std::memcpy(header + kReservedField, record->reserved, kReservedSize);
}

}  // namespace

extern "C" int32_t CFSOpenFile(const char* path, StoreRecord* record) {
    if (record == nullptr) return 0;
    ClearRecord(record);
    if (path == nullptr) return 0;
    const std::optional<std::vector<uint8_t>> file = formats::ReadWholeFile(platform::NativePath(path));
    if (!file || file->size() < kHeaderSize) return 0;
    const uint8_t* bytes = file->data();
    const int32_t compressedSize = formats::LoadI32(bytes + kCompressedSizeField);
    const int32_t rawSize = formats::LoadI32(bytes + kRawSizeField);
    if (compressedSize < 0 || rawSize < 0 ||
        !formats::FitsIn(kHeaderSize, static_cast<uint64_t>(compressedSize), file->size()) ||
        static_cast<int64_t>(rawSize) > static_cast<int64_t>(compressedSize) * kMaxExpansionPerByte)
        return 0;

    // Never a null pointer on success, even for an empty block, so that callers can tell an open
    // record from a closed one.
    auto* raw = static_cast<uint8_t*>(std::malloc(rawSize > 0 ? static_cast<size_t>(rawSize) : 1));
    if (raw == nullptr) return 0;
    const int64_t decoded = storage::DecodeRLE8(bytes + kHeaderSize, static_cast<size_t>(compressedSize), raw,
                                                static_cast<size_t>(rawSize));
    if (decoded != rawSize) {
        std::free(raw);
        return 0;
    }
    HeaderToRecord(bytes, record);
    record->raw = raw;
    return 1;
}

extern "C" void CFSCloseFile(StoreRecord* record) {
    if (record == nullptr) return;
    std::free(record->raw);
    record->raw = nullptr;
}

extern "C" void CFSSaveFile(const char* path, StoreRecord* record) {
    if (path == nullptr || record == nullptr || record->rawSize < 0) return;
    if (record->raw == nullptr && record->rawSize != 0) return;
    const size_t rawSize = static_cast<size_t>(record->rawSize);
    std::vector<uint8_t> compressed(std::max(2 * rawSize, kMinimumWorkBuffer));
    record->compressedSize = CFSCompressRLE8(record->raw, compressed.data(), record->rawSize);
    uint8_t header[kHeaderSize];
    RecordToHeader(record, header);
    // Written beside the target and renamed over it, so a failed save keeps the previous file.
    formats::ReplaceFile(platform::NativePath(path),
                         {{header, kHeaderSize}, {compressed.data(), static_cast<size_t>(record->compressedSize)}});
}

extern "C" int32_t CFSOpenRLEBitmap(const char* path, StoreRecord* record) { return CFSOpenFile(path, record); }
extern "C" void CFSCloseRLEBitmap(StoreRecord* record) { CFSCloseFile(record); }
extern "C" void CFSSaveRLEBitmap(const char* path, StoreRecord* record) { CFSSaveFile(path, record); }
