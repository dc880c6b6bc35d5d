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

// Vector routines are compiled twice, for AVX2 and for any x86-64, and the loader picks one once
// for the process (function multiversioning), so one build runs well on every machine. Other
// compilers and processors build the one generic version, which their own vector units serve.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define QUORIN_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
// Plain copies and the light mesh's long rows gain from 64-byte registers as well (measured); the
// other loops stay at AVX2, where wide registers can lower the clock for little gain.
#define QUORIN_WIDE_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define QUORIN_VECTOR_CLONES
#define QUORIN_WIDE_VECTOR_CLONES
#endif

// Every pixel of two views of the same size (the destination's size rules) replaced by
// op(destination pixel, source pixel). With an op free of branches (selects instead of early
// returns) the compiler turns each row into whole vectors of pixels.
template <PixelKind K, typename Op>
[[gnu::always_inline]] inline void MapRowsBody(const PixelView& destination, const PixelView& source, Op op) {
    using Pixel = typename FormatTraits<K>::Pixel;
    const int32_t width = std::min(destination.width, source.width);
    const int32_t height = std::min(destination.height, source.height);
    for (int32_t row = 0; row < height; ++row) {
        Pixel* d = reinterpret_cast<Pixel*>(destination.base + static_cast<ptrdiff_t>(row) * destination.pitch);
        const Pixel* s = reinterpret_cast<const Pixel*>(source.base + static_cast<ptrdiff_t>(row) * source.pitch);
        for (int32_t col = 0; col < width; ++col)
            d[col] = static_cast<Pixel>(op(static_cast<uint32_t>(d[col]), static_cast<uint32_t>(s[col])));
    }
}

template <PixelKind K, typename Op>
QUORIN_VECTOR_CLONES void MapRows(const PixelView& destination, const PixelView& source, Op op) {
    MapRowsBody<K>(destination, source, op);
}

// The same with an AVX-512 build as well, for the keyed ops whose selects and multiplies gain from
// the wider registers (measured: tint twice as fast, brightness and silhouette about a third); the
// plain copy and the unkeyed blends run slower there and keep MapRows.
template <PixelKind K, typename Op>
QUORIN_WIDE_VECTOR_CLONES void MapRowsWide(const PixelView& destination, const PixelView& source, Op op) {
    MapRowsBody<K>(destination, source, op);
}

// BlendPixel channel by channel, for the vector routines: the same sums (no lane of the one-word
// form ever carries into the next), in lanes a vector unit multiplies well.
// In the 16-bit formats every term stays below 64 x 256, so the sums are kept in 16-bit lanes,
// twice as many pixels to a vector as 32-bit lanes hold.
template <PixelKind K>
constexpr uint32_t BlendChannels(uint32_t d, uint32_t s, int32_t w) {
    using T = FormatTraits<K>;
    if constexpr (sizeof(typename T::Pixel) == 2) {
        const auto keep = static_cast<uint16_t>(256 - w), take = static_cast<uint16_t>(w);
        const auto d16 = static_cast<uint16_t>(d), s16 = static_cast<uint16_t>(s);
        uint16_t result = 0;
        for (int c = 0; c < 3; ++c) {
            const auto mask = static_cast<uint16_t>((1u << T::kBits[c]) - 1);
            const auto dc = static_cast<uint16_t>((d16 >> T::kShift[c]) & mask);
            const auto sc = static_cast<uint16_t>((s16 >> T::kShift[c]) & mask);
            const auto sum = static_cast<uint16_t>(static_cast<uint16_t>(dc * keep) + static_cast<uint16_t>(sc * take));
            result = static_cast<uint16_t>(result | ((sum >> 8) << T::kShift[c]));
        }
        return result;
    } else {
        return MapChannels<K>([&](int c, int32_t) {
            return (ChannelOf<K>(d, c) * (256 - w) + ChannelOf<K>(s, c) * w) >> 8;
        });
    }
}

// `drawn` where the source pixel is not transparent, else the destination as it was; compared at
// the pixel's own width, so a 16-bit select fills whole 16-bit lanes.
template <PixelKind K>
constexpr typename FormatTraits<K>::Pixel KeyedSelect(uint32_t s, uint32_t drawn, uint32_t d) {
    using Pixel = typename FormatTraits<K>::Pixel;
    return static_cast<Pixel>(s) != 0 ? static_cast<Pixel>(drawn) : static_cast<Pixel>(d);
}

// Each channel the sum of the two pixels' channels (each with `keep` applied) held at its
// maximum; in 16-bit lanes for the 16-bit formats.
template <PixelKind K>
constexpr uint32_t AddChannels(uint32_t d, uint32_t s, int32_t keep) {
    using T = FormatTraits<K>;
    if constexpr (sizeof(typename T::Pixel) == 2) {
        const auto d16 = static_cast<uint16_t>(d), s16 = static_cast<uint16_t>(s), keep16 = static_cast<uint16_t>(keep);
        uint16_t result = 0;
        for (int c = 0; c < 3; ++c) {
            const auto mask = static_cast<uint16_t>((1u << T::kBits[c]) - 1);
            const auto dc = static_cast<uint16_t>((d16 >> T::kShift[c]) & mask & keep16);
            const auto sc = static_cast<uint16_t>((s16 >> T::kShift[c]) & mask & keep16);
            const auto sum = std::min(static_cast<uint16_t>(dc + sc), mask);
            result = static_cast<uint16_t>(result | (sum << T::kShift[c]));
        }
        return result;
    } else {
        return MapChannels<K>([&](int c, int32_t max) {
            return std::min(max, (ChannelOf<K>(d, c) & keep) + (ChannelOf<K>(s, c) & keep));
        });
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
