/*
 * Measures, breaks and draws lines of 32-bit characters with a Font. BreakLines turns a text into
 * TextLine ranges with their widths from MeasureRun. LayOutBlock places those lines in a rectangle
 * by the alignment codes and hands each visible one to DrawRun. DrawRun walks the pen across the
 * characters and has BlendGlyph mix each glyph's coverage into the view for the view's pixel kind.
 * LayOutBlock with a null view only measures, so the same lines give both a text's size and its
 * drawing.
 */
#include "text_layout.h"

#include <algorithm>

#include "blit_pixels.h"

namespace display {
namespace {

constexpr char32_t kLineFeed = U'\n';
constexpr char32_t kCarriageReturn = U'\r';
// Characters below this, line feeds and carriage returns among them, have no advance and are never
// drawn, so a line feed left in a single-line text adds no width.
constexpr char32_t kFirstPrintable = 0x20;
constexpr int32_t kFullWeight = 256;

bool IsBlank(char32_t c) { return c == U' '; }

int32_t Advance(Font& font, char32_t c) { return c < kFirstPrintable ? 0 : GlyphOf(font, c).advance; }

template <PixelKind K>
void BlendGlyph(const PixelView& view, const TextRect& clip, const Glyph& glyph, int32_t x, int32_t y,
                uint32_t colour) {
    // The pixels drawn are the part of the glyph box inside both the clip and the view, so a glyph
    // half off screen draws only its visible part; each coverage row then starts at (row - y) *
    // width.
    const int32_t left = std::max({x, clip.left, 0}), right = std::min({x + glyph.width, clip.right, view.width});
    const int32_t top = std::max({y, clip.top, 0}), bottom = std::min({y + glyph.height, clip.bottom, view.height});
    for (int32_t row = top; row < bottom; ++row) {
        const uint8_t* coverage = glyph.coverage.data() + static_cast<ptrdiff_t>(row - y) * glyph.width;
        for (int32_t col = left; col < right; ++col) {
            const int32_t c = coverage[col - x];
            if (c == 0) continue;
            // 0-255 coverage as a 0-256 weight, so full coverage writes the colour exactly.
            const int32_t weight = c == 255 ? kFullWeight : c;
            view.Set(col, row, BlendPixel<K>(view.Get(col, row), colour, weight));
        }
    }
}

}  // namespace

int32_t MeasureRun(Font& font, const std::u32string& text, size_t begin, size_t end) {
    int32_t width = 0;
    for (size_t i = begin; i < end && i < text.size(); ++i) width += Advance(font, text[i]);
    return width;
}

std::vector<TextLine> BreakLines(Font& font, const std::u32string& text, bool multiLine, int32_t wrapWidth) {
    std::vector<TextLine> lines;
    size_t start = 0;
    // Runs while a line can still begin, so an empty text still yields one empty line of width 0;
    // without multiLine the whole text is a single line.
    while (start <= text.size()) {
        size_t end = multiLine ? text.find(kLineFeed, start) : std::u32string::npos;
        const bool lastLine = end == std::u32string::npos;
        if (lastLine) end = text.size();
        size_t contentEnd = end;
        // Drops a carriage return ending the line, so a CR LF pair breaks like a bare line feed.
        if (contentEnd > start && text[contentEnd - 1] == kCarriageReturn) --contentEnd;
        if (wrapWidth > 0) {
            // Words are added while the line stays inside the width.
            size_t lineStart = start;
            while (true) {
                size_t pos = lineStart, lastFit = std::u32string::npos;
                int32_t width = 0;
                for (; pos < contentEnd; ++pos) {
                    if (IsBlank(text[pos])) lastFit = pos;
                    width += Advance(font, text[pos]);
                    // Breaks only once a blank after the line's start has been seen, so a word
                    // wider than the width runs on to the next blank and stands alone. With width
                    // 10 and advances of 3, "aa bb" passes 10 at the first b with the blank at 2,
                    // giving "aa", then "bb".
                    if (width > wrapWidth && lastFit != std::u32string::npos && lastFit > lineStart) break;
                }
                if (pos >= contentEnd) {
                    lines.push_back({lineStart, contentEnd, MeasureRun(font, text, lineStart, contentEnd)});
                    break;
                }
                // The line ends before the blank, and the blanks after it are skipped so the next
                // line does not begin with them.
                lines.push_back({lineStart, lastFit, MeasureRun(font, text, lineStart, lastFit)});
                lineStart = lastFit;
                while (lineStart < contentEnd && IsBlank(text[lineStart])) ++lineStart;
            }
        } else {
            lines.push_back({start, contentEnd, MeasureRun(font, text, start, contentEnd)});
        }
        if (lastLine) break;
        start = end + 1;
        if (start == text.size()) break;  // a closing line feed opens no line
    }
    return lines;
}

void DrawRun(const PixelView& view, const TextRect& clip, Font& font, const std::u32string& text, size_t begin,
             size_t end, int32_t x, int32_t baseline, uint32_t colour) {
    if (view.Empty()) return;
    int64_t pen = x;
    for (size_t i = begin; i < end && i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c < kFirstPrintable) continue;
        // Once the pen reaches the clip's or the view's right edge nothing more is drawn, since
        // the pen only moves right.
        if (pen >= clip.right || pen >= view.width) break;
        const Glyph& glyph = GlyphOf(font, c);
        // Empty glyphs and glyphs ending left of the clip are not blended but still advance the
        // pen; baseline - glyph.top is the glyph's top row.
        if (glyph.width > 0 && pen + glyph.left + glyph.width > clip.left) {
            ForFormat(view.kind, [&]<PixelKind K>() {
                BlendGlyph<K>(view, clip, glyph, static_cast<int32_t>(pen + glyph.left), baseline - glyph.top, colour);
            });
        }
        pen += glyph.advance;
    }
}

TextRect LayOutBlock(const PixelView* view, const TextRect& clip, Font& font, const std::u32string& text,
                     const std::vector<TextLine>& lines, const TextRect& rect, int32_t horizontal, int32_t vertical,
                     uint32_t colour) {
    const int64_t blockHeight = static_cast<int64_t>(lines.size()) * font.lineHeight;
    int64_t top = rect.top;
    // Centring splits the spare height: a rect from 0 to 100 holding three lines of 20 starts the
    // block at 20, and with vertical 1 at 40.
    if (vertical == 0) top = rect.top + (int64_t{rect.bottom} - rect.top - blockHeight) / 2;
    if (vertical > 0) top = rect.bottom - blockHeight;
    int32_t widest = 0;
    int64_t y = top;
    for (const TextLine& line : lines) {
        widest = std::max(widest, line.width);
        int64_t x = rect.left;
        if (horizontal == 0) x = rect.left + (int64_t{rect.right} - rect.left - line.width) / 2;
        if (horizontal > 0) x = rect.right - int64_t{line.width};
        // Only lines overlapping the clip vertically are drawn; with a null view nothing is drawn
        // and only the covered rectangle is computed.
        if (view != nullptr && y < clip.bottom && y + font.lineHeight > clip.top) {
            // Positions are clamped to half the 32-bit range, leaving room for the glyph offsets
            // DrawRun applies in 32 bits.
            DrawRun(*view, clip, font, text, line.begin, line.end, static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2)),
                    static_cast<int32_t>(std::clamp<int64_t>(y + font.ascent, INT32_MIN / 2, INT32_MAX / 2)), colour);
        }
        y += font.lineHeight;
    }
    TextRect covered;
    // The covered rectangle keeps the rect's left edge and the widest line's width whatever the
    // horizontal alignment; only its top and bottom follow the vertical alignment.
    covered.left = rect.left;
    covered.top = static_cast<int32_t>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX));
    covered.right = static_cast<int32_t>(std::clamp<int64_t>(int64_t{rect.left} + widest, INT32_MIN, INT32_MAX));
    covered.bottom = static_cast<int32_t>(std::clamp<int64_t>(top + blockHeight, INT32_MIN, INT32_MAX));
    return covered;
}

}  // namespace display
