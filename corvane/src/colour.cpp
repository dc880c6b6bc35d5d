#include "corvane/colour.h"

#include <cmath>

namespace corvane {
namespace {

uint8_t ScaledProduct(uint8_t a, uint8_t b) {
    // a * b / 255 rounded to nearest, without a division by 255.
    uint32_t product = uint32_t{a} * uint32_t{b} + 128;
    return static_cast<uint8_t>((product + (product >> 8)) >> 8);
}

uint8_t ToComponent(double fraction) { return static_cast<uint8_t>(std::lround(fraction * 255.0)); }

}  // namespace

Colour Colour::operator*(const Colour& other) const {
    return Colour(ScaledProduct(red, other.red), ScaledProduct(green, other.green), ScaledProduct(blue, other.blue));
}

Colour Colour::Hue(double degrees) {
    if (!std::isfinite(degrees)) return Colour(255, 0, 0);
    double h = std::fmod(degrees, 360.0);
    if (h < 0) h += 360.0;
    // Six sectors of 60 degrees; in each, one component is full, one empty and one ramps.
    double sector = h / 60.0;
    int index = static_cast<int>(sector) % 6;
    double ramp = sector - std::floor(sector);
    uint8_t up = ToComponent(ramp);
    uint8_t down = ToComponent(1.0 - ramp);
    switch (index) {
        case 0: return Colour(255, up, 0);
        case 1: return Colour(down, 255, 0);
        case 2: return Colour(0, 255, up);
        case 3: return Colour(0, down, 255);
        case 4: return Colour(up, 0, 255);
        default: return Colour(255, 0, down);
    }
}

}  // namespace corvane
