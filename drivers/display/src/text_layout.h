// Laying out and drawing lines of text with a Font: measuring, line breaks on line feeds and, with
// word wrap, at blanks; alignment inside a rectangle; drawing clipped to a rectangle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "font_faces.h"
#include "pixel_view.h"

namespace display {

struct TextRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

struct TextLine {
    size_t begin = 0, end = 0;  // characters [begin, end) of the text
    int32_t width = 0;
};

// Width of characters [begin, end): the pen advance of each; control characters add nothing.
int32_t MeasureRun(Font& font, const std::u32string& text, size_t begin, size_t end);

// Lines of the text: a line feed ends a line (a carriage return before it is dropped); with a
// wrap width, a line is also broken at the last blank that keeps it inside that width (a word
// wider than the width stands alone on its line). The last line feed of a text opens no line.
std::vector<TextLine> BreakLines(Font& font, const std::u32string& text, bool multiLine, int32_t wrapWidth);

// Draws the characters [begin, end) with the pen at (x, baseline), blending each glyph's coverage
// in `colour` (native format) into the view, only inside `clip`.
void DrawRun(const PixelView& view, const TextRect& clip, Font& font, const std::u32string& text, size_t begin,
             size_t end, int32_t x, int32_t baseline, uint32_t colour);

// The block of lines laid out in `rect` (alignment codes -1 start, 0 centre, 1 end) and drawn when
// `draw`; returns the rectangle the block covers.
TextRect LayOutBlock(const PixelView* view, const TextRect& clip, Font& font, const std::u32string& text,
                     const std::vector<TextLine>& lines, const TextRect& rect, int32_t horizontal, int32_t vertical,
                     uint32_t colour);

}  // namespace display
