// The back-buffer pixel formats the drawing routines know, and the conversions between them and
// the 5-6-5 pixels that sprites and pictures are stored in.
#pragma once

#include <cstdint>

namespace display {

enum class PixelKind : uint8_t {
    k555,     // 16 bits: red 0x7C00, green 0x03E0, blue 0x001F
    k565,     // 16 bits: red 0xF800, green 0x07E0, blue 0x001F
    k8888,    // 32 bits: red 0xFF0000, green 0x00FF00, blue 0x0000FF
    kOther,   // anything else: software drawing leaves it alone
};

// What the settings file records about the back buffer, and what drawing routines test.
struct PixelFormat {
    PixelKind kind;
    uint32_t bitCount;
    uint32_t redMask, greenMask, blueMask;
    uint32_t flags;  // 0x40: RGB, the only kind of surface this driver makes
};

inline constexpr uint32_t kPixelFormatFlagRgb = 0x40;

constexpr PixelFormat FormatOf(PixelKind kind) {
    switch (kind) {
        case PixelKind::k555: return {kind, 16, 0x7C00, 0x03E0, 0x001F, kPixelFormatFlagRgb};
        case PixelKind::k565: return {kind, 16, 0xF800, 0x07E0, 0x001F, kPixelFormatFlagRgb};
        case PixelKind::k8888: return {kind, 32, 0xFF0000, 0x00FF00, 0x0000FF, kPixelFormatFlagRgb};
        case PixelKind::kOther: break;
    }
    return {PixelKind::kOther, 0, 0, 0, 0, 0};
}

constexpr uint32_t BytesPerPixel(PixelKind kind) { return kind == PixelKind::k8888 ? 4 : 2; }

// A format of 14 bits or fewer draws nothing; the three known ones draw.
constexpr bool IsDrawable(PixelKind kind) { return kind != PixelKind::kOther; }

// A client colour 0x00RRGGBB in the back buffer's format; 0 for an unknown format.
constexpr uint32_t ColourToNative(uint32_t colour, PixelKind kind) {
    switch (kind) {
        case PixelKind::k555: return ((colour >> 9) & 0x7C00) | ((colour >> 6) & 0x03E0) | ((colour >> 3) & 0x001F);
        case PixelKind::k565: return ((colour >> 8) & 0xF800) | ((colour >> 5) & 0x07E0) | ((colour >> 3) & 0x001F);
        case PixelKind::k8888: return colour & 0xFFFFFF;
        case PixelKind::kOther: break;
    }
    return 0;
}

// Stored 5-6-5 pixel -> 5-5-5 (green loses its lowest bit).
constexpr uint16_t Pixel565To555(uint16_t p) { return static_cast<uint16_t>(((p >> 1) & 0x7FE0) | (p & 0x1F)); }

// Stored 5-6-5 pixel -> 32-bit: the channels are shifted up without repeating their high bits, so
// pure white comes out as 0xF8FCF8, as the game's art has always looked.
constexpr uint32_t Pixel565To8888(uint16_t p) {
    return (static_cast<uint32_t>(p >> 11) << 19) | (static_cast<uint32_t>((p >> 5) & 0x3F) << 10) |
           (static_cast<uint32_t>(p & 0x1F) << 3);
}

// 8-bit channels of a native pixel (16-bit formats expanded by shifting, as above).
struct Channels {
    int32_t red, green, blue;
};

constexpr Channels ExpandNative(uint32_t p, PixelKind kind) {
    switch (kind) {
        case PixelKind::k555:
            return {static_cast<int32_t>((p >> 10) & 0x1F) << 3, static_cast<int32_t>((p >> 5) & 0x1F) << 3,
                    static_cast<int32_t>(p & 0x1F) << 3};
        case PixelKind::k565:
            return {static_cast<int32_t>((p >> 11) & 0x1F) << 3, static_cast<int32_t>((p >> 5) & 0x3F) << 2,
                    static_cast<int32_t>(p & 0x1F) << 3};
        case PixelKind::k8888:
            return {static_cast<int32_t>((p >> 16) & 0xFF), static_cast<int32_t>((p >> 8) & 0xFF),
                    static_cast<int32_t>(p & 0xFF)};
        case PixelKind::kOther: break;
    }
    return {0, 0, 0};
}

// 8-bit channels (0-255 each) packed into the native format.
constexpr uint32_t PackNative(Channels c, PixelKind kind) {
    const uint32_t r = static_cast<uint32_t>(c.red), g = static_cast<uint32_t>(c.green),
                   b = static_cast<uint32_t>(c.blue);
    switch (kind) {
        case PixelKind::k555: return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        case PixelKind::k565: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        case PixelKind::k8888: return (r << 16) | (g << 8) | b;
        case PixelKind::kOther: break;
    }
    return 0;
}

// A stored 5-6-5 pixel in a native format.
constexpr uint32_t StoredToNative(uint16_t p, PixelKind kind) {
    switch (kind) {
        case PixelKind::k555: return Pixel565To555(p);
        case PixelKind::k565: return p;
        case PixelKind::k8888: return Pixel565To8888(p);
        case PixelKind::kOther: break;
    }
    return 0;
}

}  // namespace display
