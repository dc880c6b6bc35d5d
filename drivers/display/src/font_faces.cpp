#include "font_faces.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>

namespace display {

struct FaceHandle {
    FT_Face face = nullptr;
    bool synthBold = false;    // the file has no bold: thicken the outlines
    bool synthItalic = false;  // the file has no italic: slant them
};

void FaceHandleDeleter::operator()(FaceHandle* handle) const {
    if (handle != nullptr && handle->face != nullptr) FT_Done_Face(handle->face);
    delete handle;
}

struct FallbackOrder {
    FcFontSet* faces = nullptr;   // best first
    FcCharSet* covered = nullptr;  // every character some installed face has
};

void FallbackOrderDeleter::operator()(FallbackOrder* order) const {
    if (order == nullptr) return;
    if (order->faces != nullptr) FcFontSetDestroy(order->faces);
    if (order->covered != nullptr) FcCharSetDestroy(order->covered);
    delete order;
}

namespace {

constexpr int32_t kFixedShift = 6;  // FreeType's 26.6 pixel values
constexpr const char* kDefaultFamily = "sans-serif";

FT_Library Library() {
    // One library for the process; it lives as long as the process, like the fonts it serves.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) return static_cast<FT_Library>(nullptr);
        return made;
    }();
    return library;
}

bool FontconfigReady() {
    static const bool ready = FcInit() == FcTrue;
    return ready;
}

struct FaceFile {
    std::string path;
    int index = 0;
};

// The request as a fontconfig pattern, with the configuration's substitutions applied; with
// `character`, faces that have it count first.
FcPattern* RequestPattern(const FontRequest& request, char32_t character, bool needCharacter) {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return nullptr;
    const std::string& family = request.family.empty() ? std::string(kDefaultFamily) : request.family;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(request.weight));
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (!request.language.empty()) {
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(request.language.c_str()));
    }
    if (needCharacter) {
        FcCharSet* set = FcCharSetCreate();
        FcCharSetAddChar(set, character);
        FcPatternAddCharSet(pattern, FC_CHARSET, set);
        FcCharSetDestroy(set);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

bool FileOf(FcPattern* face, FaceFile* out) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return false;
    FcPatternGetInteger(face, FC_INDEX, 0, &index);
    out->path = reinterpret_cast<const char*>(file);
    out->index = index;
    return true;
}

// The best installed face for the request; with `character` only faces that have it count first.
bool MatchFace(const FontRequest& request, char32_t character, bool needCharacter, FaceFile* out) {
    if (!FontconfigReady()) return false;
    FcPattern* pattern = RequestPattern(request, character, needCharacter);
    if (pattern == nullptr) return false;
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return false;
    const bool found = FileOf(match, out);
    FcPatternDestroy(match);
    return found;
}

// The face that stands in for a character the font's own face lacks: the first face, in the order
// fontconfig prefers for the request, that has it. Asking fontconfig for every new character took
// milliseconds each, so a text of many different characters (a page of Chinese, or a server's
// flood of unassigned ones) held up the frame for seconds; the order is asked for once per font.
bool FallbackFace(Font& font, char32_t character, FaceFile* out) {
    if (!font.fallbackOrder) {
        ++font.fallbackSearches;
        font.fallbackOrder.reset(new FallbackOrder);
        if (!FontconfigReady()) return false;
        FcPattern* pattern = RequestPattern(font.request, 0, false);
        if (pattern == nullptr) return false;
        FcResult result = FcResultNoMatch;
        font.fallbackOrder->faces = FcFontSort(nullptr, pattern, FcFalse, &font.fallbackOrder->covered, &result);
        FcPatternDestroy(pattern);
    }
    const FallbackOrder& order = *font.fallbackOrder;
    if (order.faces == nullptr) return false;
    if (order.covered != nullptr && !FcCharSetHasChar(order.covered, character)) return false;
    for (int i = 0; i < order.faces->nfont; ++i) {
        FcCharSet* characters = nullptr;
        if (FcPatternGetCharSet(order.faces->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch &&
            FcCharSetHasChar(characters, character) && FileOf(order.faces->fonts[i], out))
            return true;
    }
    return false;
}

int32_t Pixels26(FT_Pos value) { return static_cast<int32_t>(value >> kFixedShift); }

FacePointer LoadFace(const FaceFile& file, const FontRequest& request) {
    FT_Library library = Library();
    if (library == nullptr) return nullptr;
    FacePointer handle(new FaceHandle);
    if (FT_New_Face(library, file.path.c_str(), file.index, &handle->face) != 0) {
        handle->face = nullptr;
        return nullptr;
    }
    FT_Face face = handle->face;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    const int32_t pixels = std::max<int32_t>(1, request.pixels);
    if (request.sizeKind == SizeKind::kCellHeight && FT_IS_SCALABLE(face) && face->ascender - face->descender > 0) {
        // The em that makes ascent + descent the asked cell height.
        const int64_t em = static_cast<int64_t>(pixels) * face->units_per_EM / (face->ascender - face->descender);
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max<int64_t>(1, em)));
    } else {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    }
    handle->synthBold = request.weight >= kNormalWeight + kBoldWeightStep / 2 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
    handle->synthItalic = request.italic && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    return handle;
}

bool Render(FaceHandle& handle, FT_UInt index, Glyph* glyph) {
    FT_Face face = handle.face;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
    if (handle.synthItalic) FT_GlyphSlot_Oblique(face->glyph);
    if (handle.synthBold) FT_GlyphSlot_Embolden(face->glyph);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    glyph->left = face->glyph->bitmap_left;
    glyph->top = face->glyph->bitmap_top;
    glyph->advance = static_cast<int32_t>((face->glyph->advance.x + 32) >> kFixedShift);
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr) {
        glyph->width = glyph->height = 0;
        return true;
    }
    glyph->width = static_cast<int32_t>(bitmap.width);
    glyph->height = static_cast<int32_t>(bitmap.rows);
    glyph->coverage.resize(static_cast<size_t>(glyph->width) * static_cast<size_t>(glyph->height));
    for (int32_t row = 0; row < glyph->height; ++row) {
        const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy_n(line, glyph->width, glyph->coverage.begin() + static_cast<ptrdiff_t>(row) * glyph->width);
    }
    return true;
}

}  // namespace

std::string FamilyOf(const Font& font) {
    if (font.face == nullptr || font.face->face == nullptr || font.face->face->family_name == nullptr) return {};
    return font.face->face->family_name;
}

const char* LanguageOfCharset(int32_t charset) {
    switch (charset) {
        case 128: return "ja";
        case 129: return "ko";
        case 134: return "zh-cn";
        case 136: return "zh-tw";
        case 161: return "el";
        case 162: return "tr";
        case 177: return "he";
        case 178: return "ar";
        case 186: return "lt";
        case 204: return "ru";
        case 222: return "th";
        case 238: return "pl";
        default: return "";
    }
}

std::unique_ptr<Font> OpenFont(const FontRequest& request) {
    FaceFile file;
    if (!MatchFace(request, 0, false, &file)) return nullptr;
    auto font = std::make_unique<Font>();
    font->request = request;
    font->face = LoadFace(file, request);
    if (font->face == nullptr) return nullptr;
    const FT_Size_Metrics& metrics = font->face->face->size->metrics;
    font->ascent = Pixels26(metrics.ascender);
    font->lineHeight = std::max<int32_t>(1, Pixels26(metrics.ascender) - Pixels26(metrics.descender));
    font->maxAdvance = Pixels26(metrics.max_advance);
    return font;
}

const Glyph& GlyphOf(Font& font, char32_t character) {
    if (const auto it = font.glyphs.find(character); it != font.glyphs.end()) return it->second;
    Glyph glyph;
    FaceHandle* handle = font.face.get();
    FT_UInt index = FT_Get_Char_Index(handle->face, character);
    if (index == 0) {
        // Another installed face that has the character, in the same style.
        FaceFile file;
        if (FallbackFace(font, character, &file)) {
            const std::string key = file.path + "#" + std::to_string(file.index);
            auto known = font.fallbackByFile.find(key);
            if (known == font.fallbackByFile.end()) {
                FacePointer loaded = LoadFace(file, font.request);
                if (loaded != nullptr) {
                    font.fallbacks.push_back(std::move(loaded));
                    known = font.fallbackByFile.emplace(key, font.fallbacks.size() - 1).first;
                }
            }
            if (known != font.fallbackByFile.end()) {
                FaceHandle* fallback = font.fallbacks[known->second].get();
                const FT_UInt fallbackIndex = FT_Get_Char_Index(fallback->face, character);
                if (fallbackIndex != 0) {
                    handle = fallback;
                    index = fallbackIndex;
                }
            }
        }
    }
    // Index 0 is the face's missing-character box: shown rather than dropping the character.
    if (!Render(*handle, index, &glyph)) glyph = Glyph{};
    // Callers hold a glyph only until their next call, so emptying the strip here is safe.
    if (font.glyphs.size() >= kMostKeptGlyphs) font.glyphs.clear();
    return font.glyphs.emplace(character, std::move(glyph)).first->second;
}

}  // namespace display
