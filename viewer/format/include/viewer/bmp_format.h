// Windows true-colour bitmaps (.BMP, 24 bits, uncompressed) as the viewer reads and saves them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "viewer/picture.h"

namespace viewer {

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

inline constexpr uint16_t kBmpBitCount = 24;
inline constexpr uint32_t kBmpNoCompression = 0;
// The values the viewer has always written into the resolution and colour-count fields.
inline constexpr uint32_t kBmpPixelsPerMetre = 72;
inline constexpr uint32_t kBmpColourCount = 16777216;

// The whole file: headers, then the rows bottom row first, packed without fill bytes. Empty when a
// side is outside 1..kMaximumSide or the pixels do not match the size.
std::vector<uint8_t> EncodeBmp(const Picture& picture);

// Accepts signature "BM", an even width and a height in 1..kMaximumSide (bottom row first), 24 bits,
// no compression, and pixel data that lies wholly inside the file. Rows are packed as the viewer
// writes them; rows padded to four bytes, as other programs write them, are read when the file
// holds all of them. Anything else is refused (false) and *picture is left as it was.
bool DecodeBmp(std::span<const uint8_t> file, Picture* picture);

}  // namespace viewer
