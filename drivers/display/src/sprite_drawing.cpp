// The run decoder of @DrawPC2@36 and its three pixel modes. Literal pixels are already in the
// back buffer's 16-bit format (converted at load); 32-bit targets expand them here.
#include "sprite_drawing.h"

#include <algorithm>
#include <cstring>

#include "storage/pc2.h"

namespace display {
namespace {

// Tint on 16-bit targets: the factor is twice the top bits of the colour channel, so 0x80 means
// 1.0; the largest results are 30 (5-bit) and 62 (6-bit), one step below full.
inline uint32_t Tint5(uint32_t c, uint32_t factor) {
    const uint32_t product = c * factor;
    return product > 960 ? 30 : product >> 5;
}
inline uint32_t Tint6(uint32_t g, uint32_t factor) {
    const uint32_t product = g * factor;
    return product >= 3970 ? 62 : product >> 6;
}
inline uint32_t Tint8(uint32_t c, uint32_t colourChannel) {
    return std::min<uint32_t>((c * 2 * colourChannel) >> 8, 255);
}

struct TintFactors {
    uint32_t red5, green5, green6, blue5;  // 16-bit factors
    uint32_t red8, green8, blue8;          // 32-bit colour channels
};

TintFactors FactorsOf(uint32_t colour) {
    const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    return {(r >> 3) * 2, (g >> 3) * 2, (g >> 2) * 2, (b >> 3) * 2, r, g, b};
}

uint32_t TintPixel(uint16_t stored, PixelKind kind, const TintFactors& f) {
    switch (kind) {
        case PixelKind::k555:
            return (Tint5((stored >> 10) & 0x1F, f.red5) << 10) | (Tint5((stored >> 5) & 0x1F, f.green5) << 5) |
                   Tint5(stored & 0x1F, f.blue5);
        case PixelKind::k565:
            return (Tint5((stored >> 11) & 0x1F, f.red5) << 11) | (Tint6((stored >> 5) & 0x3F, f.green6) << 5) |
                   Tint5(stored & 0x1F, f.blue5);
        case PixelKind::k8888: {
            const uint32_t p = Pixel565To8888(stored);
            return (Tint8((p >> 16) & 0xFF, f.red8) << 16) | (Tint8((p >> 8) & 0xFF, f.green8) << 8) |
                   Tint8(p & 0xFF, f.blue8);
        }
        case PixelKind::kOther: break;
    }
    return 0;
}

constexpr int32_t kMatrixOne = 255;

drivers::ColourMatrix IdentityMatrices() {
    drivers::ColourMatrix m{};
    for (int i = 0; i < 3; ++i) {
        m.source[i][i] = kMatrixOne;
        m.destination[i][i] = kMatrixOne;
    }
    return m;
}

// 64-bit sums: the coefficients come from the client unchecked and must not overflow.
int32_t MatrixChannel(const int32_t (&s)[4], const int32_t (&d)[4], Channels source, Channels destination) {
    const int64_t sum = int64_t{kMatrixOne} * (int64_t{s[3]} + d[3]) + int64_t{source.red} * s[0] +
                        int64_t{source.green} * s[1] + int64_t{source.blue} * s[2] + int64_t{destination.red} * d[0] +
                        int64_t{destination.green} * d[1] + int64_t{destination.blue} * d[2];
    return static_cast<int32_t>(std::clamp<int64_t>(sum / kMatrixOne, 0, 255));
}

// Sprite literals for a 16-bit target are in that format; a 32-bit target expands 5-6-5.
Channels SourceChannels(uint16_t stored, PixelKind kind) {
    return kind == PixelKind::k8888 ? ExpandNative(Pixel565To8888(stored), kind) : ExpandNative(stored, kind);
}

// Walks the frame's runs and hands every visible literal span to `span` as (row, first column,
// source pixels, count), already clipped to the view. Stops at the end word, at the view's bottom,
// after `rowsToDraw` rows, or where the stream would run past the pixel block.
template <typename Span>
void DecodeRuns(const PixelView& view, const SpriteEntry& sprite, size_t at, int64_t originX, int64_t cursorY,
                int64_t rowsToDraw, Span span) {
    const uint16_t* words = sprite.pixels.data();
    const size_t end = sprite.pixels.size();
    int64_t cursorX = originX, rowsDone = 0;
    while (at < end) {
        const uint16_t word = words[at++];
        if (word == PC2_END_WORD) return;
        const uint32_t count = word & PC2_COUNT_MASK;
        switch (word & PC2_TAG_MASK) {
            case PC2_TAG_SKIP:
                cursorX += count;
                continue;
            case PC2_TAG_ROW:
                ++cursorY;
                cursorX = originX + count;
                if (++rowsDone >= rowsToDraw || cursorY >= view.height) return;
                continue;
            case PC2_TAG_LITERAL:
                break;
            default:  // tag 0 with a count: not a run word, the stream is damaged
                return;
        }
        const size_t available = std::min<size_t>(count, end - at);
        if (cursorY >= 0) {
            const int64_t first = std::max<int64_t>(0, -cursorX);
            const int64_t last = std::min<int64_t>(static_cast<int64_t>(available), view.width - cursorX);
            if (first < last)
                span(static_cast<int32_t>(cursorY), static_cast<int32_t>(cursorX + first), words + at + first,
                     static_cast<int32_t>(last - first));
        }
        if (available < count) return;  // the stream runs past its record
        at += count;
        cursorX += count;
    }
}

}  // namespace

void DrawSpriteFrame(const PixelView& view, const SpriteEntry& sprite, int32_t frame, int32_t x, int32_t y,
                     int32_t drawType, intptr_t parameter, int32_t sink) {
    if (frame < 0 || frame >= sprite.frameCount || view.Empty() || !IsDrawable(view.kind)) return;
    if (drawType != drivers::kSpritePlain && drawType != drivers::kSpriteTinted && drawType != drivers::kSpriteMatrix)
        return;
    const uint32_t start = sprite.frameOffsets[static_cast<size_t>(frame)];
    if (start == kMissingFrame) return;
    const uint16_t* words = sprite.pixels.data();
    const int64_t left = words[start], top = words[start + 1], right = words[start + 2], bottom = words[start + 3];
    const int64_t originY = int64_t{y} + sink;
    // Right and bottom are the last column and row that hold pixels, so a frame whose last column
    // lands on column 0 still shows that column.
    if (x + left >= view.width || originY + top >= view.height || x + right < 0 || originY + bottom < 0) return;
    const int64_t rowsToDraw = int64_t{sprite.nominalHeight} - top - sink;
    if (rowsToDraw <= 0) return;

    const PixelKind kind = view.kind;
    const size_t runs = start + 4;
    const int64_t originX = x + left, firstRow = originY + top;
    const bool wide = kind == PixelKind::k8888;

    if (drawType == drivers::kSpritePlain) {
        // The hot path: 16-bit literals are copied as they are.
        if (wide) {
            DecodeRuns(view, sprite, runs, originX, firstRow, rowsToDraw,
                       [&](int32_t row, int32_t column, const uint16_t* source, int32_t count) {
                           uint32_t* target = view.Row32(row) + column;
                           for (int32_t i = 0; i < count; ++i) target[i] = Pixel565To8888(source[i]);
                       });
        } else {
            DecodeRuns(view, sprite, runs, originX, firstRow, rowsToDraw,
                       [&](int32_t row, int32_t column, const uint16_t* source, int32_t count) {
                           std::memcpy(view.Row16(row) + column, source, static_cast<size_t>(count) * 2);
                       });
        }
        return;
    }
    if (drawType == drivers::kSpriteTinted) {
        const TintFactors tint = FactorsOf(static_cast<uint32_t>(parameter));
        DecodeRuns(view, sprite, runs, originX, firstRow, rowsToDraw,
                   [&](int32_t row, int32_t column, const uint16_t* source, int32_t count) {
                       for (int32_t i = 0; i < count; ++i) view.Set(column + i, row, TintPixel(source[i], kind, tint));
                   });
        return;
    }
    const drivers::ColourMatrix matrix =
        parameter == 0 ? IdentityMatrices() : *reinterpret_cast<const drivers::ColourMatrix*>(parameter);
    bool readDestination = false;
    for (const auto& row : matrix.destination)
        for (int32_t value : row) readDestination = readDestination || value != 0;
    DecodeRuns(view, sprite, runs, originX, firstRow, rowsToDraw,
               [&](int32_t row, int32_t column, const uint16_t* source, int32_t count) {
                   for (int32_t i = 0; i < count; ++i) {
                       const Channels from = SourceChannels(source[i], kind);
                       const Channels under =
                           readDestination ? ExpandNative(view.Get(column + i, row), kind) : Channels{0, 0, 0};
                       view.Set(column + i, row,
                                PackNative({MatrixChannel(matrix.source[0], matrix.destination[0], from, under),
                                            MatrixChannel(matrix.source[1], matrix.destination[1], from, under),
                                            MatrixChannel(matrix.source[2], matrix.destination[2], from, under)},
                                           kind));
                   }
               });
}

}  // namespace display
