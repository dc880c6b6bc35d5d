// The effects that read the destination: silhouette, translucency, additive light, brightness
// blend, patterned dissolve and darkening.
#include "blit_pixels.h"
#include "blitters.h"

namespace display {
namespace {

constexpr int32_t kFullWeight = 256;

bool Drawable(const PixelView& destination, const PixelView& source) {
    return !destination.Empty() && !source.Empty() && destination.kind == source.kind;
}

}  // namespace

void DrawSilhouette(const PixelView& destination, const PixelView& source) {
    if (!Drawable(destination, source)) return;
    ForFormat(destination.kind, [&]<PixelKind K>() {
        using Pixel = typename FormatTraits<K>::Pixel;
        WalkPixels<K>(destination, source, [](Pixel& d, uint32_t s, int32_t, int32_t) {
            if (s != 0) d = static_cast<Pixel>(HalvePixel<K>(d));
        });
    });
}

void BlendTranslucent(const PixelView& destination, const PixelView& source, int32_t weight, bool keyed) {
    if (!Drawable(destination, source)) return;
    weight = std::clamp(weight, 0, kFullWeight);
    ForFormat(destination.kind, [&]<PixelKind K>() {
        using Pixel = typename FormatTraits<K>::Pixel;
        WalkPixels<K>(destination, source, [&](Pixel& d, uint32_t s, int32_t, int32_t) {
            if (keyed && s == 0) return;
            d = static_cast<Pixel>(BlendPixel<K>(d, s, weight));
        });
    });
}

void DrawAdditive(const PixelView& destination, const PixelView& source, bool textured) {
    if (!Drawable(destination, source)) return;
    // Without the lowest bit each channel sum fits beside its neighbours in one word; the result
    // per channel is the same as adding the halved-precision values and saturating.
    const int32_t dropLowBit = textured ? ~0 : ~1;
    ForFormat(destination.kind, [&]<PixelKind K>() {
        using Pixel = typename FormatTraits<K>::Pixel;
        WalkPixels<K>(destination, source, [&](Pixel& d, uint32_t s, int32_t, int32_t) {
            if (s == 0) return;
            d = static_cast<Pixel>(MapChannels<K>([&](int c, int32_t max) {
                const int32_t sum = (ChannelOf<K>(d, c) & dropLowBit) + (ChannelOf<K>(s, c) & dropLowBit);
                return sum > max ? max : sum;
            }));
        });
    });
}

void DrawBrightness(const PixelView& destination, const PixelView& source) {
    if (!Drawable(destination, source)) return;
    ForFormat(destination.kind, [&]<PixelKind K>() {
        using Pixel = typename FormatTraits<K>::Pixel;
        WalkPixels<K>(destination, source, [](Pixel& d, uint32_t s, int32_t, int32_t) {
            if (s == 0) return;
            int32_t w = 2 * (Channel8<K>(s, 0) + Channel8<K>(s, 1) + Channel8<K>(s, 2));
            if (w >= 255) w = kFullWeight;
            d = static_cast<Pixel>(BlendPixel<K>(d, s, w));
        });
    });
}

void DrawDissolve(const PixelView& destination, const PixelView& source, int32_t level, int32_t imageColumn,
                  int32_t imageRow) {
    if (!Drawable(destination, source)) return;
    ForFormat(destination.kind, [&]<PixelKind K>() {
        using Pixel = typename FormatTraits<K>::Pixel;
        WalkPixels<K>(destination, source, [&](Pixel& d, uint32_t s, int32_t col, int32_t row) {
            if (s == 0) return;
            const int32_t w = DissolveWeight(level, imageRow + row, imageColumn + col);
            d = static_cast<Pixel>(BlendPixel<K>(d, s, w));
        });
    });
}

void DrawDarkened(const PixelView& destination, const PixelView& source) {
    if (!Drawable(destination, source)) return;
    ForFormat(destination.kind, [&]<PixelKind K>() {
        using Pixel = typename FormatTraits<K>::Pixel;
        WalkPixels<K>(destination, source, [](Pixel& d, uint32_t s, int32_t, int32_t) {
            const int32_t b = Channel8<K>(s, 2);
            d = static_cast<Pixel>(MapChannels<K>([&](int c, int32_t) {
                const int32_t dc = ChannelOf<K>(d, c);
                return dc - ((dc * b) >> 8);
            }));
        });
    });
}

}  // namespace display
