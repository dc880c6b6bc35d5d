// PC1, the display's own picture format: a 32-byte header and rows of 16-bit run words holding
// 5-6-5 pixels. All numbers little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace formats {

inline constexpr size_t kPc1MagicField = 0;
inline constexpr char kPc1Magic[4] = {'P', 'C', '1', 'f'};
inline constexpr size_t kPc1WidthField = 4;
inline constexpr size_t kPc1HeightField = 8;
inline constexpr size_t kPc1CreatorField = 12;
inline constexpr size_t kPc1RunBytesField = 16;     // run data length in bytes, end word included
inline constexpr size_t kPc1VersionField = 20;
inline constexpr size_t kPc1ExtraOffsetField = 24;  // the runs begin at kPc1HeaderSize plus this
inline constexpr size_t kPc1ZeroField = 28;
inline constexpr size_t kPc1HeaderSize = 32;
inline constexpr uint32_t kPc1Version = 1;          // readers refuse anything newer
inline constexpr uint32_t kPc1CreatorFromBmp = 615529;
inline constexpr uint32_t kPc1CreatorFromPic = 615528;
inline constexpr uint32_t kPc1CreatorContentTool = 615530;  // pictures made by quorin-art and datakit

// Run words: the tag in the top two bits, a count in the lower 14.
inline constexpr uint16_t kPc1TagMask = 0xC000;
inline constexpr uint16_t kPc1CountMask = 0x3FFF;
inline constexpr uint16_t kPc1Transparent = 0x8000;  // | n: n transparent pixels
inline constexpr uint16_t kPc1Literal = 0x4000;      // | n: n pixels follow
inline constexpr uint16_t kPc1RowEnd = 0xC000;       // the row is complete
inline constexpr uint16_t kPc1End = 0x0000;          // the picture is complete

// A parsed header: the picture's size and its run data, which points into the parsed bytes.
struct Pc1Picture {
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* runs = nullptr;
    size_t runBytes = 0;  // what the header says, cut to what the file holds
};

// False for a wrong magic, a version above kPc1Version, sizes that are not positive, or a header
// that points the run data outside the file.
bool ParsePc1(const uint8_t* data, size_t size, Pc1Picture* picture);

}  // namespace formats
