// Stored files: the 32-byte header of formats/pic.h (compressed size, raw size, width, height, 16
// caller bytes) followed by the RLE8 data.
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
#include "formats/pic.h"
#include "formats/whole_file.h"
#include "platform/paths.h"
#include "storage/cfs.h"

namespace {

constexpr size_t kHeaderSize = formats::kPicHeaderSize;
static_assert(kHeaderSize == CFS_HEADER_SIZE);
static_assert(sizeof(StoreRecord::reserved) == formats::kPicReservedSize);
// One RLE8 run packet (two bytes) expands to at most 127 bytes; a raw size beyond that ratio is a
// lie, refused before it costs an allocation.
constexpr int64_t kMaxExpansionPerByte = 64;
constexpr size_t kMinimumWorkBuffer = 256;

void ClearRecord(StoreRecord* record) { std::memset(record, 0, sizeof *record); }

void HeaderToRecord(const formats::PicHeader& header, StoreRecord* record) {
    record->compressedSize = header.compressedSize;
    record->rawSize = header.rawSize;
    record->width = header.width;
    record->height = header.height;
    std::memcpy(record->reserved, header.reserved, sizeof header.reserved);
}

void RecordToHeader(const StoreRecord* record, uint8_t* at) {
    formats::PicHeader header;
    header.compressedSize = record->compressedSize;
    header.rawSize = record->rawSize;
    header.width = record->width;
    header.height = record->height;
    std::memcpy(header.reserved, record->reserved, sizeof header.reserved);
    formats::WritePicHeader(header, at);
}

}  // namespace

extern "C" int32_t CFSOpenFile(const char* path, StoreRecord* record) {
    if (record == nullptr) return 0;
    ClearRecord(record);
    if (path == nullptr) return 0;
    const std::optional<std::vector<uint8_t>> file = formats::ReadWholeFile(platform::NativePath(path));
    if (!file || file->size() < kHeaderSize) return 0;
    const uint8_t* bytes = file->data();
    const formats::PicHeader header = formats::ReadPicHeader(bytes);
    const int32_t compressedSize = header.compressedSize;
    const int32_t rawSize = header.rawSize;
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
    HeaderToRecord(header, record);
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
