// Fonts on FreeType, with faces found through fontconfig: a face name such as "Arial" or
// "Times New Roman" resolves to an installed face, metric-compatible ones first (fontconfig's own
// aliases map them to Liberation), and a character the face lacks is drawn from another installed
// face that has it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace display {

inline constexpr int32_t kNormalWeight = 400;
inline constexpr int32_t kBoldWeightStep = 200;  // bold adds this to the weight
inline constexpr int32_t kScreenPixelsPerInch = 96;
inline constexpr int32_t kPointsPerInch = 72;

// How the size of a font is given: the height of its characters (the em), or the height of its
// character cell (ascent + descent), both in pixels.
enum class SizeKind { kCharacterHeight, kCellHeight };

struct FontRequest {
    std::string family;     // a face name; "sans-serif" for the default face
    std::string language;   // fontconfig language the face should cover ("" for any)
    int32_t pixels = 0;     // see sizeKind
    SizeKind sizeKind = SizeKind::kCharacterHeight;
    int32_t weight = kNormalWeight;
    bool italic = false;
};

// One rendered character: 8-bit coverage, rows from the top, and where it sits against the pen.
struct Glyph {
    int32_t left = 0;     // from the pen position to the first column
    int32_t top = 0;      // from the baseline up to the first row
    int32_t width = 0, height = 0;
    int32_t advance = 0;  // pen movement in whole pixels
    std::vector<uint8_t> coverage;
};

struct FaceHandle;  // a FreeType face at the font's size (font_faces.cpp)
struct FaceHandleDeleter {
    void operator()(FaceHandle* face) const;
};
using FacePointer = std::unique_ptr<FaceHandle, FaceHandleDeleter>;

// The installed faces in the order they stand in for a font's missing characters, with the
// characters each has (font_faces.cpp); asked of fontconfig once per font.
struct FallbackOrder;
struct FallbackOrderDeleter {
    void operator()(FallbackOrder* order) const;
};

// A font keeps at most this many rendered characters. A page of Chinese uses a few thousand; a
// server that sends text of ever new characters would otherwise grow memory without end. When the
// strip is full it starts afresh: the characters in use come back at their next drawing.
inline constexpr size_t kMostKeptGlyphs = 8192;

// A font ready to draw: the chosen face, faces taken in for characters it lacks, and the rendered
// characters so far (the font's strip, at most kMostKeptGlyphs).
struct Font {
    FontRequest request;
    FacePointer face;
    std::vector<FacePointer> fallbacks;
    std::unordered_map<std::string, size_t> fallbackByFile;  // file -> index in fallbacks
    std::unique_ptr<FallbackOrder, FallbackOrderDeleter> fallbackOrder;
    int32_t fallbackSearches = 0;  // times fontconfig was asked for the fallback order (at most once)
    std::unordered_map<char32_t, Glyph> glyphs;
    int32_t ascent = 0;      // baseline below the top of a line
    int32_t lineHeight = 0;  // ascent + descent
    int32_t maxAdvance = 0;
};

// Nothing when no installed face can be loaded at all (fontconfig always offers some face while
// any font is installed).
std::unique_ptr<Font> OpenFont(const FontRequest& request);

// The rendered character, from the font's own face or a fallback; a character no installed face
// has comes out as the face's missing-character box, never as nothing.
const Glyph& GlyphOf(Font& font, char32_t character);

// The family name of the face a font was resolved to ("Liberation Sans" for "Arial").
std::string FamilyOf(const Font& font);

// The fontconfig language of a character set number (128 Japanese, 204 Cyrillic, ...); "" for the
// default and unknown sets.
const char* LanguageOfCharset(int32_t charset);

}  // namespace display
