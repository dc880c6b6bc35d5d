// Code-page conversion: the pages the suite's texts and keyboards use, replacement of what a page
// lacks, lead bytes, buffer limits and the locale and charset tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"

namespace {

using platform::CodePageToWide;
using platform::WideToCodePage;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    // Remembers whether the variable existed and its old value, then sets it, or unsets it when
    // value is null. Only the name pointer is kept, so the name must outlive the object; string
    // literals do.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Puts the old value back, or removes the variable if it did not exist before.
    ~ScopedEnvironment() {
        if (hadOld_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    bool hadOld_ = false;
    std::string old_;
};

// A sample text in UTF-16 together with its exact bytes in codePage.
struct PageText {
    uint32_t codePage;
    std::u16string text;
    std::string bytes;
};

// Nineteen rows, one per page under test. The thread test also uses rows 0, 3, 6 and 9.
const PageText kPageTexts[] = {
    {1252, u"Caf\u00E9 \u20AC", "\x43\x61\x66\xE9\x20\x80"},
    {1250, u"\u0141\u00F3d\u017A", "\xA3\xF3\x64\x9F"},
    {1251, u"\u041F\u0440\u0438\u0432\u0435\u0442", "\xCF\xF0\xE8\xE2\xE5\xF2"},
    {1253, u"\u03A9\u03BC\u03AD\u03B3\u03B1", "\xD9\xEC\xDD\xE3\xE1"},
    {1254, u"\u011F\u015F", "\xF0\xFE"},
    {1255, u"\u05E9\u05DC\u05D5\u05DD", "\xF9\xEC\xE5\xED"},
    {1256, u"\u0633\u0644\u0627\u0645", "\xD3\xE1\xC7\xE3"},
    {1257, u"\u0105\u010D", "\xE0\xE8"},
    {1258, u"\u0111\u01A1", "\xF0\xF5"},
    {874, u"\u0E44\u0E17\u0E22", "\xE4\xB7\xC2"},
    {932, u"\u65E5\u672C\u8A9E\u3042\uFF71", "\x93\xFA\x96\x7B\x8C\xEA\x82\xA0\xB1"},
    {936, u"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},
    {949, u"\uD55C\uAD6D", "\xC7\xD1\xB1\xB9"},
    {950, u"\u4E2D\u6587", "\xA4\xA4\xA4\xE5"},
    {437, u"\u00E9\u2591", "\x82\xB0"},
    {850, u"\u00E9\u00D8", "\x82\x9D"},
    {866, u"\u0416", "\x86"},
    {20127, u"abc", "\x61\x62\x63"},
    {65001, u"\u00E9\u20AC\U0001F600", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
};

TEST(CodePage, ConvertsEachPageBothWays) {
    for (const PageText& page : kPageTexts) {
        SCOPED_TRACE(page.codePage);
        EXPECT_TRUE(platform::IsCodePageSupported(page.codePage));

        char bytes[64];
        // Starts as true so that EXPECT_FALSE proves the converter clears the flag rather than
        // leaving it alone.
        bool replaced = true;
        // An explicit length means no terminator is converted, so the counts cover only the text.
        // The std::string overloads checked below must give the same results.
        const size_t byteCount = WideToCodePage(page.codePage, page.text.data(), static_cast<ptrdiff_t>(page.text.size()),
                                                bytes, sizeof bytes, '?', &replaced);
        EXPECT_EQ(std::string(bytes, byteCount), page.bytes);
        EXPECT_FALSE(replaced);

        char16_t units[64];
        const size_t unitCount = CodePageToWide(page.codePage, page.bytes.data(), static_cast<ptrdiff_t>(page.bytes.size()),
                                                units, std::size(units));
        EXPECT_EQ(std::u16string(units, unitCount), page.text);

        // The string forms agree with the buffer forms.
        EXPECT_EQ(WideToCodePage(page.codePage, page.text), page.bytes);
        EXPECT_EQ(CodePageToWide(page.codePage, page.bytes), page.text);
    }
}

// A length of -1 means a zero-terminated source: the terminator is converted and counted. For
// example "ab" plus one accented letter gives 3 bytes plus the zero, so 4. Pre-filling with 'x'
// shows the zero byte really is written.
TEST(CodePage, ZeroTerminatedSourceConvertsTheTerminatorToo) {
    char bytes[16] = {'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(WideToCodePage(1252, u"ab\u00E9", -1, bytes, sizeof bytes), 4u);
    EXPECT_EQ(std::string(bytes, 4), std::string("ab\xE9\0", 4));

    char16_t units[16];
    // A two-byte character, then 'z', then the terminator give 3 UTF-16 units.
    EXPECT_EQ(CodePageToWide(932, "\x82\xA0z", -1, units, std::size(units)), 3u);
    EXPECT_EQ(std::u16string(units, 3), std::u16string(u"\u3042z\0", 3));
}

// Every character missing from the page becomes the given replacement, and the report flag is set.
// A surrogate pair is one character. A lone or truncated surrogate is also replaced once.
TEST(CodePage, CharactersThePageLacksBecomeTheReplacement) {
    struct Case {
        std::u16string text;
        char replacement;
        std::string expected;
    };
    const Case cases[] = {
        {u"a\u65E5b", '?', "a?b"},
        {u"a\u65E5b", '#', "a#b"},
        {u"x\U0001F600y", '?', "x?y"},  // a surrogate pair is one character, one replacement
        {u"x\xD800y", '?', "x?y"},      // a lone high surrogate
        {u"x\xDC00", '?', "x?"},        // a lone low surrogate at the end
        {u"\xD800", '?', "?"},          // a high surrogate cut off by the end
    };
    for (const Case& c : cases) {
        char bytes[16];
        bool replaced = false;
        const size_t count = WideToCodePage(1252, c.text.data(), static_cast<ptrdiff_t>(c.text.size()), bytes,
                                            sizeof bytes, c.replacement, &replaced);
        EXPECT_EQ(std::string(bytes, count), c.expected);
        EXPECT_TRUE(replaced);
    }
    // The report pointer may be left out.
    char bytes[4];
    EXPECT_EQ(WideToCodePage(1251, u"\u00E9", 1, bytes, sizeof bytes), 1u);
    EXPECT_EQ(bytes[0], '?');
}

// Reading the other way, bytes that form no character become '?'. A lead byte followed by a byte
// that cannot be its trail byte costs only the lead byte, and the following byte is decoded on its
// own.
TEST(CodePage, BytesThatFormNoCharacterBecomeQuestionMarks) {
    struct Case {
        uint32_t codePage;
        std::string bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        {932, "a\x82", u"a?"},              // lead byte cut off by the end
        {932, "\x82\x20z", u"? z"},         // lead byte without a trail byte: the space survives
        {932, "\xFD\x82\xA0", u"?\u3042"},  // a byte that is no character, then a good one
        {65001, "\xFF\x41", u"?A"},
        {65001, "\xE2\x82", u"?"},          // a truncated sequence is one broken character
        {20127, "\x80", u"?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(CodePageToWide(c.codePage, c.bytes), c.expected);
    }
}

// A buffer too small for the whole result gives 0, never a partial count. Two 932 characters need
// 4 bytes, so a 3-byte buffer fails. A -1 length adds the terminator, so "abc" needs 4 bytes. The
// replacement byte counts too. A null output buffer gives 0.
TEST(CodePage, TooSmallBuffersFailWithZero) {
    char bytes[8];
    EXPECT_EQ(WideToCodePage(932, u"\u65E5\u672C", 2, bytes, 3), 0u);
    EXPECT_EQ(WideToCodePage(932, u"\u65E5\u672C", 2, bytes, 4), 4u);
    EXPECT_EQ(WideToCodePage(1252, u"abc", -1, bytes, 3), 0u);  // no room for the terminator
    EXPECT_EQ(WideToCodePage(1252, u"abc", -1, bytes, 4), 4u);
    EXPECT_EQ(WideToCodePage(1252, u"a\u65E5", 2, bytes, 1), 0u);  // no room for the replacement
    EXPECT_EQ(WideToCodePage(1252, u"abc", 3, bytes, 0), 0u);

    char16_t units[8];
    EXPECT_EQ(CodePageToWide(1252, "abc", 3, units, 2), 0u);
    EXPECT_EQ(CodePageToWide(1252, "abc", 3, units, 3), 3u);
    EXPECT_EQ(CodePageToWide(1252, "abc", -1, units, 3), 0u);
    EXPECT_EQ(CodePageToWide(1252, "abc", 3, nullptr, 8), 0u);
}

// Unsupported pages convert nothing, and CodePageToCharset leaves the output untouched, so charset
// keeps 77.
TEST(CodePage, UnknownCodePagesConvertNothing) {
    for (uint32_t codePage : {1u, 12345u, 1200u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(codePage);
        EXPECT_FALSE(platform::IsCodePageSupported(codePage));
        char bytes[8];
        EXPECT_EQ(WideToCodePage(codePage, u"a", 1, bytes, sizeof bytes), 0u);
        char16_t units[8];
        EXPECT_EQ(CodePageToWide(codePage, "a", 1, units, std::size(units)), 0u);
        EXPECT_EQ(WideToCodePage(codePage, u"a"), "");
        EXPECT_EQ(CodePageToWide(codePage, "a"), u"");
        EXPECT_FALSE(platform::IsLeadByte(codePage, 0x82));
        uint32_t charset = 77;
        EXPECT_FALSE(platform::CodePageToCharset(codePage, &charset));
        EXPECT_EQ(charset, 77u);
    }
}

TEST(CodePage, LeadBytesOfTheDoubleByteCodePages) {
    struct Case {
        uint32_t codePage;
        uint8_t byte;
        bool lead;
    };
    const Case cases[] = {
        {932, 0x81, true},  {932, 0x9F, true},   {932, 0xE0, true},  {932, 0xFC, true},
        {932, 0x41, false}, {932, 0x80, false},  {932, 0xA0, false}, {932, 0xB1, false},  // half-width kana
        {932, 0xDF, false}, {932, 0xFD, false},  {932, 0x00, false},
        {936, 0x81, true},  {936, 0xD6, true},   {936, 0xFE, true},  {936, 0x41, false},  {936, 0x7F, false},
        {949, 0x81, true},  {949, 0xB0, true},   {949, 0xC7, true},  {949, 0x41, false},  {949, 0x80, false},
        {950, 0xA4, true},  {950, 0xF9, true},   {950, 0x41, false}, {950, 0x80, false},
        // Single-byte pages and UTF-8 have no lead bytes in this sense.
        {1252, 0x82, false}, {1251, 0xE0, false}, {65001, 0xE3, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::IsLeadByte(c.codePage, c.byte), c.lead) << c.codePage << " byte " << int(c.byte);
    }
    // Whole ranges, so a table built from the wrong bytes cannot pass by luck.
    int leads932 = 0;
    for (int byte = 0; byte < 256; ++byte) leads932 += platform::IsLeadByte(932, static_cast<uint8_t>(byte)) ? 1 : 0;
    EXPECT_EQ(leads932, (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1));
}

TEST(CodePage, DefaultAnsiCodePageOfLanguages) {
    struct Case {
        uint16_t language;
        const char* codePage;
    };
    const Case cases[] = {
        {0x0409, "1252"}, {0x0809, "1252"}, {0x0407, "1252"}, {0x040C, "1252"}, {0x0C0A, "1252"},
        {0x0410, "1252"}, {0x0416, "1252"}, {0x0413, "1252"}, {0x041D, "1252"}, {0x0405, "1250"},
        {0x0415, "1250"}, {0x040E, "1250"}, {0x041A, "1250"}, {0x081A, "1250"}, {0x0C1A, "1251"},
        {0x0419, "1251"}, {0x0422, "1251"}, {0x0402, "1251"}, {0x0408, "1253"}, {0x041F, "1254"},
        {0x040D, "1255"}, {0x0401, "1256"}, {0x0429, "1256"}, {0x0425, "1257"}, {0x0426, "1257"},
        {0x0427, "1257"}, {0x042A, "1258"}, {0x041E, "874"},  {0x0411, "932"},  {0x0804, "936"},
        {0x1004, "936"},  {0x0412, "949"},  {0x0404, "950"},  {0x0C04, "950"},  {0x1404, "950"},
        {0x042C, "1254"}, {0x082C, "1251"},
    };
    for (const Case& c : cases) {
        char buffer[6] = {};
        // Writes the page number as decimal text with a terminator. The return value counts the
        // terminator, so "1252" gives 5.
        const size_t written = platform::LocaleDefaultAnsiCodePage(c.language, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.codePage) << std::hex << c.language;
        EXPECT_EQ(written, std::string(c.codePage).size() + 1) << std::hex << c.language;
    }
}

// Fails with 0 for languages without a page, and when the buffer cannot hold the digits plus the
// terminator. Fails also for a null buffer.
TEST(CodePage, DefaultAnsiCodePageFailures) {
    char buffer[8] = {};
    EXPECT_EQ(platform::LocaleDefaultAnsiCodePage(0x0000, buffer, sizeof buffer), 0u);
    EXPECT_EQ(platform::LocaleDefaultAnsiCodePage(0x042B, buffer, sizeof buffer), 0u);  // Armenian: no 8-bit page
    EXPECT_EQ(platform::LocaleDefaultAnsiCodePage(0x03FF, buffer, sizeof buffer), 0u);
    // "1252" needs five characters with the terminator.
    EXPECT_EQ(platform::LocaleDefaultAnsiCodePage(0x0409, buffer, 4), 0u);
    EXPECT_EQ(platform::LocaleDefaultAnsiCodePage(0x0409, buffer, 5), 5u);
    // "932" needs only 4 characters, so the same 4-character buffer that fails for "1252" succeeds
    // here.
    EXPECT_EQ(platform::LocaleDefaultAnsiCodePage(0x0411, buffer, 4), 4u);
    EXPECT_EQ(platform::LocaleDefaultAnsiCodePage(0x0409, nullptr, 8), 0u);
}

TEST(CodePage, CharsetOfCodePages) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {1252, 0},   {932, 128},  {936, 134},  {949, 129},  {950, 136},  {1250, 238}, {1251, 204},
        {1253, 161}, {1254, 162}, {1255, 177}, {1256, 178}, {1257, 186}, {1258, 163}, {874, 222},
    };
    for (const auto& [codePage, expected] : cases) {
        uint32_t charset = 999;
        EXPECT_TRUE(platform::CodePageToCharset(codePage, &charset)) << codePage;
        EXPECT_EQ(charset, expected) << codePage;
    }
    // These pages have no charset. A null output pointer is accepted when the call fails.
    for (uint32_t codePage : {437u, 850u, 20127u, 65001u}) {
        EXPECT_FALSE(platform::CodePageToCharset(codePage, nullptr)) << codePage;
    }
}

// Page 0 resolves through SystemAnsiCodePage, which reads QUORIN_ANSI_CODEPAGE. It is unset or not
// a plain page number it accepts in the fallback cases, giving 1252. The value changes between
// scopes take effect, so it is read again on each call.
TEST(CodePage, ZeroStandsForTheSystemAnsiCodePage) {
    {
        ScopedEnvironment unset("QUORIN_ANSI_CODEPAGE", nullptr);
        EXPECT_EQ(platform::SystemAnsiCodePage(), 1252u);
        EXPECT_EQ(WideToCodePage(0, u"\u20AC"), "\x80");
    }
    {
        ScopedEnvironment russian("QUORIN_ANSI_CODEPAGE", "1251");
        EXPECT_EQ(platform::SystemAnsiCodePage(), 1251u);
        EXPECT_EQ(CodePageToWide(0, "\xE0"), u"\u0430");
        uint32_t charset = 0;
        EXPECT_TRUE(platform::CodePageToCharset(0, &charset));
        EXPECT_EQ(charset, 204u);
    }
    {
        ScopedEnvironment japanese("QUORIN_ANSI_CODEPAGE", "932");
        EXPECT_TRUE(platform::IsLeadByte(0, 0x82));
    }
    // Empty, non-numeric, trailing-junk, too-large and negative values each fall back to 1252.
    for (const char* bad : {"", "abc", "1252x", "99999", "-1"}) {
        ScopedEnvironment garbage("QUORIN_ANSI_CODEPAGE", bad);
        EXPECT_EQ(platform::SystemAnsiCodePage(), 1252u) << '"' << bad << '"';
    }
}

TEST(CodePage, Utf8Helpers) {
    EXPECT_EQ(platform::Utf8ToUtf16("a\xC3\xA9\xF0\x9F\x98\x80"), u"a\u00E9\U0001F600");
    EXPECT_EQ(platform::Utf16ToUtf8(u"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(platform::Utf8ToUtf16(""), u"");
    // Long text makes the string forms grow their buffers.
    const std::u16string longText(5000, u'\u20AC');
    const std::string utf8 = platform::Utf16ToUtf8(longText);
    EXPECT_EQ(utf8.size(), 15000u);
    EXPECT_EQ(platform::Utf8ToUtf16(utf8), longText);
}

TEST(CodePage, StatefulPageComposesAndFlushes) {
    // 1258 writes Vietnamese precomposed letters as base letter plus tone mark, and reading holds
    // back each letter until it knows no mark follows: the last one must still come out.
    const std::u16string text = u"Vi\u1EC7t";
    const std::string bytes = WideToCodePage(1258, text);
    // The 4 UTF-16 units become 5 bytes because the one precomposed letter is written as two.
    EXPECT_EQ(bytes.size(), 5u);
    EXPECT_EQ(CodePageToWide(1258, bytes), text);
    EXPECT_EQ(CodePageToWide(1258, "a"), u"a");
}

TEST(CodePage, ConvertsFromSeveralThreadsAtOnce) {
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (size_t t = 0; t < failures.size(); ++t) {
        // Each thread converts a different row both ways 500 times. It counts failures in its own
        // element, so no two threads write the same counter.
        threads.emplace_back([t, &failures] {
            const PageText& page = kPageTexts[t * 3];
            for (int i = 0; i < 500; ++i) {
                if (WideToCodePage(page.codePage, page.text) != page.bytes) ++failures[t];
                if (CodePageToWide(page.codePage, page.bytes) != page.text) ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int failureCount : failures) EXPECT_EQ(failureCount, 0);
}

}  // namespace
