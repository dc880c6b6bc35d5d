// The 16 numbered fonts the client creates, with the widths of the 8-bit characters kept for
// measuring without touching the glyphs, and the default fonts per character set for UTF-16 text.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "font_faces.h"

namespace display {

inline constexpr int32_t kFirstMeasuredCode = 32;  // codes below have no width
inline constexpr int32_t kCharsetFontCount = 16;
inline constexpr int32_t kCharsetFontPoints = 11;

struct AbcWidth {
    int32_t a = 0, b = 0, c = 0;  // space before the ink, the ink, space after (a + b + c = advance)
};

struct FontSlot {
    std::unique_ptr<Font> font;
    int32_t lineHeight = 0;
    int32_t cellWidth = 0;  // widest character + 1
    std::array<AbcWidth, 256> widths{};
    std::array<char32_t, 256> characters{};  // each 8-bit code in the system code page
};

// The slot, or nullptr when it is outside 0-15 or not in use.
FontSlot* SlotAt(int32_t slot);
// The default font of a character set, made on first use; nullptr when all 16 entries are taken by
// other sets or no face can be loaded.
Font* CharsetFont(int32_t charset);
// Deletes every font and charset font (engine unload).
void ReleaseAllFonts();

// 8-bit text as characters of the system code page.
std::u32string Widen8Bit(const FontSlot& slot, const char* text, size_t length);
// UTF-16 as characters; unpaired surrogates become U+FFFD.
std::u32string WidenUtf16(const char16_t* text, size_t length);

}  // namespace display
