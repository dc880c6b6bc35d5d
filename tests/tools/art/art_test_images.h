// Small pictures the art tests draw and compare.
#pragma once

#include <cstdint>
#include <string>

#include "art/pixels.h"

namespace art_test {

// A w x h RGBA picture: a coloured diagonal band on a transparent ground, with a half-transparent
// corner (alpha 127, must vanish) and an opaque black pixel (must stay visible). `seed` varies the
// colours and the band's position so that frames differ.
inline formats::RgbaImage DrawFrame(uint32_t width, uint32_t height, uint32_t seed) {
    formats::RgbaImage image;
    image.width = width;
    image.height = height;
    image.rgba.assign(size_t{width} * height * 4, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* at = &image.rgba[(size_t{y} * width + x) * 4];
            const int band = static_cast<int>(x) - static_cast<int>(y) - static_cast<int>(seed % 5);
            if (band >= -2 && band <= 2) {
                at[0] = static_cast<uint8_t>(40 * seed + 8 * x);
                at[1] = static_cast<uint8_t>(200 - 9 * y);
                at[2] = static_cast<uint8_t>(17 * (x + y) + seed);
                at[3] = 255;
            }
        }
    uint8_t* corner = &image.rgba[0];
    corner[0] = 255, corner[1] = 255, corner[2] = 255, corner[3] = 127;
    uint8_t* black = &image.rgba[(size_t{height - 1} * width + (width - 1)) * 4];
    black[0] = 0, black[1] = 0, black[2] = 0, black[3] = 255;
    return image;
}

}  // namespace art_test
