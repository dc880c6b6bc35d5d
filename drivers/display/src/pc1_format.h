// PC1, the driver's own picture format: a 32-byte header and rows of 16-bit run words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pixel_view.h"

namespace display {

inline constexpr char kPc1Magic[4] = {'P', 'C', '1', 'f'};
inline constexpr size_t kPc1MagicField = 0;
inline constexpr size_t kPc1WidthField = 4;
inline constexpr size_t kPc1HeightField = 8;
inline constexpr size_t kPc1CreatorField = 12;
inline constexpr size_t kPc1RunBytesField = 16;
inline constexpr size_t kPc1VersionField = 20;
inline constexpr size_t kPc1ExtraOffsetField = 24;
inline constexpr size_t kPc1HeaderSize = 32;
inline constexpr uint32_t kPc1Version = 1;
inline constexpr uint32_t kPc1CreatorFromBmp = 615529;
inline constexpr uint32_t kPc1CreatorFromPic = 615528;

// Run words: transparent and literal runs carry a count; the row word ends a row; 0 ends the data.
inline constexpr uint16_t kPc1Transparent = 0x8000;
inline constexpr uint16_t kPc1Literal = 0x4000;
inline constexpr uint16_t kPc1RowEnd = 0xC000;
inline constexpr uint16_t kPc1End = 0x0000;
inline constexpr uint16_t kPc1CountMask = 0x3FFF;

// A parsed picture: its size and its run data, which points into the parsed bytes.
struct Pc1Picture {
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* runs = nullptr;
    size_t runBytes = 0;  // what the header says, cut to what the file holds
};

// False for a wrong magic, a version above 1, sizes that are not positive, or a header that points
// the run data outside the file.
bool ParsePc1(const uint8_t* data, size_t size, Pc1Picture* picture);

// Decodes the runs into the view (origin at the picture's top-left): transparent pixels become 0,
// stored 5-6-5 pixels are converted to the view's format. Nothing is read past the run data and
// nothing is written outside the view.
void DecodePc1(const Pc1Picture& picture, const PixelView& view);

// Builds a PC1 file from 24-bit pixels (blue, green, red), rows from the top, `rowStride` bytes
// apart: black pixels become transparent runs, the rest 5-6-5 literals.
std::vector<uint8_t> EncodePc1(int32_t width, int32_t height, const uint8_t* bgrRows, size_t rowStride,
                               uint32_t creator);

}  // namespace display
