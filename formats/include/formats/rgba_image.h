// A full-colour picture with transparency, as PNG files carry it in and out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace formats {

// 8-bit red, green, blue, alpha per pixel, rows from the top, no padding.
struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // 4 x width x height bytes
};

// Refuses sizes whose pixel count would not fit in memory arithmetic or the formats' 32-bit fields.
bool SizeIsUsable(uint64_t width, uint64_t height, std::string* error);

}  // namespace formats
