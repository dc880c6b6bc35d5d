// A full-colour picture as screenshots and the viewer hold it: three bytes per pixel in blue, green,
// red order, rows from the top, packed without fill bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace formats {

// The largest side the viewer shows or saves; larger files are refused as damaged.
inline constexpr int32_t kMaximumSide = 4096;
inline constexpr size_t kBytesPerPixel = 3;

struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bgr;  // width x height x 3 bytes

    bool Empty() const { return width <= 0 || height <= 0; }
    size_t RowBytes() const { return static_cast<size_t>(width) * kBytesPerPixel; }
};

inline bool SideAllowed(int64_t side) { return side >= 1 && side <= kMaximumSide; }

}  // namespace formats
