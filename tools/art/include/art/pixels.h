// Pictures in memory and the one rule by which full-colour artwork becomes 5-6-5 pixels.
//
// The transparency rule for artwork coming in (PNG): a pixel whose alpha is below 128 is
// transparent; every other pixel is drawn. The display stores transparency as the pixel value 0,
// so an opaque pixel that would come out as 0 (black and near-black) is nudged to 0x0020, the
// darkest value that is still drawn (the lowest green step), instead of silently vanishing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/rgba_image.h"

namespace art {

using Pixel16 = uint16_t;

constexpr uint8_t kOpaqueAlphaThreshold = 128;
constexpr Pixel16 kTransparentPixel = 0;
constexpr Pixel16 kDarkestVisiblePixel = 0x0020;

using formats::RgbaImage;
using formats::SizeIsUsable;

// 5-6-5 pixels, rows from the top, no padding; 0 is transparent.
struct PixelImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Pixel16> pixels;  // width x height values
};

// Colour channels keep their top bits (5, 6, 5), as the driver's own conversions do.
Pixel16 PackPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
// Back to 8 bits per channel with the top bits repeated into the low ones, so white stays 255 and
// packing the result again gives the same pixel. Pixel 0 comes out fully transparent.
void UnpackPixel(Pixel16 pixel, uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* alpha);

PixelImage ToPixels(const RgbaImage& image);
RgbaImage ToRgba(const PixelImage& image);

}  // namespace art
