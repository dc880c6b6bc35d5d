// _feCreateFont@16, _feKillFont@4, _feGetFontHandle@4 and the font tables behind them.
#include "font_slots.h"

#include <cstdlib>
#include <cstring>

#include "platform/codepage.h"
#include "text_entries.h"

namespace display {
namespace {

// A face name that starts with this character is read as "_charset:face" by FeCreateFont.
constexpr char kCharsetPrefix = '_';
constexpr char kCharsetSeparator = ':';
constexpr char32_t kReplacement = 0xFFFD;

// A charset entry is free while its font is null; the charset number is only meaningful once a
// font is set.
struct CharsetEntry {
    int32_t charset = 0;
    std::unique_ptr<Font> font;
};

// A slot is in use exactly while its font is non-null, and its index is the handle the client gets
// back.
std::array<FontSlot, drivers::kFontSlotCount> slots;
std::array<CharsetEntry, kCharsetFontCount> charsetFonts;

// The half denominator added before dividing rounds positive results: MulDiv(14, 96, 72) is (1344
// + 36) / 72 = 19, where 18.67 is exact.
int32_t MulDiv(int64_t value, int64_t numerator, int64_t denominator) {
    // Rounded to the nearest, as the classic helper does.
    return static_cast<int32_t>((value * numerator + denominator / 2) / denominator);
}

// Needs slot.font set. It maps every byte through the system code page and records the widths of
// codes 32-255 from their glyphs.
void FillWidths(FontSlot& slot) {
    std::array<char16_t, 256> wide{};
    std::array<char, 256> bytes{};
    for (int32_t code = 0; code < 256; ++code) bytes[static_cast<size_t>(code)] = static_cast<char>(code);
    // Each code alone, so that a byte the code page does not map costs only itself.
    for (int32_t code = kFirstMeasuredCode; code < 256; ++code) {
        char16_t unit[2] = {0, 0};
        const size_t made = platform::CodePageToWide(platform::SystemAnsiCodePage(), &bytes[static_cast<size_t>(code)], 1, unit, 2);
        // Only a conversion to exactly one UTF-16 unit is taken; otherwise the byte stands for the
        // character with the same number.
        wide[static_cast<size_t>(code)] = made == 1 ? unit[0] : static_cast<char16_t>(code);
    }
    int32_t widest = 0;
    for (int32_t code = 0; code < 256; ++code) {
        // Codes below 32, and any code that converted to 0, keep their own value as the character.
        slot.characters[static_cast<size_t>(code)] = wide[static_cast<size_t>(code)] != 0 ? wide[static_cast<size_t>(code)]
                                                                                          : static_cast<char32_t>(code);
        if (code < kFirstMeasuredCode) continue;
        const Glyph& glyph = GlyphOf(*slot.font, slot.characters[static_cast<size_t>(code)]);
        AbcWidth& w = slot.widths[static_cast<size_t>(code)];
        // A glyph without ink gets no leading space, so a space is a = 0, b = 0, c = advance.
        w.a = glyph.width > 0 ? glyph.left : 0;
        w.b = glyph.width;
        // c takes the remainder so that a + b + c equals the advance; it is negative when the ink
        // overhangs the pen movement.
        w.c = glyph.advance - w.a - w.b;
        widest = std::max(widest, glyph.advance);
    }
    slot.cellWidth = widest + 1;
}

}  // namespace

FontSlot* SlotAt(int32_t slot) {
    if (slot < 0 || slot >= drivers::kFontSlotCount) return nullptr;
    FontSlot& entry = slots[static_cast<size_t>(slot)];
    return entry.font != nullptr ? &entry : nullptr;
}

// Takes the first free slot and returns its index, or 0 when no slot is free or the request is
// refused.
int32_t FeCreateFont(const char* face, int32_t points, int32_t bold, int32_t italic) {
    size_t free = slots.size();
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].font == nullptr) {
            free = i;
            break;
        }
    }
    if (free == slots.size() || face == nullptr) return 0;
    // A size the screen could never show is refused rather than rendered.
    if (points <= 0 || points > kLargestPointSize) return 0;
    FontRequest request;
    request.weight = kNormalWeight + kBoldWeightStep * (bold != 0 ? 1 : 0);
    // At 96 pixels per inch, 12 points become 16 pixels.
    const int32_t characterPixels = points * kScreenPixelsPerInch / kPointsPerInch;
    if (face[0] == kCharsetPrefix) {
        // "_charset:face": the face in a character set's manner, sized by its cell, never italic.
        const char* separator = std::strchr(face, kCharsetSeparator);
        // atoi stops at the separator, so "_128:Face" gives charset 128 and family "Face"; without
        // a separator the family is "".
        const int32_t charset = std::atoi(face + 1);
        request.family = separator != nullptr ? separator + 1 : "";
        request.language = LanguageOfCharset(charset);
        request.sizeKind = SizeKind::kCellHeight;
        // Cell sizing scales the pixels once more by 96/72: 12 points give 16, then (1536 + 36) /
        // 72 = 21 pixels of cell height.
        request.pixels = MulDiv(characterPixels, kScreenPixelsPerInch, kPointsPerInch);
    } else {
        request.family = face;
        request.pixels = characterPixels;
        request.italic = italic != 0;
    }
    FontSlot& slot = slots[free];
    slot.font = OpenFont(request);
    // A failed open leaves the font null, so the slot stays free.
    if (slot.font == nullptr) return 0;
    slot.lineHeight = slot.font->lineHeight;
    FillWidths(slot);
    return static_cast<int32_t>(free);
}

int32_t FeKillFont(int32_t slot) {
    if (slot < 0 || slot >= drivers::kFontSlotCount) return 0;
    // Resetting frees the font and its glyph strip; an unused slot in range still returns 1.
    slots[static_cast<size_t>(slot)] = FontSlot{};
    return 1;
}

// An existing entry for the set is reused first; otherwise the first free entry gets an 11-point
// face at (1056 + 36) / 72 = 15 pixels.
Font* CharsetFont(int32_t charset) {
    for (CharsetEntry& entry : charsetFonts) {
        if (entry.font != nullptr && entry.charset == charset) return entry.font.get();
    }
    for (CharsetEntry& entry : charsetFonts) {
        if (entry.font != nullptr) continue;
        FontRequest request;
        request.language = LanguageOfCharset(charset);
        request.pixels = MulDiv(kCharsetFontPoints, kScreenPixelsPerInch, kPointsPerInch);
        entry.font = OpenFont(request);
        // On failure the entry stays free for a later set.
        if (entry.font == nullptr) return nullptr;
        entry.charset = charset;
        return entry.font.get();
    }
    return nullptr;
}

// The Font pointer serves as an opaque handle, null when no font could be had.
void* FeGetFontHandle(int32_t charset) { return CharsetFont(charset); }

void ReleaseAllFonts() {
    for (FontSlot& slot : slots) slot = FontSlot{};
    for (CharsetEntry& entry : charsetFonts) entry = CharsetEntry{};
}

std::u32string Widen8Bit(const FontSlot& slot, const char* text, size_t length) {
    std::u32string result;
    result.reserve(length);
    // The cast to uint8_t makes bytes 0x80-0xFF index 128-255 rather than going negative.
    for (size_t i = 0; i < length; ++i) result.push_back(slot.characters[static_cast<uint8_t>(text[i])]);
    return result;
}

std::u32string WidenUtf16(const char16_t* text, size_t length) {
    std::u32string result;
    result.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const char32_t unit = text[i];
        // A high surrogate followed by a low one makes one character: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            result.push_back(0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            result.push_back(kReplacement);
        } else {
            result.push_back(unit);
        }
    }
    return result;
}

}  // namespace display
