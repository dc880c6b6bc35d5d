// 8-bit RGBA <-> 5-6-5, with the transparency rule described in pixels.h.
#include "art/pixels.h"

namespace art {

Pixel16 PackPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    // There is no partial transparency: any alpha below kOpaqueAlphaThreshold gives
    // kTransparentPixel whatever the colour, and any other alpha gives an opaque pixel.
    if (alpha < kOpaqueAlphaThreshold) return kTransparentPixel;
    // Keeps the top 5, 6 and 5 bits of red, green and blue in bits 15-11, 10-5 and 4-0, so (255,
    // 128, 0) packs to 0xF800 | 0x0400 = 0xFC00.
    const auto pixel = static_cast<Pixel16>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
    // An opaque colour that happens to pack to the transparent value is moved to
    // kDarkestVisiblePixel so it stays visible.
    return pixel != kTransparentPixel ? pixel : kDarkestVisiblePixel;
}

void UnpackPixel(Pixel16 pixel, uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* alpha) {
    // Each channel is widened by repeating its top bits in the low ones, so full scale maps back
    // to 255 (red 31 gives 248 | 7) and 0 stays 0.
    const unsigned r = pixel >> 11, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
    *red = static_cast<uint8_t>((r << 3) | (r >> 2));
    *green = static_cast<uint8_t>((g << 2) | (g >> 4));
    *blue = static_cast<uint8_t>((b << 3) | (b >> 2));
    *alpha = pixel == kTransparentPixel ? 0 : 255;
    // The transparent value unpacks to all-zero RGBA rather than to the colour its bits would
    // spell.
    if (pixel == kTransparentPixel) *red = *green = *blue = 0;
}

PixelImage ToPixels(const RgbaImage& image) {
    PixelImage result;
    result.width = image.width;
    result.height = image.height;
    result.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < result.pixels.size(); ++i) {
        const uint8_t* at = &image.rgba[i * 4];
        result.pixels[i] = PackPixel(at[0], at[1], at[2], at[3]);
    }
    return result;
}

RgbaImage ToRgba(const PixelImage& image) {
    RgbaImage result;
    result.width = image.width;
    result.height = image.height;
    result.rgba.resize(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        uint8_t* at = &result.rgba[i * 4];
        UnpackPixel(image.pixels[i], &at[0], &at[1], &at[2], &at[3]);
    }
    return result;
}

}  // namespace art
