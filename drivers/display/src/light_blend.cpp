// The software rasteriser of the light pass. Pixels are sampled at their centres and coordinates
// are kept in half pixels, so that every edge test and every interpolated colour is exact integer
// arithmetic: the same mesh gives the same pixels on every machine, and a colour that is linear
// over the mesh comes out exactly linear on the screen.
#include "light_blend.h"

#include <algorithm>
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
void DrawMesh(const PixelView& view, const std::vector<LightPoint>& positions, int64_t offsetX, int64_t offsetY,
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

}  // namespace

void DrawLightTriangles(const PixelView& view, const std::vector<LightPoint>& positions, int32_t offsetX,
                        int32_t offsetY, const std::vector<uint32_t>& colours, const std::vector<uint16_t>& indices,
                        LightBlend blend) {
    if (view.Empty()) return;
    const int64_t x = std::clamp<int64_t>(offsetX, -kFarthestOffset, kFarthestOffset);
    const int64_t y = std::clamp<int64_t>(offsetY, -kFarthestOffset, kFarthestOffset);
    ForFormat(view.kind, [&]<PixelKind K>() {
        switch (blend) {
            case LightBlend::kMultiply: DrawMesh<K, LightBlend::kMultiply>(view, positions, x, y, colours, indices); break;
            case LightBlend::kTranslucent:
                DrawMesh<K, LightBlend::kTranslucent>(view, positions, x, y, colours, indices);
                break;
            case LightBlend::kAdditive: DrawMesh<K, LightBlend::kAdditive>(view, positions, x, y, colours, indices); break;
        }
    });
}

}  // namespace display
