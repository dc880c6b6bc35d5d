// Per-format pixel arithmetic shared by the blitters: channel positions of the three back-buffer
// formats, and a row walker over a destination and a source view of the same size. The routines
// are templates on the format so the inner loops work on the native pixel type with constant
// shifts; a switch on the view's kind picks the instance once per blit.
#pragma once

#include <algorithm>
#include <cstdint>

#include "pixel_view.h"

namespace display {

template <PixelKind K>
struct FormatTraits;

template <>
struct FormatTraits<PixelKind::k565> {
    using Pixel = uint16_t;
    static constexpr int kShift[3] = {11, 5, 0};
    static constexpr int kBits[3] = {5, 6, 5};
};
template <>
struct FormatTraits<PixelKind::k555> {
    using Pixel = uint16_t;
    static constexpr int kShift[3] = {10, 5, 0};
    static constexpr int kBits[3] = {5, 5, 5};
};
template <>
struct FormatTraits<PixelKind::k8888> {
    using Pixel = uint32_t;
    static constexpr int kShift[3] = {16, 8, 0};
    static constexpr int kBits[3] = {8, 8, 8};
};

// Channel c (0 red, 1 green, 2 blue) of a native pixel, at its own width.
template <PixelKind K>
constexpr int32_t ChannelOf(uint32_t p, int c) {
    using T = FormatTraits<K>;
    return static_cast<int32_t>((p >> T::kShift[c]) & ((1u << T::kBits[c]) - 1));
}
template <PixelKind K>
constexpr int32_t ChannelMax(int c) {
    return (1 << FormatTraits<K>::kBits[c]) - 1;
}

// A pixel made from three channel values by a function (value, channel, maximum) -> value; the
// function keeps each result inside 0 .. maximum.
template <PixelKind K, typename F>
constexpr uint32_t MapChannels(F f) {
    using T = FormatTraits<K>;
    uint32_t result = 0;
    for (int c = 0; c < 3; ++c) {
        const int32_t v = f(c, ChannelMax<K>(c));
        result |= static_cast<uint32_t>(v) << T::kShift[c];
    }
    return result;
}

// The three channels of a pixel 21 bits apart in one 64-bit word, so that one multiplication
// scales all three without a channel reaching into the next (255 x 256 needs 16 bits).
inline constexpr int kLaneBits = 21;
template <PixelKind K>
constexpr uint64_t SpreadChannels(uint32_t p) {
    return static_cast<uint64_t>(ChannelOf<K>(p, 2)) | (static_cast<uint64_t>(ChannelOf<K>(p, 1)) << kLaneBits) |
           (static_cast<uint64_t>(ChannelOf<K>(p, 0)) << (2 * kLaneBits));
}

// d + ((s - d) x w >> 8) on each channel, w 0 .. 256: the one blend every translucent effect uses,
// with an arithmetic shift, so a darker source moves a channel down by the same rounding as a
// lighter one up. Since d x 256 is a multiple of 256 this equals (d (256 - w) + s w) >> 8, whose
// terms are never negative, so all three channels are done at once in lanes of one word.
template <PixelKind K>
constexpr uint32_t BlendPixel(uint32_t d, uint32_t s, int32_t w) {
    using T = FormatTraits<K>;
    const uint64_t v = SpreadChannels<K>(d) * static_cast<uint64_t>(256 - w) + SpreadChannels<K>(s) * static_cast<uint64_t>(w);
    const auto lane = [&](int c, int position) {
        return static_cast<uint32_t>((v >> (position * kLaneBits + 8)) & ((1u << T::kBits[c]) - 1)) << T::kShift[c];
    };
    return lane(0, 2) | lane(1, 1) | lane(2, 0);
}

// Halves every channel (the silhouette and shadow effects).
template <PixelKind K>
constexpr uint32_t HalvePixel(uint32_t d) {
    return MapChannels<K>([&](int c, int32_t) { return ChannelOf<K>(d, c) >> 1; });
}

// 8-bit channels of a native pixel, 16-bit channels shifted up (red (p >> 8) & 0xF8 and so on).
template <PixelKind K>
constexpr int32_t Channel8(uint32_t p, int c) {
    return ChannelOf<K>(p, c) << (8 - FormatTraits<K>::kBits[c]);
}

// Calls op(destination pixel reference, source pixel, column, row) for every pixel of two views of
// the same size (the destination's size rules).
template <PixelKind K, typename Op>
void WalkPixels(const PixelView& destination, const PixelView& source, Op op) {
    using Pixel = typename FormatTraits<K>::Pixel;
    const int32_t width = std::min(destination.width, source.width);
    const int32_t height = std::min(destination.height, source.height);
    for (int32_t row = 0; row < height; ++row) {
        Pixel* d = reinterpret_cast<Pixel*>(destination.base + static_cast<ptrdiff_t>(row) * destination.pitch);
        const Pixel* s = reinterpret_cast<const Pixel*>(source.base + static_cast<ptrdiff_t>(row) * source.pitch);
        for (int32_t col = 0; col < width; ++col) op(d[col], static_cast<uint32_t>(s[col]), col, row);
    }
}

// Runs body.template operator()<K>() for the view's format; nothing for a format that does not draw.
template <typename Body>
void ForFormat(PixelKind kind, Body&& body) {
    switch (kind) {
        case PixelKind::k565: body.template operator()<PixelKind::k565>(); break;
        case PixelKind::k555: body.template operator()<PixelKind::k555>(); break;
        case PixelKind::k8888: body.template operator()<PixelKind::k8888>(); break;
        case PixelKind::kOther: break;
    }
}

}  // namespace display
