// The blitters as plain per-pixel loops: one pixel at a time, each channel taken apart and put
// back with the formulas of the effects. The vector routines of the driver must give exactly
// these pixels; the differential tests compare the two over random pictures.
#pragma once

#include <algorithm>
#include <cstdint>

#include "blit_pixels.h"
#include "pixel_view.h"

namespace display_reference {

using display::ChannelOf;
using display::FormatTraits;
using display::MapChannels;
using display::PixelKind;
using display::PixelView;

template <PixelKind K, typename Op>
void EachPixel(const PixelView& destination, const PixelView& source, Op op) {
    using Pixel = typename FormatTraits<K>::Pixel;
    // The loop covers the overlap of the two views, which is where the driver draws after
    // clipping.
    const int32_t width = std::min(destination.width, source.width);
    const int32_t height = std::min(destination.height, source.height);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t col = 0; col < width; ++col) {
            Pixel& d = reinterpret_cast<Pixel*>(destination.base + static_cast<ptrdiff_t>(row) * destination.pitch)[col];
            const uint32_t s = reinterpret_cast<const Pixel*>(source.base + static_cast<ptrdiff_t>(row) * source.pitch)[col];
            // Each source pixel is widened to 32 bits for op, and the result is cut back to the
            // format's pixel type on the store.
            d = static_cast<Pixel>(op(static_cast<uint32_t>(d), s));
        }
}

// Runs op.template operator()<K>() for the view's format.
template <typename Body>
void ForKind(PixelKind kind, Body&& body) {
    // kOther matches no body, so the reference leaves the destination as it was.
    switch (kind) {
        case PixelKind::k565: body.template operator()<PixelKind::k565>(); break;
        case PixelKind::k555: body.template operator()<PixelKind::k555>(); break;
        case PixelKind::k8888: body.template operator()<PixelKind::k8888>(); break;
        case PixelKind::kOther: break;
    }
}

template <PixelKind K>
uint32_t Blend(uint32_t d, uint32_t s, int32_t w) {
    return MapChannels<K>([&](int c, int32_t) {
        const int32_t dc = ChannelOf<K>(d, c), sc = ChannelOf<K>(s, c);
        // The difference is shifted arithmetically. For example, dc 10, sc 30, w 128 gives 20; dc
        // 30, sc 10, w 1 gives 29, because -20 >> 8 is -1. A weight of 256 yields sc and a weight
        // of 0 yields dc.
        return dc + (((sc - dc) * w) >> 8);
    });
}

template <PixelKind K>
int32_t Channel8(uint32_t p, int c) {
    // This scales a channel up to 8 bits: the 5-bit value 31 becomes 248, and an 8-bit channel is
    // returned as it is.
    return ChannelOf<K>(p, c) << (8 - FormatTraits<K>::kBits[c]);
}

inline void CopyOpaque(const PixelView& d, const PixelView& s) {
    ForKind(d.kind, [&]<PixelKind K>() { EachPixel<K>(d, s, [](uint32_t, uint32_t sp) { return sp; }); });
}

inline void CopyKeyed(const PixelView& d, const PixelView& s) {
    // Only a source pixel of exactly 0 is the key; a pixel with only stray bits set is copied.
    ForKind(d.kind, [&]<PixelKind K>() { EachPixel<K>(d, s, [](uint32_t dp, uint32_t sp) { return sp != 0 ? sp : dp; }); });
}

inline void Silhouette(const PixelView& d, const PixelView& s) {
    ForKind(d.kind, [&]<PixelKind K>() {
        EachPixel<K>(d, s, [](uint32_t dp, uint32_t sp) {
            if (sp == 0) return dp;
            // The source colour does not matter here; where the source is not the key, each
            // destination channel is halved, rounding down.
            return MapChannels<K>([&](int c, int32_t) { return ChannelOf<K>(dp, c) / 2; });
        });
    });
}

inline void Translucent(const PixelView& d, const PixelView& s, int32_t weight, bool keyed) {
    ForKind(d.kind, [&]<PixelKind K>() {
        EachPixel<K>(d, s, [&](uint32_t dp, uint32_t sp) { return keyed && sp == 0 ? dp : Blend<K>(dp, sp, weight); });
    });
}

inline void Tinted(const PixelView& d, const PixelView& s, uint32_t colour) {
    ForKind(d.kind, [&]<PixelKind K>() {
        EachPixel<K>(d, s, [&](uint32_t dp, uint32_t sp) {
            if (sp == 0) return dp;
            return MapChannels<K>([&](int c, int32_t) {
                const int32_t value = ChannelOf<K>(sp, c);
                // Channels 0, 1 and 2 take bytes 2, 1 and 0 of the colour.
                const int32_t colourChannel = static_cast<int32_t>((colour >> (16 - 8 * c)) & 0xFF);
                const int bits = FormatTraits<K>::kBits[c];
                if (bits == 8) {
                    const int32_t product = value * 2 * colourChannel;
                    // For 8-bit channels the tint is value × 2 × colour >> 8, so a colour byte of
                    // 0x80 leaves the value unchanged; products of 65025 and above give 254.
                    return product < 65025 ? product >> 8 : 254;
                }
                // For narrower channels the colour byte is cut to the channel's bits first. For
                // example, 5-bit value 16 with 0x80 gives 16 × 2 × 16 = 512, and 512 >> 5 = 16,
                // while the results are capped at 62 for 6 bits and 30 for 5 bits.
                const int32_t product = value * 2 * (colourChannel >> (8 - bits));
                if (bits == 6) return product >= 3970 ? 62 : product >> 6;
                return product > 960 ? 30 : product >> 5;
            });
        });
    });
}

inline void Additive(const PixelView& d, const PixelView& s, bool textured) {
    // The untextured form clears each channel's lowest bit before adding, so 5-bit 3 + 3 gives 4
    // rather than 6; either sum is capped at the channel's maximum.
    const int32_t keep = textured ? ~0 : ~1;
    ForKind(d.kind, [&]<PixelKind K>() {
        EachPixel<K>(d, s, [&](uint32_t dp, uint32_t sp) {
            if (sp == 0) return dp;
            return MapChannels<K>([&](int c, int32_t max) {
                return std::min(max, (ChannelOf<K>(dp, c) & keep) + (ChannelOf<K>(sp, c) & keep));
            });
        });
    });
}

inline void Brightness(const PixelView& d, const PixelView& s) {
    ForKind(d.kind, [&]<PixelKind K>() {
        EachPixel<K>(d, s, [](uint32_t dp, uint32_t sp) {
            if (sp == 0) return dp;
            // The weight is twice the sum of the source's 8-bit channels. For example, 40, 20 and
            // 10 give 140, and any sum from 255 up becomes 256, a full copy of the source.
            int32_t w = 2 * (Channel8<K>(sp, 0) + Channel8<K>(sp, 1) + Channel8<K>(sp, 2));
            if (w >= 255) w = 256;
            return Blend<K>(dp, sp, w);
        });
    });
}

inline void Inverted(const PixelView& d, const PixelView& s) {
    ForKind(d.kind, [&]<PixelKind K>() {
        EachPixel<K>(d, s, [](uint32_t dp, uint32_t sp) {
            if (sp == 0) return dp;
            // Inverted draws the source's complement and ignores the destination except where the
            // source is the key.
            return MapChannels<K>([&](int c, int32_t max) { return max - ChannelOf<K>(sp, c); });
        });
    });
}

inline void Darkened(const PixelView& d, const PixelView& s) {
    ForKind(d.kind, [&]<PixelKind K>() {
        EachPixel<K>(d, s, [](uint32_t dp, uint32_t sp) {
            // There is no key test, since a source whose channel 2 is 0 gives b = 0 and leaves the
            // destination as it is. With b = 128, a channel of 20 becomes 10.
            const int32_t b = Channel8<K>(sp, 2);
            return MapChannels<K>([&](int c, int32_t) {
                const int32_t dc = ChannelOf<K>(dp, c);
                return dc - ((dc * b) >> 8);
            });
        });
    });
}

inline uint32_t Average(const PixelView& image) {
    // The sums are 64-bit, so even large pictures of full 8-bit channels cannot overflow them.
    uint64_t sum[3] = {0, 0, 0}, count = 0;
    ForKind(image.kind, [&]<PixelKind K>() {
        for (int32_t row = 0; row < image.height; ++row)
            for (int32_t col = 0; col < image.width; ++col) {
                const uint32_t p = image.Get(col, row);
                // Key pixels are left out of both the sums and the count.
                if (p == 0) continue;
                for (int c = 0; c < 3; ++c) sum[c] += static_cast<uint64_t>(Channel8<K>(p, c));
                ++count;
            }
    });
    if (count == 0) return 0;
    // Each channel is the truncated mean of its 8-bit values, packed with channel 0 in bits 16–23.
    // For example, red values 248 and 240 give 244.
    return static_cast<uint32_t>(((sum[0] / count) << 16) | ((sum[1] / count) << 8) | (sum[2] / count));
}

}  // namespace display_reference
