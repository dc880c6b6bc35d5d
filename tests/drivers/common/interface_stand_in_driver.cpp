// A display driver reduced to a few entries whose results show whether every argument arrived in
// its place: integers mixed with floats (which travel in other registers on x86-64), a
// pointer-wide parameter, and a record returned by value.
#include <cmath>
#include <cstdint>

#include "drivers/display_driver.h"
#include "platform/exports.h"

namespace {

int32_t GetDriverType() { return drivers::kKindDisplay; }

const char* GetDriverName() { return "Interface Stand-In"; }

// Weights 1..10 make any swapped or dropped argument change the result.
int32_t Blit(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
             int32_t group, int32_t number, int32_t type, int32_t parameter) {
    return x * 1 + y * 2 + width * 3 + height * 4 + sourceX * 5 + sourceY * 6 + group * 7 + number * 8 +
           type * 9 + parameter * 10;
}

int32_t Particle(float x, float y, uint32_t colour, float halfSize, int32_t texture, int32_t sixth,
                 int32_t seventh, int32_t eighth) {
    return static_cast<int32_t>(std::lround(x)) * 1 + static_cast<int32_t>(std::lround(y)) * 2 +
           static_cast<int32_t>(colour) * 3 + static_cast<int32_t>(std::lround(halfSize)) * 4 + texture * 5 +
           sixth * 6 + seventh * 7 + eighth * 8;
}

// Width: the number of UTF-16 units; height: the charset.
drivers::TextSize QueryTextSize(const char16_t* text, int32_t charset) {
    int32_t units = 0;
    while (text != nullptr && text[units] != 0) ++units;
    return drivers::TextSize{units, charset};
}

// Type 2 reads the matrix the parameter points to; type 1 takes the parameter as a colour.
int32_t DrawSprite(int32_t x, int32_t y, int32_t first, int32_t second, const char* name, int32_t frame,
                   int32_t drawType, intptr_t parameter, int32_t sink) {
    int32_t fromParameter = 0;
    if (drawType == drivers::kSpriteMatrix && parameter != 0)
        fromParameter = reinterpret_cast<const drivers::ColourMatrix*>(parameter)->destination[2][3];
    else if (drawType == drivers::kSpriteTinted)
        fromParameter = static_cast<int32_t>(parameter);
    int32_t nameLength = 0;
    while (name != nullptr && name[nameLength] != 0) ++nameLength;
    return x * 1 + y * 2 + first * 3 + second * 4 + nameLength * 5 + frame * 6 + drawType * 7 +
           fromParameter * 8 + sink * 9;
}

// Each entry is defined with the header's type, so a signature change there breaks this file.
constexpr drivers::InfxGetDriverTypeFn kTypeEntry = &GetDriverType;
constexpr drivers::InfxGetDriverNameFn kNameEntry = &GetDriverName;
constexpr drivers::BlitFn kBlitEntry = &Blit;
constexpr drivers::LbParticleFn kParticleEntry = &Particle;
constexpr drivers::FeQueryTextSizeUFn kTextSizeEntry = &QueryTextSize;
constexpr drivers::DrawPC2Fn kDrawEntry = &DrawSprite;

}  // namespace

QUORIN_EXPORT_TABLE({drivers::kInfxGetDriverType.name, reinterpret_cast<void*>(kTypeEntry)},
                    {drivers::kInfxGetDriverName.name, reinterpret_cast<void*>(kNameEntry)},
                    {drivers::kBlit.name, reinterpret_cast<void*>(kBlitEntry)},
                    {drivers::kLbParticle.name, reinterpret_cast<void*>(kParticleEntry)},
                    {drivers::kFeQueryTextSizeU.name, reinterpret_cast<void*>(kTextSizeEntry)},
                    {drivers::kDrawPC2.name, reinterpret_cast<void*>(kDrawEntry)})
