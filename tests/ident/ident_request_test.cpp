/*
 * Tests for turning ident queries into replies. AnswerQuery takes one line and returns "port ,
 * port : USERID : system : user" or "port , port : ERROR : INVALID-PORT", always ending in a line
 * feed. AppendAndAnswer collects bytes in a LineBuffer across calls. It answers only once a line
 * feed has arrived, then empties the buffer. No buffer state is kept between calls of AnswerQuery.
 */
#include "ident/ident_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct QueryCase {
    const char* name;
    std::string line;
    std::string reply;
};

TEST(IdentQuery, RepliesForEveryFormOfQuery) {
    // Both ports must lie in 1..65535, and a reply repeats the numbers as read, with a space on
    // each side of the comma. A number that is missing or cannot be read shows as 0: "6191" alone
    // gives "6191 , 0". Garbage, an empty line or a 20-digit number gives "0 , 0". Reading stops
    // at the zero byte, so only "61" is seen.
    const std::vector<QueryCase> cases = {
        {"spaced", "6191 , 23", "6191 , 23 : USERID : ABCDEFG : nick\n"},
        {"tight", "6191,23", "6191 , 23 : USERID : ABCDEFG : nick\n"},
        {"carriage return kept off", "6191, 23\r", "6191 , 23 : USERID : ABCDEFG : nick\n"},
        {"tabs", "\t37884\t,\t16667", "37884 , 16667 : USERID : ABCDEFG : nick\n"},
        {"highest port", "65535,1", "65535 , 1 : USERID : ABCDEFG : nick\n"},
        {"port zero", "0 , 23", "0 , 23 : ERROR : INVALID-PORT\n"},
        {"port too high", "65536 , 23", "65536 , 23 : ERROR : INVALID-PORT\n"},
        {"negative", "-5 , 23", "-5 , 23 : ERROR : INVALID-PORT\n"},
        {"one number", "6191", "6191 , 0 : ERROR : INVALID-PORT\n"},
        {"garbage", "GET / HTTP/1.0", "0 , 0 : ERROR : INVALID-PORT\n"},
        {"empty", "", "0 , 0 : ERROR : INVALID-PORT\n"},
        {"huge number", "99999999999999999999 , 23", "0 , 0 : ERROR : INVALID-PORT\n"},
        {"zero byte inside", std::string("61\0" "91 , 23", 10), "61 , 0 : ERROR : INVALID-PORT\n"},
    };
    for (const QueryCase& c : cases) {
        EXPECT_EQ(ident::AnswerQuery(c.line.data(), c.line.size(), "nick", "ABCDEFG"), c.reply) << c.name;
    }
}

TEST(IdentLineBuffer, AnswersOnceWhenTheLineFeedArrives) {
    ident::LineBuffer buffer;
    std::string reply;
    // Six bytes with no line feed give no answer and return false, and the reply string is left
    // untouched.
    EXPECT_FALSE(ident::AppendAndAnswer(&buffer, "6191 ,", 6, "nick", "SYS", &reply));
    EXPECT_TRUE(reply.empty());
    EXPECT_TRUE(ident::AppendAndAnswer(&buffer, " 23\r\n", 5, "nick", "SYS", &reply));
    EXPECT_EQ(reply, "6191 , 23 : USERID : SYS : nick\n");
    // Answering empties the buffer, so the next query starts fresh.
    EXPECT_EQ(buffer.length, 0u);
}

TEST(IdentLineBuffer, TextAfterTheLineFeedGoesWithTheBuffer) {
    ident::LineBuffer buffer;
    std::string reply;
    const std::string two = "1 , 2\n3 , 4\n";
    // Only the first line is answered. The buffer length then being 0 shows that "3 , 4\n" was
    // dropped along with it, not kept for a later call.
    EXPECT_TRUE(ident::AppendAndAnswer(&buffer, two.data(), two.size(), "u", "s", &reply));
    EXPECT_EQ(reply, "1 , 2 : USERID : s : u\n");
    EXPECT_EQ(buffer.length, 0u);
}

TEST(IdentLineBuffer, OverlongTextNeverOverflowsAndTheNextQueryStillAnswers) {
    ident::LineBuffer buffer;
    std::string reply;
    const std::string flood(5000, '7');
    // Five thousand bytes without a line feed cannot fit, so the buffer keeps fewer than
    // kLineBufferSize bytes and its last byte stays zero.
    EXPECT_FALSE(ident::AppendAndAnswer(&buffer, flood.data(), flood.size(), "u", "s", &reply));
    EXPECT_LT(buffer.length, ident::kLineBufferSize);
    EXPECT_EQ(buffer.text[ident::kLineBufferSize - 1], '\0');
    // The kept tail is digits, so the next line reads as one long number: an error, not a crash.
    EXPECT_TRUE(ident::AppendAndAnswer(&buffer, "\n", 1, "u", "s", &reply));
    EXPECT_EQ(reply, "0 , 0 : ERROR : INVALID-PORT\n");
    EXPECT_TRUE(ident::AppendAndAnswer(&buffer, "5 , 6\n", 6, "u", "s", &reply));
    EXPECT_EQ(reply, "5 , 6 : USERID : s : u\n");
}

}  // namespace
