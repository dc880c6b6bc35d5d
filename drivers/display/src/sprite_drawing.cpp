// The run decoder of @DrawPC2@36 and its three pixel modes. Literal pixels are already in the
// back buffer's 16-bit format (converted at load); 32-bit targets expand them here.
#include "sprite_drawing.h"

#include <algorithm>
#include <cstring>

#include "blit_pixels.h"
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

// Copies n 16-bit pixels with a few whole-register moves (overlapping at the end) instead of a
// call: the runs of a frame are short and many.
[[gnu::always_inline]] inline void CopyRun16(uint16_t* to, const uint16_t* from, uint32_t n) {
    if (n >= 32) {
        uint32_t i = 0;
        for (; i + 32 <= n; i += 32) __builtin_memcpy(to + i, from + i, 64);
        if (i < n) __builtin_memcpy(to + n - 32, from + n - 32, 64);
    } else if (n >= 16) {
        __builtin_memcpy(to, from, 32);
        __builtin_memcpy(to + n - 16, from + n - 16, 32);
    } else if (n >= 8) {
        __builtin_memcpy(to, from, 16);
        __builtin_memcpy(to + n - 8, from + n - 8, 16);
    } else if (n >= 4) {
        __builtin_memcpy(to, from, 8);
        __builtin_memcpy(to + n - 4, from + n - 4, 8);
    } else if (n >= 2) {
        __builtin_memcpy(to, from, 4);
        __builtin_memcpy(to + n - 2, from + n - 2, 4);
    } else if (n == 1) {
        to[0] = from[0];
    }
}

// A frame wholly inside a 16-bit view: every span copied without clipping. Compiled for AVX-512
// (a creature's rows of 32 to 64 pixels in one or two moves) and AVX2 too, chosen once at load.
QUORIN_WIDE_VECTOR_CLONES void CopySpansInside16(uint8_t* base, int32_t pitch, const SpriteSpan* spans, uint32_t count,
                                            const uint16_t* words) {
    for (uint32_t i = 0; i < count; ++i) {
        const SpriteSpan& span = spans[i];
        uint16_t* to = reinterpret_cast<uint16_t*>(base + static_cast<ptrdiff_t>(span.row) * pitch) + span.column;
        CopyRun16(to, words + span.source, span.count);
    }
}

// The plain draw from the frame's spans: the same pixels as decoding its stream (DecodeRuns)
// with the same row limits.
template <typename Pixel, typename Copy>
void DrawSpans(const PixelView& view, const SpriteEntry& sprite, const FrameSpans& frame, int64_t originX,
               int64_t firstRow, int64_t rowsToDraw, Copy copy) {
    const SpriteSpan* spans = sprite.spans.data() + frame.first;
    const uint16_t* words = sprite.pixels.data();
    // A span is drawn while fewer than rowsToDraw row words came before it and its row is above
    // the view's bottom.
    const int64_t rowLimit = std::min<int64_t>(rowsToDraw, view.height - firstRow);
    if (firstRow >= 0 && frame.rows <= rowLimit && originX + frame.left >= 0 && originX + frame.right <= view.width) {
        // Wholly inside the view: nothing to clip.
        uint8_t* base = view.base + firstRow * view.pitch + originX * static_cast<int64_t>(sizeof(Pixel));
        if constexpr (sizeof(Pixel) == 2) {
            CopySpansInside16(base, view.pitch, spans, frame.count, words);
            return;
        }
        for (uint32_t i = 0; i < frame.count; ++i) {
            const SpriteSpan& span = spans[i];
            Pixel* to = reinterpret_cast<Pixel*>(base + static_cast<ptrdiff_t>(span.row) * view.pitch) + span.column;
            copy(to, words + span.source, span.count);
        }
        return;
    }
    for (uint32_t i = 0; i < frame.count; ++i) {
        const SpriteSpan& span = spans[i];
        if (span.row >= rowLimit) return;
        const int64_t row = firstRow + span.row;
        if (row < 0) continue;
        const int64_t cursorX = originX + span.column;
        const int64_t first = std::max<int64_t>(0, -cursorX);
        const int64_t last = std::min<int64_t>(span.count, view.width - cursorX);
        if (first >= last) continue;
        Pixel* to = reinterpret_cast<Pixel*>(view.base + row * view.pitch) + cursorX + first;
        copy(to, words + span.source + first, static_cast<uint32_t>(last - first));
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
        // The hot path: 16-bit literals are copied as they are, from the spans where the frame has them.
        const size_t index = static_cast<size_t>(frame);
        if (index < sprite.frameSpans.size() && sprite.frameSpans[index].built) {
            const FrameSpans& spans = sprite.frameSpans[index];
            if (wide) {
                DrawSpans<uint32_t>(view, sprite, spans, originX, firstRow, rowsToDraw,
                                    [](uint32_t* to, const uint16_t* from, uint32_t n) {
                                        for (uint32_t i = 0; i < n; ++i) to[i] = Pixel565To8888(from[i]);
                                    });
            } else {
                DrawSpans<uint16_t>(view, sprite, spans, originX, firstRow, rowsToDraw,
                                    [](uint16_t* to, const uint16_t* from, uint32_t n) { CopyRun16(to, from, n); });
            }
            return;
        }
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
