// Measuring and drawing text: the single calls (_feDrawText@40 and the measuring entries) and the
// batch (_TextBatch@24 with _TextBlitter@44 and _TextBlitterU@44).
#include "text_entries.h"

#include <algorithm>
#include <cstring>

#include "engine.h"
#include "font_slots.h"
#include "text_layout.h"

namespace display {
namespace {

constexpr char kLineFeed = '\n';
constexpr int32_t kZeroTerminated = -1;
// A UTF-16 text inside an 8-bit string: marker, 16-bit charset, then the units from this byte.
constexpr size_t kUtf16TextStart = 3;

struct TextBatchState {
    bool open = false;
    bool drawing = false;  // false: no back buffer to draw on, every call only returns
    TextRect clip;
    int32_t slot = 0;
    uint32_t colour = 0;   // 0x00BBGGRR, as the batch was last given it
};

TextBatchState batch;

TextRect Intersect(const TextRect& a, const TextRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

TextRect WholeView(const PixelView& view) { return {0, 0, view.width, view.height}; }

// 0x00BBGGRR (the text batch's order) in the back buffer's format.
uint32_t BatchColourToNative(uint32_t colour, PixelKind kind) {
    const uint32_t rgb = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    return ColourToNative(rgb, kind);
}

// Number of lines of a multi-line text: one more than its line feeds, less a closing line feed.
int32_t LineCount(const char* text) {
    const size_t length = std::strlen(text);
    int32_t lines = 1 + static_cast<int32_t>(std::count(text, text + length, kLineFeed));
    if (length > 0 && text[length - 1] == kLineFeed) --lines;
    return std::max(lines, 1);
}

size_t Utf16Length(const char16_t* text) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

// The UTF-16 units stored from byte 3 of an 8-bit string, read byte by byte (they need not be
// aligned) up to the terminating zero unit.
std::u32string Utf16FromMarkedText(const char* text) {
    std::u16string units;
    for (size_t i = kUtf16TextStart;; i += 2) {
        const auto low = static_cast<uint8_t>(text[i]);
        // A zero byte in the low half may be the string's own end: the high half is not read then.
        if (low == 0 && text[i + 1] == 0) break;
        units.push_back(static_cast<char16_t>(low | (static_cast<uint8_t>(text[i + 1]) << 8)));
    }
    return WidenUtf16(units.data(), units.size());
}

}  // namespace

int32_t FeQueryTextWidth(const char* text, int32_t slot, int32_t multiLine) {
    const FontSlot* font = SlotAt(slot);
    if (text == nullptr || font == nullptr) return 0;
    int32_t widest = 0, line = 0;
    for (const char* p = text; *p != 0; ++p) {
        const auto code = static_cast<uint8_t>(*p);
        if (multiLine != 0 && *p == kLineFeed) {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        const AbcWidth& w = font->widths[code];
        line += w.a + w.b + w.c;
    }
    return std::max(widest, line);
}

int32_t FeQueryTextHeight(const char* text, int32_t slot, int32_t multiLine) {
    const FontSlot* font = SlotAt(slot);
    if (text == nullptr || font == nullptr) return 0;
    return multiLine != 0 ? LineCount(text) * font->lineHeight : font->lineHeight;
}

drivers::TextSize FeQueryTextSizeU(const char16_t* text, int32_t charset) {
    if (text == nullptr || DrawingView().Empty()) return {0, 0};
    Font* font = CharsetFont(charset);
    if (font == nullptr) return {0, 0};
    const std::u32string characters = WidenUtf16(text, Utf16Length(text));
    return {MeasureRun(*font, characters, 0, characters.size()), font->lineHeight};
}

int32_t FeDrawText(const char* text, int32_t x, int32_t y, int32_t width, int32_t height, int32_t slot,
                   int32_t horizontalAlignment, int32_t verticalAlignment, int32_t wordWrap, int32_t colour) {
    if (text == nullptr || text[0] == 0 || colour == drivers::kNoTextColour) return 0;
    const PixelView view = DrawingView();
    if (view.Empty()) return 1;
    const uint32_t native = ColourToNative(static_cast<uint32_t>(colour), view.kind);
    if (static_cast<uint8_t>(text[0]) == drivers::kUtf16TextMarker) {
        const int32_t charset = static_cast<uint8_t>(text[1]) | (static_cast<uint8_t>(text[2]) << 8);
        Font* font = CharsetFont(charset);
        if (font == nullptr) return 1;
        const std::u32string characters = Utf16FromMarkedText(text);
        DrawRun(view, WholeView(view), *font, characters, 0, characters.size(), x, y + font->ascent, native);
        return 1;
    }
    FontSlot* font = SlotAt(slot);
    if (font == nullptr) return 1;
    const std::u32string characters = Widen8Bit(*font, text, std::strlen(text));
    if (wordWrap == 0 && horizontalAlignment == drivers::kAlignStart && verticalAlignment == drivers::kAlignStart) {
        DrawRun(view, WholeView(view), *font->font, characters, 0, characters.size(), x, y + font->font->ascent, native);
        return 1;
    }
    // Any code other than start and centre means the far edge here.
    const int32_t horizontal = horizontalAlignment == drivers::kAlignStart ? -1 : horizontalAlignment == 0 ? 0 : 1;
    const int32_t vertical = verticalAlignment == drivers::kAlignStart ? -1 : verticalAlignment == 0 ? 0 : 1;
    const TextRect rect{x, y, static_cast<int32_t>(std::clamp<int64_t>(int64_t{x} + width, INT32_MIN, INT32_MAX)),
                        static_cast<int32_t>(std::clamp<int64_t>(int64_t{y} + height, INT32_MIN, INT32_MAX))};
    const std::vector<TextLine> lines = BreakLines(*font->font, characters, wordWrap != 0, wordWrap != 0 ? width : 0);
    LayOutBlock(&view, Intersect(rect, WholeView(view)), *font->font, characters, lines, rect, horizontal, vertical,
                native);
    return 1;
}

int32_t TextBatch(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t slot, int32_t open) {
    if (open == 0) {
        batch = TextBatchState{};
        return 1;
    }
    batch.open = true;
    batch.drawing = !DrawingView().Empty();
    batch.clip = {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    batch.slot = slot;
    return 1;
}

int32_t TextBlitter(const char* text, int32_t length, int32_t* left, int32_t* right, int32_t* top, int32_t* bottom,
                    int32_t verticalAlignment, int32_t horizontalAlignment, uint32_t colour, int32_t wordWrap,
                    int32_t measure) {
    if (text == nullptr || left == nullptr || right == nullptr || top == nullptr || bottom == nullptr) return 0;
    if (length < 0 && length != kZeroTerminated) return 0;
    FontSlot* font = SlotAt(batch.slot);
    if (!batch.open || font == nullptr) return 0;
    const size_t count = length == kZeroTerminated ? std::strlen(text) : static_cast<size_t>(length);
    const std::u32string characters = Widen8Bit(*font, text, count);
    const TextRect rect{*left, *top, *right, *bottom};
    const int32_t wrapWidth = wordWrap != 0 ? std::max(1, *right - *left) : 0;
    const std::vector<TextLine> lines = BreakLines(*font->font, characters, wordWrap != 0, wrapWidth);
    if (measure != 0) {
        const TextRect needed = LayOutBlock(nullptr, rect, *font->font, characters, lines, rect, -1, -1, 0);
        *right = needed.right;
        *bottom = needed.bottom;
        return *bottom;
    }
    batch.colour = colour;
    if (!batch.drawing) return 0;
    const PixelView view = DrawingView();
    const TextRect drawn = LayOutBlock(&view, Intersect(Intersect(rect, batch.clip), WholeView(view)), *font->font,
                                       characters, lines, rect, horizontalAlignment, verticalAlignment,
                                       BatchColourToNative(colour, view.kind));
    // The height of the text; for centred and bottom text, down to its last row from the top.
    return verticalAlignment < 0 ? drawn.bottom - drawn.top : drawn.bottom - rect.top;
}

int32_t TextBlitterU(const char16_t* text, int32_t length, int32_t* left, int32_t* right, int32_t* top,
                     int32_t* bottom, int32_t verticalAlignment, int32_t horizontalAlignment, uint32_t colour, int32_t,
                     int32_t measure) {
    if (text == nullptr || left == nullptr || right == nullptr || top == nullptr || bottom == nullptr) return 0;
    if (length < 0 && length != kZeroTerminated) return 0;
    FontSlot* font = SlotAt(batch.slot);
    if (!batch.open || font == nullptr) return 0;
    if (measure == 0) batch.colour = colour;
    if (!batch.drawing) return 0;
    const size_t count = length == kZeroTerminated ? Utf16Length(text) : static_cast<size_t>(length);
    const std::u32string characters = WidenUtf16(text, count);
    const int32_t width = MeasureRun(*font->font, characters, 0, characters.size());
    const int32_t height = font->lineHeight;
    if (measure != 0) {
        *right = static_cast<int32_t>(std::clamp<int64_t>(int64_t{*left} + width, INT32_MIN, INT32_MAX));
        *bottom = static_cast<int32_t>(std::clamp<int64_t>(int64_t{*top} + height, INT32_MIN, INT32_MAX));
        return 0;
    }
    // The point (left, top) is the reference: centred on it, right-aligned at it, or left; the
    // text's bottom at it or its top.
    int64_t x = *left, y = *top;
    if (horizontalAlignment == 0) x -= width / 2;
    if (horizontalAlignment == 1) x -= width;
    if (verticalAlignment == 1) y -= height;
    // The rectangle moves with the text, so centred and right-aligned text is not cut at `left`.
    const PixelView view = DrawingView();
    const auto dx = static_cast<int32_t>(std::clamp<int64_t>(x - *left, INT32_MIN / 2, INT32_MAX / 2));
    const auto dy = static_cast<int32_t>(std::clamp<int64_t>(y - *top, INT32_MIN / 2, INT32_MAX / 2));
    const TextRect rect{*left + dx, *top + dy, *right + dx, *bottom + dy};
    DrawRun(view, Intersect(Intersect(rect, batch.clip), WholeView(view)), *font->font, characters, 0,
            characters.size(), static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2)),
            static_cast<int32_t>(std::clamp<int64_t>(y + font->font->ascent, INT32_MIN / 2, INT32_MAX / 2)),
            BatchColourToNative(colour, view.kind));
    return 0;
}

}  // namespace display
