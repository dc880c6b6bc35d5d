// Windows bitmaps (.BMP): the file and information headers every reader of the suite reads through
// ReadBmpHeader, and the 24-bit uncompressed pictures the viewer reads and saves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <climits>
#include <vector>

#include "formats/picture.h"

namespace formats {

inline constexpr size_t kBmpFileHeaderSize = 14;
inline constexpr size_t kBmpInfoHeaderSize = 40;
inline constexpr size_t kBmpPixelOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize;  // 54

// File header fields.
inline constexpr char kBmpSignature[2] = {'B', 'M'};
inline constexpr size_t kBmpFileSizeOffset = 2;
inline constexpr size_t kBmpPixelOffsetOffset = 10;
// Information header fields (offsets in the file).
inline constexpr size_t kBmpInfoSizeOffset = 14;
inline constexpr size_t kBmpWidthOffset = 18;
inline constexpr size_t kBmpHeightOffset = 22;
inline constexpr size_t kBmpPlanesOffset = 26;
inline constexpr size_t kBmpBitCountOffset = 28;
inline constexpr size_t kBmpCompressionOffset = 30;
inline constexpr size_t kBmpImageSizeOffset = 34;
inline constexpr size_t kBmpXPixelsPerMetreOffset = 38;
inline constexpr size_t kBmpYPixelsPerMetreOffset = 42;
inline constexpr size_t kBmpColoursUsedOffset = 46;
inline constexpr size_t kBmpColoursImportantOffset = 50;

// Fields up to here are what ReadBmpHeader needs.
inline constexpr size_t kBmpHeaderFieldsSize = kBmpCompressionOffset + 4;  // 34

inline constexpr uint16_t kBmpBitCount = 24;
inline constexpr uint32_t kBmpNoCompression = 0;
// The values the viewer has always written into the resolution and colour-count fields.
inline constexpr uint32_t kBmpPixelsPerMetre = 72;
inline constexpr uint32_t kBmpColourCount = 16777216;

// The fields of the two headers that readers use. Rows are stored bottom row first unless the
// stored height is negative.
struct BmpHeader {
    bool signature = false;  // "BM" at the start
    uint32_t pixelOffset = 0;
    uint32_t infoSize = 0;
    int32_t width = 0;
    int32_t storedHeight = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;

    bool TopDown() const { return storedHeight < 0; }
    // The number of rows; 0 for the one stored height that has no positive counterpart.
    uint32_t Rows() const {
        return storedHeight == INT32_MIN ? 0 : static_cast<uint32_t>(storedHeight < 0 ? -storedHeight : storedHeight);
    }
};

// False when the file is too short to hold the fields (kBmpHeaderFieldsSize bytes); the caller
// decides which signatures, depths and compressions it takes.
bool ReadBmpHeader(std::span<const uint8_t> file, BmpHeader* header);

// Bytes from one stored row to the next: rows are padded to a multiple of four bytes.
inline uint64_t BmpPaddedRowBytes(uint64_t width, uint32_t bitCount) { return (width * bitCount + 31) / 32 * 4; }

// The whole file: headers, then the rows bottom row first, packed without fill bytes. Empty when a
// side is outside 1..kMaximumSide or the pixels do not match the size.
std::vector<uint8_t> EncodeBmp(const Picture& picture);

// Accepts signature "BM", an even width and a height in 1..kMaximumSide (bottom row first), 24 bits,
// no compression, and pixel data that lies wholly inside the file. Rows are packed as the viewer
// writes them; rows padded to four bytes, as other programs write them, are read when the file
// holds all of them. Anything else is refused (false) and *picture is left as it was.
bool DecodeBmp(std::span<const uint8_t> file, Picture* picture);

}  // namespace formats
