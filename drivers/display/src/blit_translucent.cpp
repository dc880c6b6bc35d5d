// The effects that read the destination: silhouette, translucency, additive light, brightness
// blend, patterned dissolve and darkening.
#include "blit_pixels.h"
#include "blitters.h"

namespace display {
namespace {

// Full weight: BlendChannels with 256 gives (d x 0 + s x 256) >> 8 = s, so the source replaces the
// destination exactly.
constexpr int32_t kFullWeight = 256;

// Every routine here checks this first, so a per-format instance never runs on an empty view or
// reads one format's pixels as another's type.
bool Drawable(const PixelView& destination, const PixelView& source) {
    return !destination.Empty() && !source.Empty() && destination.kind == source.kind;
}

// 2 x (R + G + B) of the source's 8-bit channels, 256 from 255 on; in 16-bit lanes for the
// 16-bit formats (at most 2 x 3 x 252).
template <PixelKind K>
int32_t BrightnessWeight(uint32_t s) {
    using T = FormatTraits<K>;
    // In the 16-bit formats an 8-bit channel is at most 63 << 2 = 252, so the doubled sum (at most
    // 2 x 748) fits in 16 bits. Example: 8-bit channels (16, 16, 16) give 2 x 48 = 96, and the
    // destination keeps 160/256.
    if constexpr (sizeof(typename T::Pixel) == 2) {
        const auto s16 = static_cast<uint16_t>(s);
        uint16_t sum = 0;
        for (int c = 0; c < 3; ++c) {
            const auto mask = static_cast<uint16_t>((1u << T::kBits[c]) - 1);
            sum = static_cast<uint16_t>(sum + (((s16 >> T::kShift[c]) & mask) << (8 - T::kBits[c])));
        }
        const auto doubled = static_cast<uint16_t>(2 * sum);
        // A doubled sum of 255 or more becomes 256, so the source is taken whole; 254 stays 254.
        return doubled >= 255 ? kFullWeight : doubled;
    } else {
        const int32_t sum = 2 * (Channel8<K>(s, 0) + Channel8<K>(s, 1) + Channel8<K>(s, 2));
        return sum >= 255 ? kFullWeight : sum;
    }
}

}  // namespace

// Only the source's shape matters: where it is non-zero the destination is halved, and its own
// colours are never written.
void DrawSilhouette(const PixelView& destination, const PixelView& source) {
    if (!Drawable(destination, source)) return;
    ForFormat(destination.kind, [&]<PixelKind K>() {
        MapRowsWide<K>(destination, source, [](uint32_t d, uint32_t s) { return KeyedSelect<K>(s, HalvePixel<K>(d), d); });
    });
}

void BlendTranslucent(const PixelView& destination, const PixelView& source, int32_t weight, bool keyed) {
    if (!Drawable(destination, source)) return;
    // The clamp keeps 256 - weight from going negative and keeps each 16-bit lane sum in
    // BlendChannels below 64 x 256.
    weight = std::clamp(weight, 0, kFullWeight);
    ForFormat(destination.kind, [&]<PixelKind K>() {
        // Unkeyed also blends source pixels of 0, which pulls the destination toward black.
        // Example: weight 128, destination channel 20 becomes (20 x 128) >> 8 = 10.
        if (keyed) {
            MapRowsWide<K>(destination, source,
                           [weight](uint32_t d, uint32_t s) { return KeyedSelect<K>(s, BlendChannels<K>(d, s, weight), d); });
        } else {
            MapRows<K>(destination, source, [weight](uint32_t d, uint32_t s) { return BlendChannels<K>(d, s, weight); });
        }
    });
}

void DrawAdditive(const PixelView& destination, const PixelView& source, bool textured) {
    if (!Drawable(destination, source)) return;
    // Without the lowest bit each channel sum fits beside its neighbours in one word; the result
    // per channel is the same as adding the halved-precision values and saturating.
    const int32_t dropLowBit = textured ? ~0 : ~1;
    ForFormat(destination.kind, [&]<PixelKind K>() {
        MapRowsWide<K>(destination, source, [dropLowBit](uint32_t d, uint32_t s) {
            return KeyedSelect<K>(s, AddChannels<K>(d, s, dropLowBit), d);
        });
    });
}

void DrawBrightness(const PixelView& destination, const PixelView& source) {
    if (!Drawable(destination, source)) return;
    ForFormat(destination.kind, [&]<PixelKind K>() {
        MapRowsWide<K>(destination, source, [](uint32_t d, uint32_t s) {
            // The weight comes from each source pixel itself, so bright pixels replace and dim
            // ones only tint.
            const int32_t w = BrightnessWeight<K>(s);
            return KeyedSelect<K>(s, BlendChannels<K>(d, s, w), d);
        });
    });
}

void DrawDissolve(const PixelView& destination, const PixelView& source, int32_t level, int32_t imageColumn,
                  int32_t imageRow) {
    if (!Drawable(destination, source)) return;
    ForFormat(destination.kind, [&]<PixelKind K>() {
        using Pixel = typename FormatTraits<K>::Pixel;
        // WalkPixels is used instead of MapRows because the weight depends on the pixel's
        // position. Example: image row 17 at view row 0 reads pattern row 17 & 15 = 1.
        WalkPixels<K>(destination, source, [&](Pixel& d, uint32_t s, int32_t col, int32_t row) {
            // A source of 0 is the key: the destination stays untouched.
            if (s == 0) return;
            // Arguments go row before column, in the order DissolveWeight takes them.
            const int32_t w = DissolveWeight(level, imageRow + row, imageColumn + col);
            d = static_cast<Pixel>(BlendPixel<K>(d, s, w));
        });
    });
}

void DrawDarkened(const PixelView& destination, const PixelView& source) {
    if (!Drawable(destination, source)) return;
    ForFormat(destination.kind, [&]<PixelKind K>() {
        MapRows<K>(destination, source, [](uint32_t d, uint32_t s) {
            // Each channel becomes dc x (256 - b) / 256, rounded toward dc. Example: b 128 and dc
            // 20 give 20 - 10 = 10; b 0 leaves it; even b 255 leaves a channel of 31 at 1.
            const int32_t b = Channel8<K>(s, 2);
            return MapChannels<K>([&](int c, int32_t) {
                const int32_t dc = ChannelOf<K>(d, c);
                return dc - ((dc * b) >> 8);
            });
        });
    });
}

}  // namespace display
