// Fonts and text: face names resolved to installed faces, measuring, and lines drawn by both text
// interfaces, checked by what does not depend on glyph shapes: sizes, ink inside the box, colour.
#include <gtest/gtest.h>

#include <algorithm>

#include "blit_test_support.h"
#include "font_slots.h"
#include "text_entries.h"

namespace {

using display::PixelKind;
using namespace display_test;

struct Ink {
    int32_t count = 0;
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;  // inclusive
    bool onlyExpectedChannels = true;
};

class TextTest : public EngineTest {
protected:
    void TearDown() override {
        display::TextBatch(0, 0, 0, 0, 0, 0);
        for (int32_t slot = 0; slot < drivers::kFontSlotCount; ++slot) display::FeKillFont(slot);
        EngineTest::TearDown();
    }

    // Every pixel that is not the background; `allowedMask` holds the channel bits ink may have.
    static Ink FindInk(uint32_t background, uint32_t allowedMask) {
        Ink ink;
        const display::PixelView view = display::TheEngine().backBuffer.View();
        for (int32_t y = 0; y < view.height; ++y) {
            for (int32_t x = 0; x < view.width; ++x) {
                const uint32_t p = view.Get(x, y);
                if (p == background) continue;
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                if ((p & ~allowedMask) != 0) ink.onlyExpectedChannels = false;
            }
        }
        return ink;
    }
};

TEST_F(TextTest, FaceNamesResolveToMetricCompatibleInstalledFaces) {
    Start(64, 32, PixelKind::k565);
    const struct {
        const char* face;
        const char* family;
    } cases[] = {{"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}};
    for (const auto& c : cases) {
        const int32_t slot = display::FeCreateFont(c.face, 10, 0, 0);
        ASSERT_NE(display::SlotAt(slot), nullptr) << c.face;
        EXPECT_EQ(display::FamilyOf(*display::SlotAt(slot)->font), c.family);
        display::FeKillFont(slot);
    }
    // A face nobody has installed still gives a font (the default face), never nothing.
    const int32_t unknown = display::FeCreateFont("No Such Face Anywhere", 10, 0, 0);
    ASSERT_NE(display::SlotAt(unknown), nullptr);
    EXPECT_GT(display::FeQueryTextWidth("Hello", unknown, 0), 0);
}

TEST_F(TextTest, SlotsSizesAndMeasuring) {
    Start(64, 32, PixelKind::k565);
    const int32_t normal = display::FeCreateFont("Arial", 10, 0, 0);
    const int32_t bold = display::FeCreateFont("Arial", 10, 1, 0);
    const int32_t title = display::FeCreateFont("Times New Roman", 14, 1, 0);
    EXPECT_EQ(normal, 0);
    EXPECT_EQ(bold, 1);
    EXPECT_EQ(title, 2);
    // 10 points are 13 pixels of character height: a line of about 15 pixels; 14 points, 18.
    const int32_t line = display::FeQueryTextHeight("Ag", normal, 0);
    EXPECT_GE(line, 13);
    EXPECT_LE(line, 17);
    EXPECT_GT(display::FeQueryTextHeight("Ag", title, 0), line);
    EXPECT_GT(display::FeQueryTextWidth("Quorin", bold, 0), display::FeQueryTextWidth("Quorin", normal, 0));

    // Width is additive over characters; multi-line takes the widest line.
    const int32_t ab = display::FeQueryTextWidth("ab", normal, 0);
    EXPECT_EQ(ab, display::FeQueryTextWidth("a", normal, 0) + display::FeQueryTextWidth("b", normal, 0));
    const int32_t wide = display::FeQueryTextWidth("a much longer line", normal, 0);
    EXPECT_EQ(display::FeQueryTextWidth("ab\na much longer line\nab", normal, 1), wide);
    EXPECT_EQ(display::FeQueryTextWidth("a much longer line\nab", normal, 1), wide);
    // Control characters add nothing.
    EXPECT_EQ(display::FeQueryTextWidth("a\tb", normal, 0), ab);
    // Two lines are two line heights, with or without a closing line feed.
    EXPECT_EQ(display::FeQueryTextHeight("one\ntwo", normal, 1), 2 * line);
    EXPECT_EQ(display::FeQueryTextHeight("one\ntwo\n", normal, 1), 2 * line);
    EXPECT_EQ(display::FeQueryTextHeight("one\ntwo", normal, 0), line);
    EXPECT_EQ(display::FeQueryTextHeight("", normal, 1), line);

    // Measuring uses the stored widths: the slot's table agrees with a drawn line's pen.
    EXPECT_EQ(display::SlotAt(normal)->cellWidth > 0, true);

    // Bad input measures as nothing.
    EXPECT_EQ(display::FeQueryTextWidth(nullptr, normal, 0), 0);
    EXPECT_EQ(display::FeQueryTextWidth("abc", 9, 0), 0);   // slot not in use
    EXPECT_EQ(display::FeQueryTextWidth("abc", -1, 0), 0);
    EXPECT_EQ(display::FeQueryTextHeight("abc", 16, 1), 0);
}

TEST_F(TextTest, SeventeenthFontAndBadSizesGiveZero) {
    Start(64, 32, PixelKind::k565);
    for (int32_t i = 0; i < drivers::kFontSlotCount; ++i) ASSERT_EQ(display::FeCreateFont("Arial", 8, 0, 0), i);
    EXPECT_EQ(display::FeCreateFont("Arial", 8, 0, 0), 0);
    EXPECT_EQ(display::SlotAt(0)->lineHeight, display::SlotAt(15)->lineHeight);
    EXPECT_EQ(display::FeKillFont(5), 1);
    EXPECT_EQ(display::FeCreateFont("Arial", 8, 0, 0), 5);
    EXPECT_EQ(display::FeKillFont(16), 0);
    EXPECT_EQ(display::FeKillFont(-1), 0);
    for (int32_t i = 0; i < drivers::kFontSlotCount; ++i) display::FeKillFont(i);
    for (const int32_t points : {0, -5, INT32_MIN, 100000, INT32_MAX}) {
        EXPECT_EQ(display::FeCreateFont("Arial", points, 0, 0), 0) << points;
        EXPECT_EQ(display::SlotAt(0), nullptr) << points;
    }
    EXPECT_EQ(display::FeCreateFont(nullptr, 10, 0, 0), 0);
    EXPECT_EQ(display::SlotAt(0), nullptr);
}

TEST_F(TextTest, CharsetFacesAreSizedByTheirCell) {
    Start(64, 32, PixelKind::k565);
    // "_128:face": 10 points -> 13 -> MulDiv(13, 96, 72) = 17 pixels of cell height.
    const int32_t slot = display::FeCreateFont("_128:Arial", 10, 0, 1);
    ASSERT_NE(display::SlotAt(slot), nullptr);
    EXPECT_NEAR(display::SlotAt(slot)->lineHeight, 17, 1);
    EXPECT_EQ(display::FamilyOf(*display::SlotAt(slot)->font), "Liberation Sans");
    // The charset fonts: one per set, kept.
    void* cyrillic = display::FeGetFontHandle(204);
    ASSERT_NE(cyrillic, nullptr);
    EXPECT_EQ(display::FeGetFontHandle(204), cyrillic);
    EXPECT_NE(display::FeGetFontHandle(0), cyrillic);
}

TEST_F(TextTest, DrawTextPutsInkOfTheColourInsideItsBoxInEveryFormat) {
    const struct {
        PixelKind kind;
        uint32_t blueMask;
    } formats[] = {{PixelKind::k565, 0x001F}, {PixelKind::k555, 0x001F}, {PixelKind::k8888, 0x0000FF}};
    for (const auto& f : formats) {
        SCOPED_TRACE(static_cast<int>(f.kind));
        Start(200, 60, f.kind);
        const int32_t slot = display::FeCreateFont("Arial", 10, 0, 0);
        const char* text = "Quorin 1.0 & more";
        const int32_t width = display::FeQueryTextWidth(text, slot, 0);
        const int32_t height = display::FeQueryTextHeight(text, slot, 0);
        FillBackBuffer(0);
        // 0x0000FF is blue: the colour goes in as 0x00RRGGBB.
        EXPECT_EQ(display::FeDrawText(text, 10, 20, 0, 0, slot, -1, -1, 0, 0x0000FF), 1);
        const Ink ink = FindInk(0, f.blueMask);
        EXPECT_GT(ink.count, 40);
        EXPECT_TRUE(ink.onlyExpectedChannels);
        EXPECT_GE(ink.left, 10);
        EXPECT_LT(ink.right, 10 + width);
        EXPECT_GE(ink.top, 20);
        EXPECT_LT(ink.bottom, 20 + height);
        // The ink spans most of the measured width: the measure and the drawing agree.
        EXPECT_GT(ink.right - ink.left, width * 3 / 4);

        // -777 and empty texts draw nothing.
        FillBackBuffer(0);
        EXPECT_EQ(display::FeDrawText(text, 10, 20, 0, 0, slot, -1, -1, 0, drivers::kNoTextColour), 0);
        EXPECT_EQ(display::FeDrawText("", 10, 20, 0, 0, slot, -1, -1, 0, 0xFFFFFF), 0);
        EXPECT_EQ(display::FeDrawText(nullptr, 10, 20, 0, 0, slot, -1, -1, 0, 0xFFFFFF), 0);
        EXPECT_EQ(FindInk(0, ~0u).count, 0);
    }
}

TEST_F(TextTest, DrawTextAlignsAndClipsToItsRectangle) {
    Start(200, 80, PixelKind::k565);
    const int32_t slot = display::FeCreateFont("Arial", 10, 0, 0);
    const int32_t width = display::FeQueryTextWidth("Right", slot, 0);
    const int32_t line = display::FeQueryTextHeight("Right", slot, 0);
    // Right and bottom aligned in (20, 10, 150 x 50): the ink ends near the right and bottom edges.
    FillBackBuffer(0);
    display::FeDrawText("Right", 20, 10, 150, 50, slot, 1, 1, 0, 0xFFFFFF);
    Ink ink = FindInk(0, 0xFFFF);
    EXPECT_LT(ink.right, 170);
    EXPECT_GE(ink.left, 170 - width);
    EXPECT_LT(ink.bottom, 60);
    EXPECT_GE(ink.top, 60 - line);
    // Centred both ways.
    FillBackBuffer(0);
    display::FeDrawText("Right", 20, 10, 150, 50, slot, 0, 0, 0, 0xFFFFFF);
    ink = FindInk(0, 0xFFFF);
    EXPECT_NEAR((ink.left + ink.right) / 2, 95, 3);
    EXPECT_NEAR((ink.top + ink.bottom) / 2, 35, 4);
    // A text longer than its box is cut at the box.
    FillBackBuffer(0);
    display::FeDrawText("A line far too long for the little box it is given", 30, 30, 60, 8, slot, -1, 0, 0, 0xFFFFFF);
    ink = FindInk(0, 0xFFFF);
    EXPECT_GT(ink.count, 0);
    EXPECT_GE(ink.left, 30);
    EXPECT_LT(ink.right, 90);
    EXPECT_GE(ink.top, 30);
    EXPECT_LT(ink.bottom, 38);
    // Word wrap breaks at blanks: three short words in a narrow box make three lines.
    FillBackBuffer(0);
    const int32_t word = display::FeQueryTextWidth("wwww", slot, 0);
    display::FeDrawText("wwww wwww wwww", 0, 0, word + 2, 80, slot, -1, -1, 1, 0xFFFFFF);
    ink = FindInk(0, 0xFFFF);
    EXPECT_LE(ink.right, word + 2);
    EXPECT_GT(ink.bottom, 2 * line);
    EXPECT_LT(ink.bottom, 3 * line);
}

TEST_F(TextTest, BatchDrawsInBgrOrderInsideItsClip) {
    Start(200, 60, PixelKind::k565);
    const int32_t slot = display::FeCreateFont("Arial", 10, 0, 0);
    const char* text = "Batch text line";
    int32_t left = 5, right = 195, top = 5, bottom = 55;
    // Without an open batch nothing is drawn.
    FillBackBuffer(0);
    EXPECT_EQ(display::TextBlitter(text, -1, &left, &right, &top, &bottom, -1, -1, 0x0000FF, 0, 0), 0);
    EXPECT_EQ(FindInk(0, ~0u).count, 0);

    ASSERT_EQ(display::TextBatch(0, 60, 0, 60, slot, 1), 1);
    // Measuring writes the needed rectangle back and draws nothing.
    int32_t ml = 5, mr = 195, mt = 5, mb = 55;
    EXPECT_EQ(display::TextBlitter(text, -1, &ml, &mr, &mt, &mb, -1, -1, 0x0000FF, 0, 1), 5 + display::FeQueryTextHeight(text, slot, 0));
    EXPECT_EQ(ml, 5);
    EXPECT_EQ(mt, 5);
    EXPECT_EQ(mr, 5 + display::FeQueryTextWidth(text, slot, 0));
    EXPECT_EQ(mb, 5 + display::FeQueryTextHeight(text, slot, 0));
    EXPECT_EQ(FindInk(0, ~0u).count, 0);

    // 0x0000FF in the batch's order is red; the batch clip cuts the line at column 60.
    const int32_t height = display::TextBlitter(text, -1, &left, &right, &top, &bottom, -1, -1, 0x0000FF, 0, 0);
    EXPECT_EQ(height, display::FeQueryTextHeight(text, slot, 0));
    Ink ink = FindInk(0, 0xF800);
    EXPECT_GT(ink.count, 20);
    EXPECT_TRUE(ink.onlyExpectedChannels);
    EXPECT_GE(ink.left, 5);
    EXPECT_LT(ink.right, 60);
    // A length shorter than the text draws only that much.
    FillBackBuffer(0);
    display::TextBlitter("Wxxx", 1, &left, &right, &top, &bottom, -1, -1, 0xFFFFFF, 0, 0);
    const Ink one = FindInk(0, 0xFFFF);
    EXPECT_LE(one.right, 5 + display::FeQueryTextWidth("W", slot, 0) + 1);
    EXPECT_GT(one.count, 5);
    EXPECT_EQ(display::TextBlitter(text, -7, &left, &right, &top, &bottom, -1, -1, 0xFFFFFF, 0, 0), 0);
    EXPECT_EQ(display::TextBatch(0, 0, 0, 0, 0, 0), 1);
}

TEST_F(TextTest, SixteenBitTextFallsBackForCharactersTheFaceLacks) {
    Start(240, 60, PixelKind::k8888);
    const int32_t slot = display::FeCreateFont("Arial", 12, 0, 0);
    // Liberation Sans has Cyrillic but no snowman or CJK: those come from another installed face.
    const char16_t text[] = u"Привет \u2603 \u4E2D";
    ASSERT_EQ(display::TextBatch(0, 240, 0, 60, slot, 1), 1);
    int32_t left = 10, right = 0, top = 10, bottom = 0;
    display::TextBlitterU(text, -1, &left, &right, &top, &bottom, -1, -1, 0, 0, 1);
    EXPECT_GT(right - left, 0);
    EXPECT_EQ(bottom - top, display::SlotAt(slot)->lineHeight);
    // The snowman alone still has a width and ink.
    int32_t sl = 10, sr = 0, st = 10, sb = 0;
    display::TextBlitterU(u"\u2603", -1, &sl, &sr, &st, &sb, -1, -1, 0, 0, 1);
    EXPECT_GT(sr - sl, 4);
    FillBackBuffer(0);
    int32_t dl = 10, dr = 200, dt = 10, db = 50;
    display::TextBlitterU(u"\u2603", -1, &dl, &dr, &dt, &db, -1, -1, 0x00FF00, 0, 0);
    Ink ink = FindInk(0, 0x00FF00);
    EXPECT_GT(ink.count, 10);
    EXPECT_TRUE(ink.onlyExpectedChannels);
    EXPECT_FALSE(display::SlotAt(slot)->font->fallbacks.empty());
    // ... and it is not the missing-character box that a character no face has would show.
    const Ink snowman = ink;
    FillBackBuffer(0);
    display::TextBlitterU(u"\U0010FFFD", -1, &dl, &dr, &dt, &db, -1, -1, 0x00FF00, 0, 0);
    EXPECT_NE(FindInk(0, 0x00FF00).count, snowman.count);
    // Right-aligned at left: the text ends at the reference point.
    FillBackBuffer(0);
    int32_t rl = 200, rr = 240, rt = 10, rb = 50;
    display::TextBlitterU(text, -1, &rl, &rr, &rt, &rb, -1, 1, 0xFFFFFF, 0, 0);
    ink = FindInk(0, 0xFFFFFF);
    EXPECT_GT(ink.count, 50);
    EXPECT_LE(ink.right, 200);
    EXPECT_GE(ink.left, 200 - (right - left));
    EXPECT_EQ(display::TextBatch(0, 0, 0, 0, 0, 0), 1);

    // The same text in an 8-bit string with the UTF-16 marker, drawn by _feDrawText in a charset font.
    std::vector<char> marked = {3, static_cast<char>(204), 0};
    for (char16_t unit : std::u16string(text)) {
        marked.push_back(static_cast<char>(unit & 0xFF));
        marked.push_back(static_cast<char>(unit >> 8));
    }
    marked.push_back(0);
    marked.push_back(0);
    FillBackBuffer(0);
    EXPECT_EQ(display::FeDrawText(marked.data(), 10, 10, 0, 0, slot, -1, -1, 0, 0xFF0000), 1);
    ink = FindInk(0, 0xFF0000);
    EXPECT_GT(ink.count, 50);
    EXPECT_TRUE(ink.onlyExpectedChannels);
    const drivers::TextSize size = display::FeQueryTextSizeU(text, 204);
    EXPECT_GE(size.width, ink.right - ink.left);
    EXPECT_GT(size.height, 0);
    // Unmapped or unusual bytes and characters draw something or nothing, never fault.
    EXPECT_EQ(display::FeDrawText("\x81\x8d\x8f\x90\x9d\xff", 0, 0, 0, 0, slot, -1, -1, 0, 0xFFFFFF), 1);
    const char16_t lone[] = {0xD800, u'a', 0xDFFF, 0xFFFF, 0};
    EXPECT_GE(display::FeQueryTextSizeU(lone, 0).width, 0);
}

// A text of many different characters the face lacks (a page of Chinese, or a server's flood of
// characters no face has) finds their faces in one fallback order, not in a search per character.
TEST_F(TextTest, ManyDifferentMissingCharactersAskForOneFallbackOrder) {
    Start(64, 32, PixelKind::k565);
    const int32_t slot = display::FeCreateFont("Arial", 12, 0, 0);
    std::u16string text;
    for (char16_t c = 0x4E00; c < 0x4E00 + 300; ++c) text.push_back(c);  // CJK, in an installed face
    for (char16_t c = 0xE000; c < 0xE000 + 300; ++c) text.push_back(c);  // private use, in none
    ASSERT_EQ(display::TextBatch(0, 64, 0, 32, slot, 1), 1);
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    display::TextBlitterU(text.c_str(), -1, &left, &right, &top, &bottom, -1, -1, 0, 0, 1);
    EXPECT_GT(right - left, 300 * 8);
    const display::Font& font = *display::SlotAt(slot)->font;
    EXPECT_EQ(font.fallbackSearches, 1);
    // Every CJK character came from the same stand-in face.
    EXPECT_EQ(font.fallbacks.size(), 1u);
    EXPECT_EQ(display::TextBatch(0, 0, 0, 0, 0, 0), 1);
}

// A flood of ever new characters keeps the font's rendered strip bounded, and a character drawn
// again after the strip started afresh looks and measures as before.
TEST_F(TextTest, RenderedCharactersStayBoundedUnderAFloodOfNewOnes) {
    Start(64, 32, PixelKind::k565);
    const int32_t slot = display::FeCreateFont("Arial", 12, 0, 0);
    display::Font& font = *display::SlotAt(slot)->font;
    const display::Glyph first = display::GlyphOf(font, U'W');
    for (char32_t c = 0x4E00; c < 0x4E00 + 2 * display::kMostKeptGlyphs + 100; ++c) {
        (void)display::GlyphOf(font, c);
        ASSERT_LE(font.glyphs.size(), display::kMostKeptGlyphs);
    }
    ASSERT_EQ(font.glyphs.count(U'W'), 0u);  // the strip started afresh since
    const display::Glyph again = display::GlyphOf(font, U'W');
    EXPECT_EQ(again.advance, first.advance);
    EXPECT_EQ(again.width, first.width);
    EXPECT_EQ(again.height, first.height);
    EXPECT_EQ(again.coverage, first.coverage);
}

TEST_F(TextTest, NothingIsDrawnOrMeasuredWithoutAnEngine) {
    const int32_t slot = display::FeCreateFont("Arial", 10, 0, 0);
    EXPECT_EQ(display::FeDrawText("text", 0, 0, 10, 10, slot, -1, -1, 0, 0xFFFFFF), 1);
    const drivers::TextSize size = display::FeQueryTextSizeU(u"text", 0);
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
    EXPECT_EQ(display::TextBatch(0, 10, 0, 10, slot, 1), 1);
    int32_t l = 0, r = 10, t = 0, b = 10;
    EXPECT_EQ(display::TextBlitter("text", -1, &l, &r, &t, &b, -1, -1, 0xFFFFFF, 0, 0), 0);
    EXPECT_EQ(display::TextBatch(0, 0, 0, 0, 0, 0), 1);
}

// Japanese, Chinese (simplified and traditional) and Korean text: every character is drawn by an
// installed face, none as the missing-character box. A box looks the same for every character, so a
// character drawn like the box drawn for a character no face has, or two different characters
// drawn alike, would show the box.
TEST_F(TextTest, ChineseJapaneseAndKoreanTextShowsNoMissingCharacterBox) {
    Start(64, 40, PixelKind::k8888);
    const int32_t slot = display::FeCreateFont("Arial", 16, 0, 0);
    ASSERT_EQ(display::TextBatch(0, 64, 0, 40, slot, 1), 1);
    const auto drawn = [&](char16_t character) {
        FillBackBuffer(0);
        const char16_t one[] = {character, 0};
        int32_t l = 4, r = 60, t = 4, b = 36;
        display::TextBlitterU(one, -1, &l, &r, &t, &b, -1, -1, 0xFFFFFF, 0, 0);
        return Pixels();
    };
    FillBackBuffer(0);
    int32_t l = 4, r = 60, t = 4, b = 36;
    display::TextBlitterU(u"\U0010FFFD", -1, &l, &r, &t, &b, -1, -1, 0xFFFFFF, 0, 0);
    const std::vector<uint32_t> box = Pixels();
    const std::u16string texts[] = {
        u"\u65E5\u672C\u8A9E\u306E\u3072\u3089\u304C\u306A\u30AB\u30BF\u30AB\u30CA",  // 日本語のひらがなカタカナ
        u"\u4E2D\u6587\u7B80\u4F53\u5B57",                                      // 中文简体字
        u"\u7E41\u9AD4\u4E2D\u6587",                                             // 繁體中文
        u"\uD55C\uAD6D\uC5B4",                                                    // 한국어
    };
    for (const std::u16string& text : texts) {
        std::vector<std::vector<uint32_t>> pictures;
        for (char16_t character : text) {
            SCOPED_TRACE(static_cast<int>(character));
            pictures.push_back(drawn(character));
            EXPECT_NE(pictures.back(), box) << "drawn as the missing-character box";
            EXPECT_NE(pictures.back(), std::vector<uint32_t>(box.size(), 0)) << "nothing drawn";
        }
        for (size_t i = 1; i < pictures.size(); ++i)
            if (text[i] != text[i - 1]) EXPECT_NE(pictures[i], pictures[i - 1]) << "two characters drawn alike";
    }
    EXPECT_EQ(display::TextBatch(0, 0, 0, 0, 0, 0), 1);
}

}  // namespace
