// Small pictures with distinct pixels, for the picture formats' tests and the viewer's.
#pragma once

#include <cstdint>

#include "formats/picture.h"

namespace formats_test {

// Every byte different, so a swapped row, pixel or channel shows.
inline formats::Picture Pattern(int32_t width, int32_t height) {
    formats::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.bgr.resize(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < picture.bgr.size(); ++i) picture.bgr[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return picture;
}

inline bool SamePicture(const formats::Picture& a, const formats::Picture& b) {
    return a.width == b.width && a.height == b.height && a.bgr == b.bgr;
}

}  // namespace formats_test
