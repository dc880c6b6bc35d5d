// The chat's rules on their own: templates and their arguments, the wire forms of typed lines, the
// empty entry's first characters, the swear filter and the status lines' forms.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/client_state.h"
#include "game/status_lines.h"
#include "windows/chat/chat_colours.h"
#include "windows/chat/chat_sending.h"
#include "windows/chat/chat_templates.h"
#include "windows/chat/swear_filter.h"
#include "temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the value low byte first, so Le16(7) gives {7, 0} and Le16(uint16_t(-25)) gives {0xE7,
// 0xFF}.
Bytes Le16(uint16_t v) { return {uint8_t(v & 0xFF), uint8_t(v >> 8)}; }
// Builds an 8-bit text argument: the tag 's', a one-byte length in characters, then the
// characters.
Bytes Text8(const std::string& s) {
    Bytes b{'s', uint8_t(s.size())};
    b.insert(b.end(), s.begin(), s.end());
    return b;
}
// Builds a 16-bit text argument: the tag 'S', a one-byte count of characters rather than bytes,
// then each character low byte first.
Bytes Text16(const std::u16string& s) {
    Bytes b{'S', uint8_t(s.size())};
    for (char16_t c : s) b.insert(b.end(), {uint8_t(c & 0xFF), uint8_t(c >> 8)});
    return b;
}
// Joins the parts in the order given, so a payload reads as lead byte, message number, then
// arguments.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The records the tests name; any other number has no text.
client::MessageRecord FakeMessages(uint32_t number) {
    // Record 7 carries attribute 11, which the cases expect whenever no X tag replaces it. Records
    // 20 to 22 test full-width references, a trailing '$' and unknown second characters. Every
    // other number returns an empty record.
    switch (number) {
        case 7: return {u"$1 hits $2 for $3.", 11};
        case 20: return {u"\uFF04\uFF12 and \uFF04\uFF11", 0};
        case 21: return {u"cost $", 0};
        case 22: return {u"$1 $x $2 $?", 0};
        default: return {};
    }
}

struct TemplateCase {
    const char* name;
    Bytes payload;
    std::u16string text;
    uint32_t attribute;
};

TEST(ChatTemplates, ArgumentsFillTheirReferences) {
    // Each payload starts with the byte 1 and a 16-bit message number, followed by tagged
    // arguments. An 'i' argument is a signed 16-bit number, which is why 0xFFE7 shows as -25.
    const TemplateCase cases[] = {
        {"each argument kind", Cat({{1}, Le16(7), Text8("Rowan"), {'i'}, Le16(uint16_t(-25)), {'I', 1, 0, 7, 0}}),
         u"Rowan hits -25 for 8000007.", 11},
        {"16-bit text", Cat({{1}, Le16(7), Text16(u"\u30ED\u30FC"), Text8("Elsin"), {'i'}, Le16(3)}),
         u"\u30ED\u30FC hits Elsin for 3.", 11},
        {"an X between arguments does not count, and sets the attribute",
         Cat({{1}, Le16(7), Text8("A"), {'X'}, Le16(99), Text8("B"), {'i'}, Le16(5)}), u"A hits B for 5.", 99},
        {"an X of 0 keeps the attribute", Cat({{1}, Le16(7), {'X'}, Le16(0), Text8("A"), Text8("B"), Text8("C")}),
         u"A hits B for C.", 11},
        {"full-width references", Cat({{1}, Le16(20), Text8("one"), Text8("two")}), u"two and one", 0},
        {"'$' last is kept", Cat({{1}, Le16(21), Text8("x")}), u"cost $", 0},
        {"another second character repeats the last reference", Cat({{1}, Le16(22), Text8("a"), Text8("b")}),
         u"a a b b", 0},
        {"missing arguments are empty", Cat({{1}, Le16(7), Text8("Solo")}), u"Solo hits  for .", 11},
        {"an unknown tag ends the arguments", Cat({{1}, Le16(7), Text8("A"), {'q'}, Text8("B")}), u"A hits  for .", 11},
        {"a length past the end ends them", Cat({{1}, Le16(7), Text8("A"), {'s', 40, 'x'}}), u"A hits  for .", 11},
        {"a short number past the end ends them", Cat({{1}, Le16(7), Text8("A"), {'i', 1}}), u"A hits  for .", 11},
        {"an unknown number gives an empty line", Cat({{1}, Le16(9), Text8("z")}), u"", 0},
    };
    // SCOPED_TRACE names the failing case, because every case shares the same three checks.
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const chat::TemplatedMessage message = chat::ReadTemplatedMessage(c.payload.data(), c.payload.size(), FakeMessages);
        ASSERT_TRUE(message.valid);
        EXPECT_EQ(message.expanded.text, c.text);
        EXPECT_EQ(message.expanded.attribute, c.attribute);
    }
    // Two bytes cannot hold the lead byte and 16-bit number that the valid cases begin with, and
    // the reader is expected to flag the message invalid.
    const Bytes tooShort = {'d', 7};
    EXPECT_FALSE(chat::ReadTemplatedMessage(tooShort.data(), tooShort.size(), FakeMessages).valid);
}

// PrepareChatLine returns true only when the wide form is needed. Newlines and carriage returns
// become spaces in the narrow form, and a 5000-character line is cut to kMaxChatLineCharacters.
TEST(ChatTemplates, LinesAndStatusFormsChooseTheirWidth) {
    std::string narrow;
    std::u16string wide;
    EXPECT_FALSE(chat::PrepareChatLine(u"two\nlines\r", &narrow, &wide));
    EXPECT_EQ(narrow, "two lines ");
    EXPECT_TRUE(chat::PrepareChatLine(u"\u65E5\u672C\u0001", &narrow, &wide));
    EXPECT_EQ(wide, u"\u65E5\u672C?");  // what the fonts cannot show becomes '?'
    EXPECT_FALSE(chat::PrepareChatLine(std::u16string(5000, u'x'), &narrow, &wide));
    EXPECT_EQ(narrow.size(), chat::kMaxChatLineCharacters);

    // A character that fits one byte is written as that byte (é becomes 0xE9). Otherwise the form
    // is 0x03, the 16-bit number low byte first (0x0102 becomes 02 01), then each character low
    // byte first (0x65E5 becomes E5 65).
    EXPECT_EQ(chat::StatusLineBytes(u"caf\u00E9", 9), "caf\xE9");
    EXPECT_EQ(chat::StatusLineBytes(u"\u65E5", 0x0102), std::string("\x03\x02\x01\xE5\x65", 5));
}

struct SendCase {
    const char* name;
    std::u16string typed;
    Bytes payload;
};

TEST(ChatSending, EachLineTakesItsWireForm) {
    // The Unicode form: the head bytes, which end in the marker 1, 0, 0 after a command letter and
    // space, then the text as 16-bit little-endian characters.
    const auto wide = [](std::initializer_list<uint8_t> head, std::u16string text) {
        Bytes b(head);
        for (char16_t c : text) b.insert(b.end(), {uint8_t(c & 0xFF), uint8_t(c >> 8)});
        return b;
    };
    // Only a command letter followed by a space, or a tell with a name and a message space, gives
    // the Unicode form. Every other line is sent 8-bit, with each character outside one byte
    // written as '?'. In the tell case the doubled space and the trailing space are dropped before
    // encoding.
    const SendCase cases[] = {
        {"plain text", u"hello village", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'v', 'i', 'l', 'l', 'a', 'g', 'e'}},
        {"yell with Japanese", u"y \u3053\u3093", wide({'y', ' ', 1, 0, 0}, u"\u3053\u3093")},
        {"each command letter", u"A \u4E00", wide({'A', ' ', 1, 0, 0}, u"\u4E00")},
        {"broadcast", u"b \u4E00", wide({'b', ' ', 1, 0, 0}, u"\u4E00")},
        {"emote", u"E \u4E00", wide({'E', ' ', 1, 0, 0}, u"\u4E00")},
        {"guild", u"g \u4E00", wide({'g', ' ', 1, 0, 0}, u"\u4E00")},
        {"say", u"s \u4E00", wide({'s', ' ', 1, 0, 0}, u"\u4E00")},
        {"whisper", u"W \u4E00", wide({'W', ' ', 1, 0, 0}, u"\u4E00")},
        {"tell: the message trimmed", u"t Elsin  \u4E00\u4E8C ",
         wide({'t', ' ', 'E', 'l', 's', 'i', 'n', ' ', 1, 0, 0}, u"\u4E00\u4E8C")},
        {"tell without a message space is 8-bit", u"t Elsin\u4E00", Bytes{'t', ' ', 'E', 'l', 's', 'i', 'n', '?'}},
        {"no command letter: 8-bit", u"hi \u4E00", Bytes{'h', 'i', ' ', '?'}},
        {"letter without a space: 8-bit", u"yy\u4E00", Bytes{'y', 'y', '?'}},
        {"two characters are never the Unicode form", u"\u4E00\u4E01", Bytes{'?', '?'}},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chat::ChatPayload(c.typed), c.payload);
    }
    // Only the first character decides: a line starting with '~' or '`' is a console line, and a
    // '~' later in the line is not.
    EXPECT_TRUE(chat::IsConsoleLine(u"~tips"));
    EXPECT_TRUE(chat::IsConsoleLine(u"`fps"));
    EXPECT_FALSE(chat::IsConsoleLine(u"a~"));
    // The longest line the entry takes still fits one packet in the Unicode form.
    const std::u16string longest = u"y " + std::u16string(chat::kMaxEntryCharacters - 2, u'\u4E00');
    EXPECT_LE(chat::ChatPayload(longest).size(), protocol::kMaxSendPayload);
}

TEST(ChatSending, FirstCharacters) {
    using chat::FirstCharAction;
    // Quotes, tab, carriage return, space and the listed punctuation are refused as the first
    // character of an empty entry.
    for (char c : std::string("\t\r \"',./:;<>?[]{|}")) {
        SCOPED_TRACE(int(c));
        EXPECT_EQ(chat::FirstCharRuleOf(c).action, FirstCharAction::kRefuse);
    }
    // Digits 1 to 8 and the shifted symbols on the same keys both select quick-bar slots 1 to 8,
    // so '!' is slot 1 and '*' is slot 8.
    for (int digit = 1; digit <= 8; ++digit) {
        const chat::FirstCharRule rule = chat::FirstCharRuleOf('0' + digit);
        EXPECT_EQ(rule.action, FirstCharAction::kQuickBar);
        EXPECT_EQ(rule.slot, digit);
        const chat::FirstCharRule shifted = chat::FirstCharRuleOf("!@#$%^&*"[digit - 1]);
        EXPECT_EQ(shifted.action, FirstCharAction::kQuickBar);
        EXPECT_EQ(shifted.slot, digit);
    }
    EXPECT_EQ(chat::FirstCharRuleOf('\\').action, FirstCharAction::kBackslashPage);
    // 0 and 9 are outside the quick-bar range and are accepted like letters, accented letters and
    // CJK characters.
    for (int c : {int('a'), int('Z'), int('9'), int('0'), int('~'), int('`'), int('-'), 0xE9, 0x65E5})
        EXPECT_EQ(chat::FirstCharRuleOf(c).action, FirstCharAction::kAccept) << c;
}

// Each call returns the next number. The filter appears to pick one symbol per replaced letter in
// turn: 0 to 3 give "!@#$", and 4 to 7 give "%&*^" in "shit shit", because the count carries
// across words within a single call.
uint32_t counter = 0;
uint32_t Counting() { return counter++; }

TEST(SwearFilter, ReplacesListedWordsLetterForLetter) {
    const struct {
        std::u16string in, out;
    } cases[] = {
        {u"what the DAMN", u"what the !@#$"},
        {u"classic", u"cl!@#ic"},       // inside a longer word, only its own letters
        {u"aass", u"aass"},              // the breaking 'a' is not tried again as a start
        {u"sshit", u"sshit"},
        {u"ssshit", u"ss!@#$"},
        {u"shit shit", u"!@#$ %&*^"},
        {u"Whore", u"!@#$%"},            // "hoor" does not match; "whore" does
        {u"\u65E5ass", u"\u65E5!@#"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        // The counter is reset per case so that every expected output starts from the symbol '!'.
        counter = 0;
        std::u16string text = c.in;
        chat::FilterSwearWords(text, Counting);
        EXPECT_EQ(text, c.out) << std::string(c.in.begin(), c.in.end());
    }
    // Off unless the setting is 1.
    client::g_client.player.swearFilter = 0;
    std::u16string kept = u"damn";
    chat::ApplySwearFilter(kept);
    EXPECT_EQ(kept, u"damn");
    client::g_client.player.swearFilter = 1;
    chat::ApplySwearFilter(kept);
    EXPECT_NE(kept, u"damn");
    client::g_client.player.swearFilter = 0;
}

TEST(ChatColours, OutsideTheTableIsWhite) {
    chat::ResetChatColours();
    // Colours are packed as 0xRRGGBB. Index 7, 9 and -1 fall outside the table and come back
    // white.
    EXPECT_EQ(chat::ChatColour(0), 0xC000FFu);
    EXPECT_EQ(chat::ChatColour(6), 0xFFFF00u);
    EXPECT_EQ(chat::ChatColour(7), 0xFFFFFFu);
    EXPECT_EQ(chat::ChatColour(9), 0xFFFFFFu);
    EXPECT_EQ(chat::ChatColour(-1), 0xFFFFFFu);
    EXPECT_EQ(chat::ChatTextColour(5), 0x000080u);  // red 0x80 in the blitter's order

    // [Chat Colours] replaces single components; the others keep the built-in colour.
    testing_support::TempFolder game;
    // The trailing slash is kept because the ini path is built under this directory. The directory
    // is cleared at the end so no later test reads this folder.
    client::g_client.programDirectory = game.String() + "/";
    std::FILE* ini = std::fopen((game.Path() / "quorin.ini").c_str(), "wb");
    ASSERT_NE(ini, nullptr);
    std::fputs("[Chat Colours]\r\nColour2_Red=17\r\nColour6_Blue=300\r\n", ini);
    std::fclose(ini);
    // Colour2_Red=17 sets only the red byte to 0x11. Colour6_Blue=300 keeps 300 & 0xFF = 0x2C, so
    // yellow 0xFFFF00 becomes 0xFFFF2C.
    chat::LoadChatColours();
    EXPECT_EQ(chat::ChatColour(2), 0x11FFFFu);
    EXPECT_EQ(chat::ChatColour(6), 0xFFFF2Cu);  // only the low 8 bits of a component count
    EXPECT_EQ(chat::ChatColour(0), 0xC000FFu);
    chat::ResetChatColours();
    client::g_client.programDirectory.clear();
}

// Counts the calls the status lines make to the skill-end hook.
int skillEnds = 0;
void CountSkillEnd() { ++skillEnds; }

TEST(StatusLines, FormsAndClearing) {
    // The language strings come from the game directory's language files.
    testing_support::ScopedCurrentFolder inGame(QUORIN_TEST_GAME_DIR);
    // The five lines are global state. New text enters at index 4 and pushes older lines toward
    // index 0.
    ui::ClearStatusLines();
    ui::SetSkillEndHook(CountSkillEnd);
    skillEnds = 0;
    ui::ShowStatusLine("one", 1000);
    ui::ShowStatusLine(std::string("\x04\x05\x00", 3), 2000);  // string 1505
    EXPECT_EQ(ui::StatusLines()[3], "one");
    EXPECT_EQ(ui::StatusLines()[4], "Your inventory is full.");
    EXPECT_EQ(skillEnds, 0);
    ui::ShowStatusLine(std::string("\x04\x01\x00", 3), 3000);  // string 1501 ends the skill
    ui::ShowStatusLine("You fail to pick the lock.", 4000);
    ui::ShowStatusLine("You successfully hide.", 5000);
    ui::ShowStatusLine("You failed nothing.", 6000);
    // Only three of the four lines after the first check reach the hook, so not every line reads
    // as a skill ending.
    EXPECT_EQ(skillEnds, 3);
    // Ten seconds after the last message the next clears the four older lines.
    ui::ShowStatusLine("later", 16000);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ui::StatusLines()[size_t(i)], "") << i;
    EXPECT_EQ(ui::StatusLines()[4], "later");
    // 25999 - 16000 = 9999 ms is under the ten seconds, so nothing is cleared and "later" moves up
    // to index 3.
    ui::ShowStatusLine("soon after", 25999);
    EXPECT_EQ(ui::StatusLines()[3], "later");

    // Over-long messages are cut to the line, never inside a character.
    ui::ShowStatusLine(std::string(600, 'x'), 26000);
    EXPECT_EQ(ui::StatusLines()[4].size(), ui::kStatusLineBytes - 1);
    std::string wide("\x03\x00\x00", 3);
    for (int i = 0; i < 253; ++i) wide += std::string("\x42\x30", 2);
    wide += std::string("\x3D\xD8\x00\xDE", 4);  // a pair across the line's end
    ui::ShowStatusLine(wide, 26001);
    // The 253 full characters take 3 + 506 bytes. The surrogate pair is dropped whole instead of
    // keeping its first half.
    EXPECT_EQ(ui::StatusLines()[4].size(), 3u + 2 * 253);
    EXPECT_EQ(ui::StatusLineWideText(ui::StatusLines()[4]), std::u16string(253, u'\u3042'));
    ui::ShowStatusLine(std::string("\x03\x01", 2), 26002);  // too short for its header
    EXPECT_EQ(ui::StatusLines()[4], "");
    // Removing the hook and the lines keeps this global state from reaching other tests.
    ui::SetSkillEndHook(nullptr);
    ui::ClearStatusLines();
}

}  // namespace
