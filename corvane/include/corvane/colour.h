// Colours as the interface passes them around: packed 0xRRGGBB.
#pragma once

#include <cstdint>

#include "corvane/api.h"

namespace corvane {

struct CORVANE_API Colour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    Colour() = default;
    // The top byte of a packed value is ignored.
    Colour(uint32_t packed)
        : red(static_cast<uint8_t>(packed >> 16)), green(static_cast<uint8_t>(packed >> 8)),
          blue(static_cast<uint8_t>(packed)) {}
    Colour(uint8_t r, uint8_t g, uint8_t b) : red(r), green(g), blue(b) {}

    uint32_t Packed() const { return (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue; }
    operator uint32_t() const { return Packed(); }

    // Component-wise product, each component scaled to 0..255 and rounded: white is the identity,
    // black gives black (a light tint multiplied onto a colour).
    Colour operator*(const Colour& other) const;
    bool operator==(const Colour& other) const = default;

    // The fully saturated, full-brightness colour of a hue in degrees: 0 red, 60 yellow, 120 green,
    // 180 cyan, 240 blue, 300 magenta. Any value is taken modulo 360 (negative ones too); a value
    // that is not a number gives red.
    static Colour Hue(double degrees);
};

}  // namespace corvane
