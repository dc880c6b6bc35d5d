/*
 * Checks the narrow String and the UTF-16 WideString. Covered are construction from text, numbers
 * and characters; slicing, trimming, masking, concatenation and search; number parsing, comparison
 * and indexing; and the Lock and Unlock buffer protocol. For WideString it also covers character
 * filtering, Unicode detection and conversion to and from eight-bit text. Most tests are tables of
 * cases, each checked against expected text and length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/text.h"

using corvane::String;
using corvane::WideString;

namespace {

// One row: a description, the String under test already built, and the text it must equal.
struct TextCase {
    const char* what;
    String actual;
    const char* expected;
};

TEST(StringTest, OperationsGiveTheExpectedText) {
    const String hello("Hello, world");
    // Lengths clamp rather than fail: a negative length gives empty text, Left and Right past the
    // end give the whole string, and a null pointer reads as empty. A float such as 0.1f prints
    // with its own digits, not those of the widened double.
    const std::vector<TextCase> cases = {
        {"empty", String(), ""},
        {"null text", String(static_cast<const char*>(nullptr)), ""},
        {"text and length", String("abcdef", 3), "abc"},
        {"negative length", String("abcdef", -2), ""},
        {"one character", String('x'), "x"},
        {"integer", String(-1234), "-1234"},
        {"float", String(2.5f), "2.5"},
        {"float keeps its own digits", String(0.1f), "0.1"},
        {"double", String(0.125), "0.125"},
        {"Left", hello.Left(5), "Hello"},
        {"Left beyond the end", hello.Left(99), "Hello, world"},
        {"Left negative", hello.Left(-1), ""},
        {"Right", hello.Right(5), "world"},
        {"Right beyond the end", hello.Right(99), "Hello, world"},
        {"Right zero", hello.Right(0), ""},
        {"Trim", String(" \t padded \r\n").Trim(), "padded"},
        {"Trim of blanks only", String("   ").Trim(), ""},
        {"Trim keeps inner blanks", String(" a b ").Trim(), "a b"},
        {"Password", String("secret").Password('*'), "******"},
        {"Password of empty", String().Password('*'), ""},
        {"+ text", hello.Left(5) + "!", "Hello!"},
        {"text +", "Say " + hello.Left(5), "Say Hello"},
        {"+ string", String("ab") + String("cd"), "abcd"},
        {"+ character", String("ab") + 'c', "abc"},
        {"+ integer", String("level ") + 42, "level 42"},
        {"+ negative integer", String("x") + -7, "x-7"},
        {"+= chain", [] { String s("a"); s += "b"; s += 'c'; s += 5; s += String("d"); return s; }(), "abc5d"},
    };
    for (const TextCase& c : cases) {
        EXPECT_STREQ(c.actual.C_Str(), c.expected) << c.what;
        // The length is compared against the byte count of the expected text, so Length and C_Str
        // must agree.
        EXPECT_EQ(c.actual.Length(), static_cast<int>(std::string(c.expected).size())) << c.what;
    }
}

TEST(StringTest, InstrFindsFromStartAndIsNegativeWhenAbsent) {
    const String text("a,b,c");
    // Returns the index of the first match at or after start, so ',' from 2 finds 3. A negative
    // start reads from 0, and a start at or past the end returns -1.
    struct Case { char c; int start; int expected; } cases[] = {
        {',', 0, 1}, {',', 1, 1}, {',', 2, 3}, {',', 4, -1}, {'z', 0, -1},
        {'a', -5, 0}, {'c', 4, 4}, {'c', 5, -1}, {'c', 1000, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text.Instr(c.c, c.start), c.expected) << c.c << " from " << c.start;
    }
    // Empty text finds nothing, reported by a negative value.
    EXPECT_LT(String().Instr('a'), 0);
}

TEST(StringTest, ConvertsToNumbers) {
    // ToInt skips leading blanks, reads a sign and digits, and stops at the first other character,
    // so "3.75" gives 3. Values beyond int saturate to its limits, while ToFloat keeps them.
    struct Case { const char* text; int integer; double number; } cases[] = {
        {"42", 42, 42.0},
        {"  -17abc", -17, -17.0},
        {"+8", 8, 8.0},
        {"3.75", 3, 3.75},
        {"abc", 0, 0.0},
        {"", 0, 0.0},
        {"99999999999", 2147483647, 99999999999.0},
        {"-99999999999", -2147483647 - 1, -99999999999.0},
    };
    for (const auto& c : cases) {
        String s(c.text);
        EXPECT_EQ(s.ToInt(), c.integer) << c.text;
        // The int conversion gives the same result as ToInt.
        EXPECT_EQ(static_cast<int>(s), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(s.ToFloat(), c.number) << c.text;
    }
    // Numbers written by the string read back unchanged.
    EXPECT_EQ(String(String(-2147483647 - 1)).ToInt(), -2147483647 - 1);
    // A double is printed with enough digits for one third to read back within a few units in the
    // last place.
    EXPECT_DOUBLE_EQ(String(1.0 / 3.0).ToFloat(), 1.0 / 3.0);
}

TEST(StringTest, ComparesBytewiseAndConvertsToTextPointer) {
    EXPECT_TRUE(String("abc") == "abc");
    EXPECT_TRUE("abc" == String("abc"));
    EXPECT_TRUE(String("abc") != String("abd"));
    EXPECT_FALSE(String("abc") != "abc");
    EXPECT_TRUE(String("abc") < String("abd"));
    EXPECT_TRUE(String("ab") < "abc");
    EXPECT_FALSE(String("b") < String("a"));
    // Bytes above 127 sort after ASCII, whatever the sign of char.
    EXPECT_TRUE(String("z") < String("\xE9"));
    // A length reads no further than the text's terminator.
    EXPECT_EQ(String("a\0b", 3), "a");
    const char field[4] = {'a', 'b', 'c', 'd'};  // fixed width, no terminator
    // Without a terminator, the given length bounds the read, here to four bytes.
    EXPECT_EQ(String(field, 4), "abcd");
    // WideString stops at an embedded zero the same way.
    EXPECT_EQ(WideString(u"ab\0c", 4).Std(), u"ab");

    String s("copy");
    String copy = s;
    s += "!";
    // The copy keeps its own text; appending to s leaves it as it was.
    EXPECT_EQ(copy, "copy");
    const char* pointer = s;
    EXPECT_STREQ(pointer, "copy!");
    EXPECT_EQ(s[0], 'c');
    // Indexing out of range in either direction yields a zero character.
    EXPECT_EQ(s[99], '\0');
    EXPECT_EQ(s[-1], '\0');
}

TEST(StringTest, LockGivesAWritableBufferAndUnlockTakesItsLength) {
    String s("ab");
    // Lock(10) keeps the current text; the snprintf call writes ten characters and a terminator
    // into the buffer.
    char* buffer = s.Lock(10);
    EXPECT_STREQ(buffer, "ab");
    std::snprintf(buffer, 11, "%s", "0123456789");
    // Unlock takes the new length from the terminator in the buffer.
    s.Unlock();
    EXPECT_EQ(s, "0123456789");

    // Lock without a size gives the current buffer, and a zero written inside it shortens the
    // string on Unlock.
    buffer = s.Lock();
    buffer[3] = '\0';  // shortening through the buffer
    s.Unlock();
    EXPECT_EQ(s, "012");
    EXPECT_EQ(s.Length(), 3);
}

TEST(WideStringTest, OperationsGiveTheExpectedText) {
    const WideString name(u"  Ælfric  ");
    // Chr gives one unit up to U+FFFF and a surrogate pair above that; a lone surrogate or a value
    // past U+10FFFF gives '?'. Filtered turns control characters other than tab, newline and
    // return into '?', and a surrogate pair counts as one character, giving a single '?'.
    struct Case { const char* what; WideString actual; std::u16string expected; } cases[] = {
        {"Trim", name.Trim(), u"Ælfric"},
        {"Left", name.Trim().Left(2), u"Æl"},
        {"Right", name.Trim().Right(3), u"ric"},
        {"Password", WideString(u"日本語").Password(u'*'), u"***"},
        {"+ integer", WideString(u"x") + 12, u"x12"},
        {"+ character", WideString(u"x") + u'й', u"xй"},
        {"text and length", WideString(u"abcdef", 2), u"ab"},
        {"integer", WideString(-5), u"-5"},
        {"double", WideString(1.5), u"1.5"},
        {"Chr basic plane", WideString::Chr(0x263A), u"\u263A"},
        {"Chr beyond the basic plane", WideString::Chr(0x1F600), u"\U0001F600"},
        {"Chr lone surrogate", WideString::Chr(0xD800), u"?"},
        {"Chr out of range", WideString::Chr(0x110000), u"?"},
        {"Filtered keeps text", WideString(u"Hi!\tÅ\n").Filtered(), u"Hi!\tÅ\n"},
        {"Filtered controls", WideString(u"a\x01" u"b\x7F" u"c\x85").Filtered(), u"a?b?c?"},
        {"Filtered pair is one character", WideString(u"x\U0001F600y").Filtered(), u"x?y"},
        {"Filtered unpaired surrogates", WideString(std::u16string{u'a', char16_t(0xDC00), u'b', char16_t(0xD800)}).Filtered(), u"a?b?"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual.Std(), c.expected) << c.what;

    // The wide Instr and ToInt behave as the narrow ones, including skipping the blanks in " 77 ".
    EXPECT_EQ(WideString(u"a,b").Instr(u',', 0), 1);
    EXPECT_LT(WideString(u"a,b").Instr(u';', 0), 0);
    EXPECT_EQ(WideString(u" 77 ").ToInt(), 77);
    EXPECT_DOUBLE_EQ(WideString(u"-0.5x").ToFloat(), -0.5);
    EXPECT_TRUE(WideString(u"a") < WideString(u"b"));
    EXPECT_TRUE(WideString(u"a") == u"a");
    EXPECT_TRUE(WideString(u"a") != u"b");
}

TEST(WideStringTest, FilterMapsWhatTheFontsCannotShow) {
    // Tab, newline, return, ordinary text and U+FFFD pass through. C0 and C1 controls, DEL, any
    // single surrogate, and U+FFFE and U+FFFF become '?'.
    struct Case { char16_t in; char16_t out; } cases[] = {
        {u'A', u'A'}, {u'\t', u'\t'}, {u'\n', u'\n'}, {u'\r', u'\r'}, {0x0000, u'?'}, {0x001B, u'?'},
        {0x007F, u'?'}, {0x0080, u'?'}, {0x009F, u'?'}, {0x00A0, 0x00A0}, {0x00E9, 0x00E9},
        {0x4E2D, 0x4E2D}, {0xD83D, u'?'}, {0xDE00, u'?'}, {0xFFFD, 0xFFFD}, {0xFFFE, u'?'}, {0xFFFF, u'?'},
    };
    for (const auto& c : cases) {
        // Printed in hex so that a failure names the code unit.
        EXPECT_EQ(static_cast<int>(WideString::Filter(c.in)), static_cast<int>(c.out)) << std::hex << int(c.in);
    }
}

TEST(WideStringTest, ContainsUnicodeMeansBeyondLatin1) {
    // True only when some unit is above U+00FF, so Latin-1 letters such as é and ÿ do not count
    // and empty text gives false.
    EXPECT_FALSE(WideString(u"plain").ContainsUnicode());
    EXPECT_FALSE(WideString(u"café ÿ").ContainsUnicode());
    EXPECT_TRUE(WideString(u"Ā").ContainsUnicode());
    EXPECT_TRUE(WideString(u"日本").ContainsUnicode());
    EXPECT_FALSE(WideString().ContainsUnicode());
}

TEST(WideStringTest, ConvertsToAndFromEightBitText) {
    // The system code page is Western (1252) unless the environment says otherwise.
    WideString wide(u"Caf\u00E9 \u20AC \u65E5");
    String narrow = wide.ToString();
    // In that code page é becomes byte 0xE9 and € byte 0x80, while 日, which the code page lacks,
    // becomes '?'.
    EXPECT_EQ(narrow.Std(), std::string("Caf\xE9 \x80 ?"));
    // The reverse conversion restores both characters.
    EXPECT_EQ(WideString(String("Caf\xE9 \x80")).Std(), u"Café €");
    // Casting a WideString to String runs the same conversion.
    EXPECT_EQ(static_cast<String>(WideString(u"ok")), "ok");
}

TEST(WideStringTest, LockAndUnlock) {
    WideString s(u"ab");
    // Lock(4) keeps "ab" in the first two units, the test writes the other two, and after Unlock
    // the string holds all four.
    char16_t* buffer = s.Lock(4);
    buffer[2] = u'c';
    buffer[3] = u'd';
    s.Unlock();
    EXPECT_EQ(s.Std(), u"abcd");
    const char16_t* pointer = s;
    // The pointer conversion gives a terminated buffer: the unit after the last character is zero.
    EXPECT_EQ(pointer[4], u'\0');
}

}  // namespace
