// The screenshot file (.QSA) that the display driver writes and the viewer reads: a 128-byte
// header, then 24-bit pixels, top row first. All numbers little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/picture.h"

namespace formats {

inline constexpr size_t kQsaHeaderSize = 128;
inline constexpr char kQsaMagic[3] = {'Q', 'S', 'A'};
inline constexpr size_t kQsaMagicOffset = 0;
inline constexpr size_t kQsaVersionOffset = 3;
inline constexpr size_t kQsaDepthOffset = 4;
inline constexpr size_t kQsaWidthOffset = 5;
inline constexpr size_t kQsaHeightOffset = 7;
inline constexpr size_t kQsaDescriptionOffset = 9;
inline constexpr size_t kQsaDescriptionSize = 48;  // zero-terminated when shorter, cut when longer
inline constexpr uint8_t kQsaVersion = 1;
// Files written before version 1 have the same layout with a 0 here.
inline constexpr uint8_t kQsaOldestVersion = 0;
inline constexpr uint8_t kQsaDepth = 24;
// Header sides are 16-bit fields.
inline constexpr int32_t kQsaMaximumHeaderSide = 0xFFFF;

// "Screenshot 3 (640 X 480 X 16 bpp)": the text a screenshot carries about where it came from.
std::string ScreenshotDescription(int32_t number, int32_t width, int32_t height, int32_t bitsPerPixel);

// The header for a picture of this size (each side 1 .. kQsaMaximumHeaderSide, the caller checks).
std::vector<uint8_t> QsaHeader(int32_t width, int32_t height, std::string_view description);

// Header and pixels of a whole file.
std::vector<uint8_t> EncodeQsa(const Picture& picture, std::string_view description);

// Accepts magic "QSA", version 0 or 1, depth 24, sides 1..kMaximumSide and a file long enough for
// all its rows; anything else is refused (false) and *picture is left as it was.
bool DecodeQsa(std::span<const uint8_t> file, Picture* picture);

}  // namespace formats
