// Effects that recolour or move the image's pixels: tinting, the sheared shadow, the rippled copy,
// the average colour and the screen wave.
#include <cmath>
#include <cstring>

#include "blit_pixels.h"
#include "blitters.h"

namespace display {
namespace {

// The view's map area: the wave shifts this many rows of at most this many columns.
constexpr int32_t kWaveRows = 346;
constexpr int32_t kWaveColumns = 640;
constexpr float kWavePhaseStep = 0.02f;
// The ripple reads its vertical offset at a quarter of the wave's reach.
constexpr int32_t kRippleVerticalDivisor = 4;
constexpr int32_t kShadowStraightDown = 128;

// Tint of one channel: the factor is twice the channel's top bits, so 0x80 means 1.0; the
// largest results stay one step below full (30, 62 and 254), as the game has always drawn them.
constexpr int32_t kTint5Limit = 960, kTint5Ceiling = 30;
constexpr int32_t kTint6Limit = 3970, kTint6Ceiling = 62;
constexpr int32_t kTint8Limit = 65025, kTint8Ceiling = 254;

// Each limit is where the shifted product first reaches its ceiling (960 >> 5 = 30, 3970 >> 6 = 62,
// 65025 >> 8 = 254), so the capped channel is a plain minimum, which vector units do in one step.
static_assert(kTint5Limit >> 5 == kTint5Ceiling && (kTint5Limit + 1) >> 5 == kTint5Ceiling);
static_assert((kTint6Limit - 1) >> 6 == kTint6Ceiling && kTint6Limit >> 6 == kTint6Ceiling);
static_assert((kTint8Limit - 1) >> 8 == kTint8Ceiling && kTint8Limit >> 8 == kTint8Ceiling);

// The factor of each channel (twice the colour's top bits of that channel's width).
template <PixelKind K>
struct TintFactors {
    int32_t factor[3];
    explicit TintFactors(uint32_t colour) {
        for (int c = 0; c < 3; ++c) {
            const int32_t colourChannel = static_cast<int32_t>((colour >> (16 - 8 * c)) & 0xFF);
            factor[c] = 2 * (colourChannel >> (8 - FormatTraits<K>::kBits[c]));
        }
    }
};

template <PixelKind K>
constexpr int32_t TintCeiling(int c) {
    const int bits = FormatTraits<K>::kBits[c];
    return bits == 8 ? kTint8Ceiling : bits == 6 ? kTint6Ceiling : kTint5Ceiling;
}

// In the 16-bit formats the products stay below 64 x 128, so they are kept in 16-bit lanes.
template <PixelKind K>
uint32_t TintPixel(uint32_t s, const TintFactors<K>& f) {
    using T = FormatTraits<K>;
    if constexpr (sizeof(typename T::Pixel) == 2) {
        const auto s16 = static_cast<uint16_t>(s);
        uint16_t result = 0;
        for (int c = 0; c < 3; ++c) {
            const auto mask = static_cast<uint16_t>((1u << T::kBits[c]) - 1);
            const auto product = static_cast<uint16_t>(((s16 >> T::kShift[c]) & mask) * static_cast<uint16_t>(f.factor[c]));
            const auto tinted = std::min(static_cast<uint16_t>(product >> T::kBits[c]), static_cast<uint16_t>(TintCeiling<K>(c)));
            result = static_cast<uint16_t>(result | (tinted << T::kShift[c]));
        }
        return result;
    } else {
        return MapChannels<K>([&](int c, int32_t) {
            return std::min((ChannelOf<K>(s, c) * f.factor[c]) >> T::kBits[c], TintCeiling<K>(c));
        });
    }
}

// Channel sums of the non-zero pixels of some rows, in 32-bit lanes: a block of rows is summed
// only while 255 x its pixels cannot overflow them.
struct ColourSums {
    uint64_t sum[3] = {0, 0, 0}, count = 0;
};
constexpr int64_t kSumBlockPixels = int64_t{1} << 23;

template <PixelKind K>
QUORIN_VECTOR_CLONES void SumBlock(const PixelView& image, int32_t firstRow, int32_t rows, int32_t firstColumn,
                                   int32_t columns, ColourSums& sums) {
    using Pixel = typename FormatTraits<K>::Pixel;
    uint32_t r = 0, g = 0, b = 0, n = 0;
    for (int32_t row = firstRow; row < firstRow + rows; ++row) {
        const Pixel* p = reinterpret_cast<const Pixel*>(image.base + static_cast<ptrdiff_t>(row) * image.pitch);
        for (int32_t col = firstColumn; col < firstColumn + columns; ++col) {
            const uint32_t v = p[col];
            const uint32_t used = v != 0 ? 1u : 0u;
            r += used * static_cast<uint32_t>(Channel8<K>(v, 0));
            g += used * static_cast<uint32_t>(Channel8<K>(v, 1));
            b += used * static_cast<uint32_t>(Channel8<K>(v, 2));
            n += used;
        }
    }
    sums.sum[0] += r;
    sums.sum[1] += g;
    sums.sum[2] += b;
    sums.count += n;
}

}  // namespace

void DrawTinted(const PixelView& destination, const PixelView& source, uint32_t colour) {
    if (destination.Empty() || source.Empty() || destination.kind != source.kind) return;
    ForFormat(destination.kind, [&]<PixelKind K>() {
        const TintFactors<K> factors(colour);
        MapRowsWide<K>(destination, source, [factors](uint32_t d, uint32_t s) { return KeyedSelect<K>(s, TintPixel<K>(s, factors), d); });
    });
}

void DrawShearedShadow(const PixelView& view, const PixelView& image, int32_t x, int32_t y, int32_t width,
                       int32_t height, int32_t sourceX, int32_t sourceY, int32_t sunDirection) {
    if (view.Empty() || image.Empty() || view.kind != image.kind || width <= 0 || height <= 0) return;
    const int64_t rows = (static_cast<int64_t>(height) - 1) / 2 + 1;
    const int64_t firstRow = static_cast<int64_t>(y) + (static_cast<int64_t>(height) - 1) / 2;
    const double lean = static_cast<double>(static_cast<int64_t>(sunDirection) - kShadowStraightDown) /
                        kShadowStraightDown;
    double shift = lean * height / 2;
    ForFormat(view.kind, [&]<PixelKind K>() {
        for (int64_t k = 0; k < rows; ++k, shift -= lean) {
            const int64_t destinationRow = firstRow + k;
            const int64_t imageRow = static_cast<int64_t>(sourceY) + 2 * k;
            if (destinationRow < 0 || destinationRow >= view.height || imageRow < 0 || imageRow >= image.height) {
                continue;
            }
            const int64_t offset = static_cast<int64_t>(x) + static_cast<int64_t>(std::trunc(shift));
            // Only the columns that land inside the view and come from inside the image.
            const int64_t first = std::max<int64_t>({0, -offset, -static_cast<int64_t>(sourceX)});
            const int64_t last = std::min<int64_t>({width, view.width - offset, image.width - int64_t{sourceX}});
            for (int64_t j = first; j < last; ++j) {
                if (image.Get(static_cast<int32_t>(sourceX + j), static_cast<int32_t>(imageRow)) == 0) continue;
                const auto dx = static_cast<int32_t>(offset + j), dy = static_cast<int32_t>(destinationRow);
                view.Set(dx, dy, HalvePixel<K>(view.Get(dx, dy)));
            }
        }
    });
}

void DrawRippled(const PixelView& view, const PixelView& image, int32_t x, int32_t y, int32_t width, int32_t height,
                 int32_t sourceX, int32_t sourceY, int32_t phase) {
    if (view.Empty() || image.Empty() || view.kind != image.kind || width <= 0 || height <= 0) return;
    const int64_t outWidth = int64_t{width} + 2 * kWaveReach, outHeight = int64_t{height} + 2 * kWaveReach;
    const int64_t firstCol = std::max<int64_t>(0, -int64_t{x}), lastCol = std::min<int64_t>(outWidth, view.width - int64_t{x});
    const int64_t firstRow = std::max<int64_t>(0, -int64_t{y}), lastRow = std::min<int64_t>(outHeight, view.height - int64_t{y});
    for (int64_t row = firstRow; row < lastRow; ++row) {
        const int64_t i = row - kWaveReach;
        const int64_t si = i + WaveOffset(static_cast<int32_t>((phase + i) & (kWaveTableSize - 1))) /
                                   kRippleVerticalDivisor;
        if (si < 0 || si >= height) continue;
        const int64_t imageRow = int64_t{sourceY} + si;
        if (imageRow < 0 || imageRow >= image.height) continue;
        for (int64_t col = firstCol; col < lastCol; ++col) {
            const int64_t j = col - kWaveReach;
            const int64_t sj = j + WaveOffset(static_cast<int32_t>((phase + j) & (kWaveTableSize - 1)));
            const int64_t imageCol = int64_t{sourceX} + sj;
            if (sj < 0 || sj >= width || imageCol < 0 || imageCol >= image.width) continue;
            const uint32_t s = image.Get(static_cast<int32_t>(imageCol), static_cast<int32_t>(imageRow));
            if (s != 0) view.Set(static_cast<int32_t>(x + col), static_cast<int32_t>(y + row), s);
        }
    }
}

uint32_t AverageColour(const PixelView& image) {
    if (image.Empty()) return 0;
    ColourSums sums;
    const int32_t blockColumns = static_cast<int32_t>(std::min<int64_t>(image.width, kSumBlockPixels));
    const int32_t blockRows = static_cast<int32_t>(std::max<int64_t>(1, kSumBlockPixels / blockColumns));
    ForFormat(image.kind, [&]<PixelKind K>() {
        for (int32_t row = 0; row < image.height; row += blockRows)
            for (int32_t col = 0; col < image.width; col += blockColumns)
                SumBlock<K>(image, row, std::min(blockRows, image.height - row), col,
                            std::min(blockColumns, image.width - col), sums);
    });
    const uint64_t count = sums.count;
    const uint64_t* sum = sums.sum;
    if (count == 0) return 0;
    return static_cast<uint32_t>(((sum[0] / count) << 16) | ((sum[1] / count) << 8) | (sum[2] / count));
}

void DrawScreenWave(const PixelView& view, float phase, float amplitude) {
    if (view.Empty() || !std::isfinite(phase)) return;
    const int32_t rows = std::min(kWaveRows, view.height), columns = std::min(kWaveColumns, view.width);
    const size_t pixelBytes = BytesPerPixel(view.kind);
    for (int32_t row = 0; row < rows; ++row) {
        phase += kWavePhaseStep;
        const auto offset = static_cast<int32_t>(amplitude * std::sin(phase));
        if (offset == 0) continue;
        const int32_t moved = columns - std::abs(offset);
        if (moved <= 0) continue;
        uint8_t* line = view.base + static_cast<ptrdiff_t>(row) * view.pitch;
        if (offset > 0) {
            std::memmove(line + offset * pixelBytes, line, static_cast<size_t>(moved) * pixelBytes);
        } else {
            std::memmove(line, line + static_cast<size_t>(-offset) * pixelBytes, static_cast<size_t>(moved) * pixelBytes);
        }
    }
}

}  // namespace display
