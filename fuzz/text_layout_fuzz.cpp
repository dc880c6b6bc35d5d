// Text the server sends (chat, names, notices, bubbles) drawn and measured by the display driver:
// both single calls and the batch, with word wrap, every alignment and rectangles that reach past
// the back buffer or turn inside out. Nothing may be read past the text or written outside the
// back buffer, and the figures measured must agree with the lines laid out.
//
// Input: byte 0 picks the call, bytes 1-12 give the rectangle (four signed 16-bit values, then
// alignments and wrap), the rest is the text. Seeds (fuzz/corpus/text_layout) are short lines with
// line feeds, long words, blanks only, a marked 16-bit text and high 8-bit codes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "drivers/display_driver.h"
#include "engine.h"
#include "entries.h"
#include "font_slots.h"
#include "text_entries.h"
#include "text_layout.h"

namespace {

constexpr int32_t kWidth = 96, kHeight = 48;
constexpr size_t kHeaderBytes = 13;
// Longer texts add nothing the layout has not met already and only slow each run down.
constexpr size_t kLongestText = 2048;

struct Fonts {
    int32_t small = -1, large = -1;
};

const Fonts& StartEngine() {
    static const Fonts fonts = [] {
        setenv("QUORIN_HEADLESS", "1", 1);
        display::SetBackBufferFormatOverride(display::PixelKind::k565);
        int32_t mode = drivers::kDisplayModeWindowed, width = kWidth, height = kHeight;
        if (display::InitGraphicsEngine(&mode, &width, &height, 0, "Quorin") == nullptr) std::abort();
        Fonts made;
        made.small = display::FeCreateFont("Arial", 8, 0, 0);
        made.large = display::FeCreateFont("Times New Roman", 14, 1, 1);
        if (display::SlotAt(made.small) == nullptr || display::SlotAt(made.large) == nullptr) std::abort();
        return made;
    }();
    return fonts;
}

int32_t Signed16(const uint8_t* at) { return static_cast<int16_t>(at[0] | (at[1] << 8)); }
int32_t Alignment(uint8_t code) { return static_cast<int32_t>(code % 4) - 1; }  // -1, 0, 1, and 2 (any other)

// The laid-out lines must cover the text in order, each inside it, and (with wrap) each no wider
// than the width unless it is a single word.
void CheckLines(display::Font& font, const std::u32string& text, bool multiLine, int32_t wrapWidth) {
    const std::vector<display::TextLine> lines = display::BreakLines(font, text, multiLine, wrapWidth);
    size_t previousEnd = 0;
    for (const display::TextLine& line : lines) {
        if (line.begin > line.end || line.end > text.size() || line.begin < previousEnd) __builtin_trap();
        if (line.width != display::MeasureRun(font, text, line.begin, line.end)) __builtin_trap();
        if (wrapWidth > 0 && line.width > wrapWidth) {
            for (size_t i = line.begin; i < line.end; ++i)
                if (text[i] == U' ' && i > line.begin) __builtin_trap();
        }
        previousEnd = line.end;
    }
    if (lines.empty()) __builtin_trap();
}

}  // namespace

// fontconfig and SDL keep allocations for the life of the process; they are not leaks of ours.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libSDL2\nleak:libdbus\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Fonts& fonts = StartEngine();
    if (size < kHeaderBytes) return 0;
    const uint8_t call = data[0];
    int32_t left = Signed16(data + 1), right = Signed16(data + 3), top = Signed16(data + 5), bottom = Signed16(data + 7);
    const int32_t horizontal = Alignment(data[9]), vertical = Alignment(data[10]);
    const int32_t wrap = data[11] & 1;
    const int32_t slot = (data[12] & 1) ? fonts.large : fonts.small;
    const size_t length = std::min(size - kHeaderBytes, kLongestText);

    // The text in a buffer of its own exact size, so a read past its end is seen.
    std::vector<char> text(data + kHeaderBytes, data + kHeaderBytes + length);
    text.push_back('\0');
    const char* narrow = text.data();
    const uint32_t colour = 0x00FFC040;

    switch (call % 6) {
        case 0: {
            // A marked 16-bit text ends with a zero unit wherever its units stop.
            if (!text.empty() && static_cast<uint8_t>(text[0]) == drivers::kUtf16TextMarker) text.insert(text.end(), 4, '\0');
            display::FeDrawText(text.data(), left, top, right - left, bottom - top, slot, horizontal, vertical, wrap,
                                static_cast<int32_t>(colour));
            break;
        }
        case 1: {
            const int32_t width = display::FeQueryTextWidth(narrow, slot, wrap);
            const int32_t height = display::FeQueryTextHeight(narrow, slot, wrap);
            if (width < 0 || height <= 0) __builtin_trap();
            break;
        }
        case 2:
        case 3: {
            display::TextBatch(left, right, top, bottom, slot, 1);
            const int32_t count = (data[12] & 2) ? -1 : static_cast<int32_t>(std::strlen(narrow));
            int32_t l = left, r = right, t = top, b = bottom;
            display::TextBlitter(narrow, count, &l, &r, &t, &b, vertical, horizontal, colour, wrap, call % 6 == 3);
            display::TextBatch(0, 0, 0, 0, 0, 0);
            break;
        }
        case 4: {
            // UTF-16 units, paired from the text bytes; unpaired surrogates are allowed.
            std::u16string units;
            for (size_t i = 0; i + 1 < length; i += 2)
                units.push_back(static_cast<char16_t>(static_cast<uint8_t>(text[i]) | (static_cast<uint8_t>(text[i + 1]) << 8)));
            units.erase(std::find(units.begin(), units.end(), u'\0'), units.end());
            display::TextBatch(left, right, top, bottom, slot, 1);
            int32_t l = left, r = right, t = top, b = bottom;
            display::TextBlitterU(units.c_str(), (data[12] & 2) ? -1 : static_cast<int32_t>(units.size()), &l, &r, &t,
                                  &b, vertical, horizontal, colour, 0, data[11] & 2);
            display::TextBatch(0, 0, 0, 0, 0, 0);
            (void)display::FeQueryTextSizeU(units.c_str(), data[1]);
            break;
        }
        case 5: {
            display::FontSlot* font = display::SlotAt(slot);
            const std::u32string characters = display::Widen8Bit(*font, narrow, std::strlen(narrow));
            CheckLines(*font->font, characters, true, wrap ? std::max(1, right - left) : 0);
            CheckLines(*font->font, characters, false, 0);
            break;
        }
    }
    return 0;
}
