// The software rasteriser of the light pass. Pixels are sampled at their centres and coordinates
// are kept in half pixels, so that every edge test and every interpolated colour is exact integer
// arithmetic: the same mesh gives the same pixels on every machine, and a colour that is linear
// over the mesh comes out exactly linear on the screen.
#include "light_blend.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "blit_pixels.h"

namespace display {
namespace {

constexpr int64_t kHalvesPerPixel = 2;
// A grid moved further than this lies entirely off any screen; the limit keeps the edge products
// (coordinates squared, times a colour channel) well inside 64 bits.
constexpr int64_t kFarthestOffset = int64_t{1} << 20;
constexpr int kChannels = 4;  // red, green, blue, alpha
constexpr int32_t kChannelMax8 = 255;
constexpr int32_t kFullWeight = 256;

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    // The light grid's edges and areas are powers of two: a shift, which rounds down.
    if ((b & (b - 1)) == 0) return a >> std::countr_zero(static_cast<uint64_t>(b));
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

int32_t ColourChannel(uint32_t colour, int c) {
    constexpr int kShift[kChannels] = {16, 8, 0, 24};
    return static_cast<int32_t>((colour >> kShift[c]) & 0xFF);
}

struct Vertex {
    int64_t x, y;  // half pixels
    int32_t channel[kChannels];
};

// w(X, Y) = dx (Y - ay) - dy (X - ax): the weight of the vertex opposite the edge, times twice the
// area. A pixel is inside when every weight reaches `minimum`: 0 on top and left edges, 1 on the
// others, so a pixel centre on an edge shared by two triangles is drawn by exactly one of them.
struct Edge {
    int64_t dx, dy, ax, ay, minimum;
};

Edge MakeEdge(const Vertex& a, const Vertex& b) {
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    const bool topOrLeft = (dy == 0 && dx > 0) || dy < 0;
    return {dx, dy, a.x, a.y, topOrLeft ? 0 : 1};
}

// An exact running value numerator / denominator as quotient and remainder, stepped without
// division: the colour of each pixel is the truly interpolated colour rounded down.
struct Interpolant {
    int64_t quotient, remainder, stepQuotient, stepRemainder;

    void Start(int64_t numerator, int64_t step, int64_t denominator) {
        quotient = FloorDiv(numerator, denominator);
        remainder = numerator - quotient * denominator;
        stepQuotient = FloorDiv(step, denominator);
        stepRemainder = step - stepQuotient * denominator;
    }
    void Step(int64_t denominator) {
        quotient += stepQuotient;
        remainder += stepRemainder;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++quotient;
        }
    }
    int32_t Value() const { return static_cast<int32_t>(std::clamp<int64_t>(quotient, 0, kChannelMax8)); }
};

template <PixelKind K, LightBlend B>
uint32_t BlendLight(uint32_t d, const int32_t colour[kChannels]) {
    using T = FormatTraits<K>;
    if constexpr (B == LightBlend::kMultiply) {
        return MapChannels<K>([&](int c, int32_t) { return ChannelOf<K>(d, c) * colour[c] / kChannelMax8; });
    } else if constexpr (B == LightBlend::kAdditive) {
        return MapChannels<K>([&](int c, int32_t maximum) {
            return std::min(maximum, ChannelOf<K>(d, c) + (colour[c] >> (8 - T::kBits[c])));
        });
    } else {
        const int32_t weight = colour[3] * kFullWeight / kChannelMax8;
        return BlendPixel<K>(d, PackNative({colour[0], colour[1], colour[2]}, K), weight);
    }
}

template <PixelKind K, LightBlend B>
void DrawTriangle(const PixelView& view, Vertex v0, Vertex v1, Vertex v2) {
    using Pixel = typename FormatTraits<K>::Pixel;
    // Only the translucent blend reads the alpha.
    constexpr int kUsedChannels = B == LightBlend::kTranslucent ? kChannels : 3;
    int64_t area = (v1.x - v0.x) * (v2.y - v0.y) - (v1.y - v0.y) * (v2.x - v0.x);
    if (area == 0) return;
    if (area < 0) {  // drawn either way round: the device culls nothing
        std::swap(v1, v2);
        area = -area;
    }
    const Vertex* vertices[3] = {&v0, &v1, &v2};
    // Edge i lies opposite vertex i.
    const Edge edges[3] = {MakeEdge(v1, v2), MakeEdge(v2, v0), MakeEdge(v0, v1)};

    const int64_t top = std::min({v0.y, v1.y, v2.y}), bottom = std::max({v0.y, v1.y, v2.y});
    const int64_t firstRow = std::max<int64_t>(0, CeilDiv(top - 1, kHalvesPerPixel));
    const int64_t lastRow = std::min<int64_t>(view.height - 1, FloorDiv(bottom - 1, kHalvesPerPixel));
    for (int64_t row = firstRow; row <= lastRow; ++row) {
        const int64_t sampleY = kHalvesPerPixel * row + 1;
        int64_t first = 0, last = view.width - 1;
        int64_t weightAtZero[3], weightStep[3];
        for (int i = 0; i < 3; ++i) {
            const Edge& e = edges[i];
            // Weight at column px: step x px + at-zero, the sample X being 2 px + 1.
            weightStep[i] = -kHalvesPerPixel * e.dy;
            weightAtZero[i] = e.dx * (sampleY - e.ay) - e.dy * (1 - e.ax);
            if (weightStep[i] > 0) {
                first = std::max(first, CeilDiv(e.minimum - weightAtZero[i], weightStep[i]));
            } else if (weightStep[i] < 0) {
                last = std::min(last, FloorDiv(weightAtZero[i] - e.minimum, -weightStep[i]));
            } else if (weightAtZero[i] < e.minimum) {
                last = -1;
            }
        }
        if (first > last) continue;
        Interpolant channels[kUsedChannels];
        for (int c = 0; c < kUsedChannels; ++c) {
            int64_t numerator = 0, step = 0;
            for (int i = 0; i < 3; ++i) {
                numerator += (weightStep[i] * first + weightAtZero[i]) * vertices[i]->channel[c];
                step += weightStep[i] * vertices[i]->channel[c];
            }
            channels[c].Start(numerator, step, area);
        }
        Pixel* pixels = reinterpret_cast<Pixel*>(view.base + static_cast<ptrdiff_t>(row) * view.pitch);
        for (int64_t col = first; col <= last; ++col) {
            int32_t colour[kChannels] = {};
            for (int c = 0; c < kUsedChannels; ++c) colour[c] = channels[c].Value();
            pixels[col] = static_cast<Pixel>(BlendLight<K, B>(pixels[col], colour));
            for (Interpolant& channel : channels) channel.Step(area);
        }
    }
}

template <PixelKind K, LightBlend B>
void DrawMeshPerPixel(const PixelView& view, const std::vector<LightPoint>& positions, int64_t offsetX, int64_t offsetY,
                      const std::vector<uint32_t>& colours, const std::vector<uint16_t>& indices) {
    const auto vertex = [&](uint16_t index) {
        const LightPoint& p = positions[index];
        Vertex v{kHalvesPerPixel * (p.x + offsetX), kHalvesPerPixel * (p.y + offsetY), {}};
        for (int c = 0; c < kChannels; ++c) v.channel[c] = ColourChannel(colours[index], c);
        return v;
    };
    const size_t count = std::min(positions.size(), colours.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= count || indices[i + 1] >= count || indices[i + 2] >= count) continue;
        DrawTriangle<K, B>(view, vertex(indices[i]), vertex(indices[i + 1]), vertex(indices[i + 2]));
    }
}

// ---- The fast walk ----
// The same pixels and the same colours as DrawTriangle, found with less work: each edge's column
// bound is stepped from row to row (one division per edge per triangle instead of per row), and
// where a triangle's doubled area is a power of two (every triangle of the light grid is) the
// colours of a row come from 32-bit lanes shifted by a constant, a whole vector of pixels at a
// time. Colours keep their exact numerators, so floor(numerator / area) is the arithmetic shift.

constexpr int kLayers = 3;  // multiply, translucent, additive, applied in that order

// x / 255 for 0 <= x <= 255 x 256 with adds and shifts only (checked for every such x below), so
// that a vector unit does it without a division sequence.
constexpr int32_t DivideBy255(int32_t x) { return (x + 1 + (x >> 8)) >> 8; }
constexpr bool DivideBy255Holds() {
    for (int32_t x = 0; x <= kChannelMax8 * kFullWeight; ++x)
        if (DivideBy255(x) != x / kChannelMax8) return false;
    return true;
}
static_assert(DivideBy255Holds());

// The blend of one light colour into a pixel, with every step in lanes a vector unit handles;
// each gives exactly BlendLight's result.
template <PixelKind K>
inline uint32_t MultiplyLanes(uint32_t d, const int32_t colour[kChannels]) {
    return MapChannels<K>([&](int c, int32_t) { return DivideBy255(ChannelOf<K>(d, c) * colour[c]); });
}
template <PixelKind K>
inline uint32_t TranslucentLanes(uint32_t d, const int32_t colour[kChannels]) {
    using T = FormatTraits<K>;
    const int32_t weight = DivideBy255(colour[3] * kFullWeight);
    // The colour reduced to the format's channel widths, as PackNative does.
    return MapChannels<K>([&](int c, int32_t) {
        return (ChannelOf<K>(d, c) * (kFullWeight - weight) + (colour[c] >> (8 - T::kBits[c])) * weight) >> 8;
    });
}
template <PixelKind K>
inline uint32_t AdditiveLanes(uint32_t d, const int32_t colour[kChannels]) {
    using T = FormatTraits<K>;
    return MapChannels<K>([&](int c, int32_t maximum) {
        return std::min(maximum, ChannelOf<K>(d, c) + (colour[c] >> (8 - T::kBits[c])));
    });
}

// One row of pixels under the layers that are on: the colour of layer l, channel c at pixel k is
// (start[l][c] + k step[l][c]) >> shift, which the caller has checked stays inside 32 bits for
// the row's pixels. The sums run in unsigned lanes, so the padding pixels past the row's end
// (shaded in a scratch block and thrown away) may wrap without harm.
struct RowColours {
    uint32_t start[kLayers][kChannels];
    uint32_t step[kLayers][kChannels];
};

template <PixelKind K, bool Multiply, bool Translucent, bool Additive>
[[gnu::always_inline]] inline void ShadeSpan(typename FormatTraits<K>::Pixel* pixels, int32_t count,
                                             uint32_t (&value)[kLayers][kChannels],
                                             const uint32_t (&step)[kLayers][kChannels], int shift) {
    using Pixel = typename FormatTraits<K>::Pixel;
    for (int32_t k = 0; k < count; ++k) {
        uint32_t d = pixels[k];
        int32_t colour[kChannels];
        const auto take = [&](int layer) {
            for (int c = 0; c < kChannels; ++c) {
                // The real pixels' colours are 0 .. 255 already; the mask only keeps the scratch
                // block's padding pixels inside that range too.
                colour[c] = (static_cast<int32_t>(value[layer][c]) >> shift) & kChannelMax8;
                value[layer][c] += step[layer][c];
            }
        };
        if constexpr (Multiply) {
            take(0);
            d = MultiplyLanes<K>(d, colour);
        }
        if constexpr (Translucent) {
            take(1);
            d = TranslucentLanes<K>(d, colour);
        }
        if constexpr (Additive) {
            take(2);
            d = AdditiveLanes<K>(d, colour);
        }
        pixels[k] = static_cast<Pixel>(d);
    }
}

// Whole blocks straight in the row; the last part block through a scratch block, so every pass
// of the loop is a full vector.
constexpr int32_t kShadeBlock = 16;
constexpr int kShadeBlock16 = 16;

// ---- 16-bit formats: 16 pixels to a vector ----
// Every channel and product of the three blends fits 16 bits there; only the colours' numerators
// need more: they run in 32-bit lanes, stepped by 16 columns from block to block, and each block's
// colours are the numerators shifted down by the area's power of two and narrowed to 16 bits.
// Lanes of a window that lie outside the span get colours past 255; their products wrap in the
// unsigned lanes and their results are thrown away.
// The light grid's triangles all have the doubled area 2^12 (in half pixels); the shift is built
// in so the vector unit shifts by a constant.
constexpr int kGridShift = 12;

// Sixteen 16-bit lanes (one AVX2 register; two SSE registers or plain code elsewhere). The
// routines passing them are always inlined, so no call ever passes a vector in registers and the
// compiler's note about the calling convention of such calls does not apply.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
using U16x16 = uint16_t __attribute__((vector_size(32)));
constexpr U16x16 kLanes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Calls f.template operator()<c>() for the channels 0, 1 and 2, so that each channel's shifts
// and masks are constants (a vector shifted by a variable amount would be taken apart lane by lane).
template <typename F>
[[gnu::always_inline]] inline void ForEachChannel(F&& f) {
    f.template operator()<0>();
    f.template operator()<1>();
    f.template operator()<2>();
}

template <PixelKind K, int C>
[[gnu::always_inline]] inline U16x16 ChannelLanes(U16x16 d) {
    using T = FormatTraits<K>;
    constexpr int kShift = T::kShift[C];
    constexpr uint16_t kMask = (1u << T::kBits[C]) - 1;
    return (d >> kShift) & kMask;
}

template <PixelKind K>
[[gnu::always_inline]] inline U16x16 Multiply16(U16x16 d, const U16x16* colour) {
    U16x16 result = {};
    ForEachChannel([&]<int C>() {
        constexpr int kShift = FormatTraits<K>::kShift[C];
        const U16x16 x = ChannelLanes<K, C>(d) * colour[C];  // <= 63 x 255
        result |= ((x + 1 + (x >> 8)) >> 8) << kShift;       // x / 255
    });
    return result;
}
template <PixelKind K>
[[gnu::always_inline]] inline U16x16 Translucent16(U16x16 d, const U16x16* colour) {
    // alpha x 256 / 255 rounded down is the alpha itself, and 256 for 255 (a true comparison is
    // all ones, so subtracting it adds 1).
    const U16x16 weight = colour[3] - reinterpret_cast<U16x16>(colour[3] == kChannelMax8);
    const U16x16 keep = kFullWeight - weight;
    U16x16 result = {};
    ForEachChannel([&]<int C>() {
        constexpr int kShift = FormatTraits<K>::kShift[C];
        constexpr int kNarrow = 8 - FormatTraits<K>::kBits[C];
        const U16x16 sum = ChannelLanes<K, C>(d) * keep + (colour[C] >> kNarrow) * weight;
        result |= (sum >> 8) << kShift;
    });
    return result;
}
template <PixelKind K>
[[gnu::always_inline]] inline U16x16 Additive16(U16x16 d, const U16x16* colour) {
    U16x16 result = {};
    ForEachChannel([&]<int C>() {
        constexpr int kShift = FormatTraits<K>::kShift[C];
        constexpr int kNarrow = 8 - FormatTraits<K>::kBits[C];
        constexpr uint16_t kMaximum = (1u << FormatTraits<K>::kBits[C]) - 1;
        const U16x16 sum = ChannelLanes<K, C>(d) + (colour[C] >> kNarrow);
        result |= (sum < kMaximum ? sum : kMaximum) << kShift;
    });
    return result;
}

// Per triangle, each layer's channel's change per column times the lane numbers, and per block of
// 16 columns. A block's colours are its numerators (in 32-bit lanes, stepped from block to block)
// shifted down by the area's power of two. The numerators may wrap around 32 bits on the way: they
// are exact modulo 2^32, and a real pixel's numerator lies in 0 .. 255 x 2^12, so its lane holds it
// exactly; the colour is then the low 16 bits of the shifted lane.
using U32x16 = uint32_t __attribute__((vector_size(64)));
constexpr U32x16 kLanes32 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

struct NarrowSteps {
    U32x16 lanes[kLayers][kChannels];
    uint32_t block[kLayers][kChannels];
};

[[gnu::always_inline]] inline void SplitSteps(const int64_t (&step)[kLayers][kChannels], NarrowSteps& steps) {
    for (int l = 0; l < kLayers; ++l)
        for (int c = 0; c < kChannels; ++c) {
            const auto perColumn = static_cast<uint32_t>(step[l][c]);
            steps.lanes[l][c] = kLanes32 * perColumn;
            steps.block[l][c] = perColumn * static_cast<uint32_t>(kShadeBlock16);
        }
}

// The numerators of the 16 pixels from column k0 of the row's span.
struct BlockNumerators {
    U32x16 lane[kLayers][kChannels];
};

template <bool Multiply, bool Translucent, bool Additive>
[[gnu::always_inline]] inline void NumeratorsAt(const RowColours& row, const NarrowSteps& steps, int32_t k0, BlockNumerators& n) {
    const auto layer = [&](int l, int channels) {
        for (int c = 0; c < channels; ++c)
            n.lane[l][c] = (row.start[l][c] + static_cast<uint32_t>(k0) * row.step[l][c]) + steps.lanes[l][c];
    };
    if constexpr (Multiply) layer(0, 3);
    if constexpr (Translucent) layer(1, kChannels);
    if constexpr (Additive) layer(2, 3);
}

template <bool Multiply, bool Translucent, bool Additive>
[[gnu::always_inline]] inline void NextBlock(const NarrowSteps& steps, BlockNumerators& n) {
    const auto layer = [&](int l, int channels) {
        for (int c = 0; c < channels; ++c) n.lane[l][c] += steps.block[l][c];
    };
    if constexpr (Multiply) layer(0, 3);
    if constexpr (Translucent) layer(1, kChannels);
    if constexpr (Additive) layer(2, 3);
}

template <PixelKind K, bool Multiply, bool Translucent, bool Additive>
[[gnu::always_inline]] inline U16x16 ShadeLanes16(U16x16 d, const BlockNumerators& n) {
    U16x16 colour[kChannels];
    const auto layer = [&](int l, int channels) {
        for (int c = 0; c < channels; ++c) colour[c] = __builtin_convertvector(n.lane[l][c] >> kGridShift, U16x16);
    };
    if constexpr (Multiply) {
        layer(0, 3);
        d = Multiply16<K>(d, colour);
    }
    if constexpr (Translucent) {
        layer(1, kChannels);
        d = Translucent16<K>(d, colour);
    }
    if constexpr (Additive) {
        layer(2, 3);
        d = Additive16<K>(d, colour);
    }
    return d;
}

[[gnu::always_inline]] inline U16x16 Load16(const uint16_t* at) {
    U16x16 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
[[gnu::always_inline]] inline void Store16(uint16_t* at, U16x16 v) { std::memcpy(at, &v, sizeof v); }

// The row's `count` pixels from column `first` of a view row `width` pixels wide (at least 16),
// in whole vectors only: a part block at the end is the last 16 pixels of the row's span, shaded
// from their values before this row was touched (a pixel's result depends only on its own value
// and column, so pixels shaded twice come out the same); a span shorter than 16 is shaded inside a
// window of 16 of the view row, its other lanes written back unchanged.
template <PixelKind K, bool Multiply, bool Translucent, bool Additive>
[[gnu::always_inline]] inline void ShadeRow16(uint16_t* line, int64_t first, int32_t count, int32_t width,
                                              const RowColours& row, const NarrowSteps& steps) {
    BlockNumerators n;
    if (count >= kShadeBlock16) {
        uint16_t* pixels = line + first;
        const int32_t lastBlock = count - kShadeBlock16;
        NumeratorsAt<Multiply, Translucent, Additive>(row, steps, lastBlock, n);
        const U16x16 tail = ShadeLanes16<K, Multiply, Translucent, Additive>(Load16(pixels + lastBlock), n);
        NumeratorsAt<Multiply, Translucent, Additive>(row, steps, 0, n);
        for (int32_t k0 = 0; k0 < lastBlock; k0 += kShadeBlock16) {
            Store16(pixels + k0, ShadeLanes16<K, Multiply, Translucent, Additive>(Load16(pixels + k0), n));
            NextBlock<Multiply, Translucent, Additive>(steps, n);
        }
        Store16(pixels + lastBlock, tail);
        return;
    }
    const int64_t window = std::min<int64_t>(first, width - kShadeBlock16);
    const auto k0 = static_cast<int32_t>(window - first);  // 0 or below
    const U16x16 before = Load16(line + window);
    NumeratorsAt<Multiply, Translucent, Additive>(row, steps, k0, n);
    const U16x16 shaded = ShadeLanes16<K, Multiply, Translucent, Additive>(before, n);
    // Lanes whose column k0 + j lies in 0 .. count - 1 belong to the span.
    const U16x16 k = kLanes + static_cast<uint16_t>(k0);
    const U16x16 inside = reinterpret_cast<U16x16>(k < static_cast<uint16_t>(count));  // wraps below 0 to large
    Store16(line + window, (shaded & inside) | (before & ~inside));
}

template <PixelKind K, bool Multiply, bool Translucent, bool Additive>
[[gnu::always_inline]] inline void ShadeRow(typename FormatTraits<K>::Pixel* pixels, int32_t count, const RowColours& row,
                                            int shift) {
    using Pixel = typename FormatTraits<K>::Pixel;
    uint32_t value[kLayers][kChannels], step[kLayers][kChannels];
    std::memcpy(value, row.start, sizeof value);
    std::memcpy(step, row.step, sizeof step);
    const int32_t whole = count - count % kShadeBlock;
    ShadeSpan<K, Multiply, Translucent, Additive>(pixels, whole, value, step, shift);
    const int32_t rest = count - whole;
    if (rest == 0) return;
    Pixel block[kShadeBlock] = {};
    std::memcpy(block, pixels + whole, static_cast<size_t>(rest) * sizeof(Pixel));
    ShadeSpan<K, Multiply, Translucent, Additive>(block, kShadeBlock, value, step, shift);
    std::memcpy(pixels + whole, block, static_cast<size_t>(rest) * sizeof(Pixel));
}

// The layers one walk draws: the colours of each (nullptr for a layer that is off).
struct LayerColours {
    const std::vector<uint32_t>* colours[kLayers] = {nullptr, nullptr, nullptr};
};

// One layer's row, one pixel at a time, exactly as DrawTriangle does it.
template <PixelKind K, LightBlend B>
void ShadeRowPerPixel(typename FormatTraits<K>::Pixel* pixels, int64_t first, int64_t last, const int64_t numerator[kChannels],
                      const int64_t step[kChannels], int64_t area) {
    using Pixel = typename FormatTraits<K>::Pixel;
    constexpr int kUsedChannels = B == LightBlend::kTranslucent ? kChannels : 3;
    Interpolant channels[kUsedChannels];
    for (int c = 0; c < kUsedChannels; ++c) channels[c].Start(numerator[c], step[c], area);
    for (int64_t col = first; col <= last; ++col) {
        int32_t colour[kChannels] = {};
        for (int c = 0; c < kUsedChannels; ++c) colour[c] = channels[c].Value();
        pixels[col] = static_cast<Pixel>(BlendLight<K, B>(pixels[col], colour));
        for (Interpolant& channel : channels) channel.Step(area);
    }
}

template <PixelKind K, bool Multiply, bool Translucent, bool Additive>
QUORIN_WIDE_VECTOR_CLONES void DrawTriangleLayers(const PixelView& view, const Vertex* const (&v)[3], const int32_t (&channel)[kLayers][3][kChannels]) {
    using Pixel = typename FormatTraits<K>::Pixel;
    constexpr bool kOn[kLayers] = {Multiply, Translucent, Additive};
    int64_t area = (v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) - (v[1]->y - v[0]->y) * (v[2]->x - v[0]->x);
    if (area == 0) return;
    int order[3] = {0, 1, 2};
    if (area < 0) {  // drawn either way round: the device culls nothing
        std::swap(order[1], order[2]);
        area = -area;
    }
    const Vertex& a = *v[order[0]];
    const Vertex& b = *v[order[1]];
    const Vertex& c = *v[order[2]];
    const Edge edges[3] = {MakeEdge(b, c), MakeEdge(c, a), MakeEdge(a, b)};
    const int64_t top = std::min({a.y, b.y, c.y}), bottom = std::max({a.y, b.y, c.y});
    const int64_t firstRow = std::max<int64_t>(0, CeilDiv(top - 1, kHalvesPerPixel));
    const int64_t lastRow = std::min<int64_t>(view.height - 1, FloorDiv(bottom - 1, kHalvesPerPixel));
    if (firstRow > lastRow) return;
    // Inside the triangle the three edge weights lie in 0 .. area and add up to it, so every
    // pixel's numerator lies in 0 .. 255 x area: with that inside 32 bits (and the area a power of
    // two) the lanes hold every pixel's colour exactly.
    const bool lanes = (area & (area - 1)) == 0 && area <= INT32_MAX / kChannelMax8;
    int shift = 0;
    while ((int64_t{1} << shift) < area) ++shift;

    // Per edge: the weight at column 0 of the current row and its change per row; the column
    // bound it sets, stepped as an exact quotient.
    int64_t weightStep[3], atZero[3], atZeroStep[3], boundDenominator[3];
    Interpolant bound[3] = {};
    for (int i = 0; i < 3; ++i) {
        const Edge& e = edges[i];
        weightStep[i] = -kHalvesPerPixel * e.dy;
        atZero[i] = e.dx * (kHalvesPerPixel * firstRow + 1 - e.ay) - e.dy * (1 - e.ax);
        atZeroStep[i] = kHalvesPerPixel * e.dx;
        boundDenominator[i] = weightStep[i] > 0 ? weightStep[i] : -weightStep[i];
        if (boundDenominator[i] != 0) bound[i].Start(atZero[i] - e.minimum, atZeroStep[i], boundDenominator[i]);
    }
    // Each layer's colour numerators: at column 0 of the current row, their change per row, and
    // their change per column.
    int64_t step[kLayers][kChannels] = {}, rowBase[kLayers][kChannels] = {}, rowStep[kLayers][kChannels] = {};
    for (int l = 0; l < kLayers; ++l) {
        if (!kOn[l]) continue;
        for (int ch = 0; ch < kChannels; ++ch)
            for (int i = 0; i < 3; ++i) {
                const int64_t value = channel[l][order[i]][ch];
                step[l][ch] += weightStep[i] * value;
                rowBase[l][ch] += atZero[i] * value;
                rowStep[l][ch] += atZeroStep[i] * value;
            }
    }

    NarrowSteps narrow{};
    if constexpr (sizeof(Pixel) == 2) {
        if (shift == kGridShift) SplitSteps(step, narrow);
    }

    for (int64_t row = firstRow; row <= lastRow; ++row) {
        int64_t first = 0, last = view.width - 1;
        for (int i = 0; i < 3; ++i) {
            if (weightStep[i] > 0) {
                // first >= ceil((minimum - weight) / step) = -floor((weight - minimum) / step)
                first = std::max(first, -bound[i].quotient);
            } else if (weightStep[i] < 0) {
                last = std::min(last, bound[i].quotient);
            } else if (atZero[i] < edges[i].minimum) {
                last = -1;
            }
        }
        if (first <= last) {
            Pixel* pixels = reinterpret_cast<Pixel*>(view.base + static_cast<ptrdiff_t>(row) * view.pitch);
            int64_t numerator[kLayers][kChannels] = {};
            RowColours colours{};
            for (int l = 0; l < kLayers; ++l) {
                if (!kOn[l]) continue;
                for (int ch = 0; ch < kChannels; ++ch) {
                    numerator[l][ch] = rowBase[l][ch] + step[l][ch] * first;
                    colours.start[l][ch] = static_cast<uint32_t>(numerator[l][ch]);
                    colours.step[l][ch] = static_cast<uint32_t>(step[l][ch]);
                }
            }
            if (lanes) {
                const auto count = static_cast<int32_t>(last - first + 1);
                if constexpr (sizeof(Pixel) == 2) {
                    if (shift == kGridShift && view.width >= kShadeBlock16) {
                        ShadeRow16<K, Multiply, Translucent, Additive>(pixels, first, count, view.width, colours, narrow);
                    } else {
                        ShadeRow<K, Multiply, Translucent, Additive>(pixels + first, count, colours, shift);
                    }
                } else {
                    ShadeRow<K, Multiply, Translucent, Additive>(pixels + first, count, colours, shift);
                }
            } else {
                if constexpr (Multiply)
                    ShadeRowPerPixel<K, LightBlend::kMultiply>(pixels, first, last, numerator[0], step[0], area);
                if constexpr (Translucent)
                    ShadeRowPerPixel<K, LightBlend::kTranslucent>(pixels, first, last, numerator[1], step[1], area);
                if constexpr (Additive)
                    ShadeRowPerPixel<K, LightBlend::kAdditive>(pixels, first, last, numerator[2], step[2], area);
            }
        }
        for (int i = 0; i < 3; ++i) {
            atZero[i] += atZeroStep[i];
            if (boundDenominator[i] != 0) bound[i].Step(boundDenominator[i]);
        }
        for (int l = 0; l < kLayers; ++l)
            for (int ch = 0; ch < kChannels; ++ch) rowBase[l][ch] += rowStep[l][ch];
    }
}

// The triangle with the layers On..., when they are among the mesh's Mesh... (others are never
// asked for, so they are not built).
template <PixelKind K, bool MeshMultiply, bool MeshTranslucent, bool MeshAdditive, bool Multiply, bool Translucent, bool Additive>
[[gnu::always_inline]] inline void DrawTriangleSubset(const PixelView& view, const Vertex* const (&v)[3],
                                                      const int32_t (&channel)[kLayers][3][kChannels]) {
    if constexpr ((MeshMultiply || !Multiply) && (MeshTranslucent || !Translucent) && (MeshAdditive || !Additive))
        DrawTriangleLayers<K, Multiply, Translucent, Additive>(view, v, channel);
}

// Whether a layer changes the pixels of a triangle. A layer whose three corners all leave a pixel
// as it is leaves every pixel between them so too (the colours in between are the same): the
// multiply with white, the translucent layer with alpha 0, the additive one with black. Such a layer
// is left out of the triangle. Every blend also clears the bits outside the three channels, which
// 5-5-5 and 8-8-8-8 pixels have; so there the multiply is always drawn, and the other two are left
// out only behind it.
template <PixelKind K, bool Multiply, bool Translucent, bool Additive>
[[gnu::always_inline]] inline int LayersThatChange(const LayerColours& layers, const uint16_t* corners) {
    const auto all = [&](int layer, uint32_t mask, uint32_t value) {
        const std::vector<uint32_t>& colours = *layers.colours[layer];
        return (colours[corners[0]] & mask) == value && (colours[corners[1]] & mask) == value &&
               (colours[corners[2]] & mask) == value;
    };
    constexpr bool kMayLeaveOut = K == PixelKind::k565 || Multiply;
    int on = 0;
    if constexpr (Multiply) on |= K == PixelKind::k565 && all(0, 0xFFFFFF, 0xFFFFFF) ? 0 : 1;
    if constexpr (Translucent) on |= kMayLeaveOut && all(1, 0xFF000000, 0) ? 0 : 2;
    if constexpr (Additive) on |= kMayLeaveOut && all(2, 0xFFFFFF, 0) ? 0 : 4;
    return on;
}

template <PixelKind K, bool Multiply, bool Translucent, bool Additive>
void DrawMeshLayers(const PixelView& view, const std::vector<LightPoint>& positions, int64_t offsetX, int64_t offsetY,
                    const LayerColours& layers, const std::vector<uint16_t>& indices) {
    size_t count = positions.size();
    for (const auto* colours : layers.colours)
        if (colours != nullptr) count = std::min(count, colours->size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= count || indices[i + 1] >= count || indices[i + 2] >= count) continue;
        Vertex corners[3];
        int32_t channel[kLayers][3][kChannels] = {};
        for (int j = 0; j < 3; ++j) {
            const uint16_t index = indices[i + static_cast<size_t>(j)];
            const LightPoint& p = positions[index];
            corners[j] = Vertex{kHalvesPerPixel * (p.x + offsetX), kHalvesPerPixel * (p.y + offsetY), {}};
            for (int l = 0; l < kLayers; ++l)
                if (layers.colours[l] != nullptr)
                    for (int ch = 0; ch < kChannels; ++ch) channel[l][j][ch] = ColourChannel((*layers.colours[l])[index], ch);
        }
        const Vertex* const v[3] = {&corners[0], &corners[1], &corners[2]};
        switch (LayersThatChange<K, Multiply, Translucent, Additive>(layers, &indices[i])) {
            case 0: break;
            case 1: DrawTriangleSubset<K, Multiply, Translucent, Additive, true, false, false>(view, v, channel); break;
            case 2: DrawTriangleSubset<K, Multiply, Translucent, Additive, false, true, false>(view, v, channel); break;
            case 3: DrawTriangleSubset<K, Multiply, Translucent, Additive, true, true, false>(view, v, channel); break;
            case 4: DrawTriangleSubset<K, Multiply, Translucent, Additive, false, false, true>(view, v, channel); break;
            case 5: DrawTriangleSubset<K, Multiply, Translucent, Additive, true, false, true>(view, v, channel); break;
            case 6: DrawTriangleSubset<K, Multiply, Translucent, Additive, false, true, true>(view, v, channel); break;
            default: DrawTriangleSubset<K, Multiply, Translucent, Additive, true, true, true>(view, v, channel); break;
        }
    }
}

int64_t ClampOffset(int32_t offset) { return std::clamp<int64_t>(offset, -kFarthestOffset, kFarthestOffset); }

}  // namespace

void DrawLightTriangles(const PixelView& view, const std::vector<LightPoint>& positions, int32_t offsetX,
                        int32_t offsetY, const std::vector<uint32_t>& colours, const std::vector<uint16_t>& indices,
                        LightBlend blend) {
    if (view.Empty()) return;
    const int64_t x = ClampOffset(offsetX), y = ClampOffset(offsetY);
    ForFormat(view.kind, [&]<PixelKind K>() {
        LayerColours layers;
        switch (blend) {
            case LightBlend::kMultiply:
                layers.colours[0] = &colours;
                DrawMeshLayers<K, true, false, false>(view, positions, x, y, layers, indices);
                break;
            case LightBlend::kTranslucent:
                layers.colours[1] = &colours;
                DrawMeshLayers<K, false, true, false>(view, positions, x, y, layers, indices);
                break;
            case LightBlend::kAdditive:
                layers.colours[2] = &colours;
                DrawMeshLayers<K, false, false, true>(view, positions, x, y, layers, indices);
                break;
        }
    });
}

void DrawLightLayers(const PixelView& view, const std::vector<LightPoint>& positions, int32_t offsetX, int32_t offsetY,
                     const std::vector<uint32_t>& base, const std::vector<uint32_t>* translucent,
                     const std::vector<uint32_t>* additive, const std::vector<uint16_t>& indices) {
    if (view.Empty()) return;
    // A layer whose colours fall short of the base's would leave out other triangles than the
    // base does; such a call is drawn layer by layer.
    const size_t nodes = std::min(positions.size(), base.size());
    const auto covers = [&](const std::vector<uint32_t>* colours) {
        return colours == nullptr || std::min(positions.size(), colours->size()) == nodes;
    };
    if (!covers(translucent) || !covers(additive)) {
        DrawLightTriangles(view, positions, offsetX, offsetY, base, indices, LightBlend::kMultiply);
        if (translucent != nullptr)
            DrawLightTriangles(view, positions, offsetX, offsetY, *translucent, indices, LightBlend::kTranslucent);
        if (additive != nullptr)
            DrawLightTriangles(view, positions, offsetX, offsetY, *additive, indices, LightBlend::kAdditive);
        return;
    }
    const int64_t x = ClampOffset(offsetX), y = ClampOffset(offsetY);
    LayerColours layers;
    layers.colours[0] = &base;
    layers.colours[1] = translucent;
    layers.colours[2] = additive;
    ForFormat(view.kind, [&]<PixelKind K>() {
        if (translucent != nullptr && additive != nullptr) {
            DrawMeshLayers<K, true, true, true>(view, positions, x, y, layers, indices);
        } else if (translucent != nullptr) {
            DrawMeshLayers<K, true, true, false>(view, positions, x, y, layers, indices);
        } else if (additive != nullptr) {
            DrawMeshLayers<K, true, false, true>(view, positions, x, y, layers, indices);
        } else {
            DrawMeshLayers<K, true, false, false>(view, positions, x, y, layers, indices);
        }
    });
}

void DrawLightTrianglesPerPixel(const PixelView& view, const std::vector<LightPoint>& positions, int32_t offsetX,
                                int32_t offsetY, const std::vector<uint32_t>& colours,
                                const std::vector<uint16_t>& indices, LightBlend blend) {
    if (view.Empty()) return;
    const int64_t x = ClampOffset(offsetX), y = ClampOffset(offsetY);
    ForFormat(view.kind, [&]<PixelKind K>() {
        switch (blend) {
            case LightBlend::kMultiply:
                DrawMeshPerPixel<K, LightBlend::kMultiply>(view, positions, x, y, colours, indices);
                break;
            case LightBlend::kTranslucent:
                DrawMeshPerPixel<K, LightBlend::kTranslucent>(view, positions, x, y, colours, indices);
                break;
            case LightBlend::kAdditive:
                DrawMeshPerPixel<K, LightBlend::kAdditive>(view, positions, x, y, colours, indices);
                break;
        }
    });
}

}  // namespace display
