// The stored-file header that PIC pictures (and every other file of the store library) begin with:
// compressed size, raw size, width, height and 16 bytes the caller keeps, all little-endian, then
// the RLE8 data (storage/cfs compresses and expands it).
#pragma once

#include <cstddef>
#include <cstdint>

namespace formats {

inline constexpr size_t kPicHeaderSize = 32;
inline constexpr size_t kPicCompressedSizeField = 0;
inline constexpr size_t kPicRawSizeField = 4;
inline constexpr size_t kPicWidthField = 8;
inline constexpr size_t kPicHeightField = 12;
inline constexpr size_t kPicReservedField = 16;
inline constexpr size_t kPicReservedSize = 16;

struct PicHeader {
    int32_t compressedSize = 0;
    int32_t rawSize = 0;
    int32_t width = 0;   // pixels; a PIC picture holds 3 bytes (blue, green, red) per pixel
    int32_t height = 0;
    uint8_t reserved[kPicReservedSize] = {};
};

// The header from the first kPicHeaderSize bytes at `at`, and back.
PicHeader ReadPicHeader(const uint8_t* at);
void WritePicHeader(const PicHeader& header, uint8_t* at);

}  // namespace formats
