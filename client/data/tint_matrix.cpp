/*
 * Turns the 12 stored tint codes into the 3 x 4 integer matrix, one byte per entry.
 */
#include "data/tint_matrix.h"

namespace client::data {

int32_t DecodeTintByte(uint8_t code) {
    // Without this case, 0 would fall in the negative half and give (0 - 128) / 63.5 * 255 = -514.
    if (code == 0) return 0;
    const double scaled = code >= 128 ? (code - 127) / 64.0 * 255.0 : (code - 128) / 63.5 * 255.0;
    return static_cast<int32_t>(scaled);  // truncation towards zero, as the driver's tables expect
}

TintMatrix DecodeTintMatrix(const TintCodes& codes) {
    TintMatrix matrix{};
    for (int r = 0; r < kTintRows; ++r)
        for (int c = 0; c < kTintColumns; ++c) matrix[r][c] = DecodeTintByte(codes[r + kTintRows * c]);
    return matrix;
}

}  // namespace client::data
