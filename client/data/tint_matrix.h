// The colour matrix stored with item and monster pictures: 12 bytes that encode a 3 x 4 matrix the
// graphics driver applies to the picture's colours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace client::data {

inline constexpr size_t kTintMatrixBytes = 12;
inline constexpr int kTintRows = 3;
inline constexpr int kTintColumns = 4;

using TintCodes = std::array<uint8_t, kTintMatrixBytes>;
// value[r][c]
using TintMatrix = std::array<std::array<int32_t, kTintColumns>, kTintRows>;

// Byte r + 3c holds entry [r][c]. 0 is 0; 128-255 are the positive half (b - 127) / 64 of 255;
// 1-127 the negative half (b - 128) / 63.5 of 255; fractions are cut towards zero.
int32_t DecodeTintByte(uint8_t code);
TintMatrix DecodeTintMatrix(const TintCodes& codes);

}  // namespace client::data
