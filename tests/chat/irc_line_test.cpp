// Line splitting and parsing, against the public parser vectors where they apply.
#include "chat/irc_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The two vector files use a small part of YAML: "- input:" / "- source:" starting a case, scalar
// keys, and "params:" followed by "- " items; strings are double-quoted with backslash escapes.
std::string Unquote(std::string text) {
    const size_t first = text.find('"');
    const size_t last = text.rfind('"');
    if (first == std::string::npos || last <= first) return text;
    text = text.substr(first + 1, last - first - 1);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'x' && i + 2 < text.size() + 1) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else if (c == 't') {
            out += '\t';
        } else if (c == 'n') {
            out += '\n';
        } else if (c == 'r') {
            out += '\r';
        } else {
            out += c;
        }
    }
    return out;
}

// Expected results of one vector case; input holds the value after the start key, which is a whole
// line for the split vectors and a user-host text for the nickname vectors.
struct VectorCase {
    std::string input;
    std::string source, verb, nick;
    std::vector<std::string> params;
    bool hasTags = false;
};

// Strips leading spaces only, so indented YAML keys match the same prefixes as top-level ones; an
// all-space line becomes empty.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string{} : text.substr(first);
}

// Reads the named file under QUORIN_SOURCE_DIR line by line, starting a new case at each "-
// <startKey>:" line and filling the latest case from the keys after it; lines before the first
// case are ignored. A file that cannot be opened fails the calling test but still returns an empty
// list.
std::vector<VectorCase> ReadVectors(const std::string& name, const std::string& startKey) {
    std::ifstream file(std::string(std::getenv("QUORIN_SOURCE_DIR")) + "/tests/data/irc/" + name);
    EXPECT_TRUE(file.good()) << name;
    std::vector<VectorCase> cases;
    std::string raw;
    bool inParams = false;
    while (std::getline(file, raw)) {
        const std::string line = Trim(raw);
        if (line.starts_with("#") || line.empty()) continue;
        if (line.starts_with("- " + startKey + ":")) {
            cases.emplace_back();
            cases.back().input = Unquote(line.substr(line.find(':') + 1));
            inParams = false;
            continue;
        }
        if (cases.empty()) continue;
        VectorCase& c = cases.back();
        if (line.starts_with("tags:")) c.hasTags = true;
        if (line.starts_with("params:")) {
            inParams = true;
        } else if (inParams && line.starts_with("- ")) {
            c.params.push_back(Unquote(line.substr(2)));
        } else if (line.starts_with("source:")) {
            c.source = Unquote(line.substr(7));
        } else if (line.starts_with("verb:")) {
            c.verb = Unquote(line.substr(5));
        } else if (line.starts_with("nick:")) {
            c.nick = Unquote(line.substr(5));
        } else {
            // Any other key closes the params list, so later "- " items are not taken as
            // parameters; a tags line also ends up here, because its check above is not part of
            // this chain.
            inParams = false;
        }
    }
    return cases;
}

TEST(IrcLineVectors, SplitsLikeThePublicVectors) {
    size_t checked = 0;
    for (const VectorCase& c : ReadVectors("msg-split.yaml", "input")) {
        // Message tags are a later extension the chat program never asked for.
        if (c.input.starts_with("@")) continue;
        const chat::ParsedLine parsed = chat::ParseLine(c.input);
        EXPECT_EQ(parsed.prefix, c.source) << c.input;
        EXPECT_EQ(parsed.words[0], c.verb) << c.input;
        // Words after the verb up to wordCount are the middle parameters; the trailing one is
        // appended last because the vectors list it as an ordinary parameter.
        std::vector<std::string> params(parsed.words.begin() + 1, parsed.words.begin() + parsed.wordCount);
        if (parsed.hasTrailing) params.push_back(parsed.trailing);
        EXPECT_EQ(params, c.params) << c.input;
        ++checked;
    }
    // Guards against a missing or misread file, which would otherwise check nothing and pass.
    EXPECT_GT(checked, 15u);
}

TEST(IrcLineVectors, SenderNicknameLikeThePublicVectors) {
    const std::vector<VectorCase> cases = ReadVectors("userhost-split.yaml", "source");
    ASSERT_FALSE(cases.empty());
    for (const VectorCase& c : cases) EXPECT_EQ(chat::SenderNickname(c.input), c.nick) << c.input;
}

TEST(IrcLine, ParsingEdges) {
    struct Case {
        std::string line, prefix, trailing;
        std::vector<std::string> words;
    };
    // Blank input gives no words; leading control bytes and a final CR are dropped; a colon inside
    // a word, as in an IPv6 address, does not start the trailing part; a prefix alone gives no
    // words; only ten of thirteen words are kept while the trailing part still parses; and a NUL
    // survives inside the trailing part because the strings are built with explicit lengths.
    const std::vector<Case> cases = {
        {"", "", "", {}},
        {"   ", "", "", {}},
        {"\x01\x02PING :abc\r", "", "abc", {"PING"}},
        {":irc.x 311 me bob ~b 2001:db8::1 * :Bob", "irc.x", "Bob", {"311", "me", "bob", "~b", "2001:db8::1", "*"}},
        {":only-prefix", "only-prefix", "", {}},
        {"A B C D E F G H I J K L M :t", "", "t", {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}},
        {std::string("PRIVMSG #a :x\0y", 15), "", std::string("x\0y", 3), {"PRIVMSG", "#a"}},
    };
    for (const Case& c : cases) {
        const chat::ParsedLine parsed = chat::ParseLine(c.line);
        EXPECT_EQ(parsed.prefix, c.prefix) << c.line;
        EXPECT_EQ(parsed.trailing, c.trailing) << c.line;
        EXPECT_EQ(std::vector<std::string>(parsed.words.begin(), parsed.words.begin() + parsed.wordCount), c.words)
            << c.line;
    }
    // A '!' at the very start does not cut the nickname: the whole text comes back.
    EXPECT_EQ(chat::SenderNickname("!odd"), "!odd");
}

TEST(LineAssembler, LinesAreCutAtTheirLineFeedInOrder) {
    chat::LineAssembler assembler;
    std::string line;
    assembler.Append("PING :a", 7);
    EXPECT_FALSE(assembler.NextLine(&line));
    // These 17 bytes complete the first line, add an empty line and NICK x, and leave the 4 bytes
    // ":p Y" without a line feed, which Pending reports at the end.
    assembler.Append("bc\r\n\r\nNICK x\n:p Y", 17);
    ASSERT_TRUE(assembler.NextLine(&line));
    EXPECT_EQ(line, "PING :abc");
    // The lone CR LF left after the first line is one empty line, not a merged one.
    ASSERT_TRUE(assembler.NextLine(&line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(assembler.NextLine(&line));
    EXPECT_EQ(line, "NICK x");
    EXPECT_FALSE(assembler.NextLine(&line));
    EXPECT_EQ(assembler.Pending(), 4u);
}

TEST(LineAssembler, ANeverEndingLineCannotGrowTheBuffer) {
    chat::LineAssembler assembler;
    const std::string chunk(4096, 'x');
    // 100 chunks of 4096 bytes make 409600 bytes with no line feed; after every Append the held
    // bytes stay within one chunk of kMaxPendingBytes.
    for (int i = 0; i < 100; ++i) {
        assembler.Append(chunk.data(), chunk.size());
        EXPECT_LE(assembler.Pending(), chat::kMaxPendingBytes + chunk.size());
    }
    std::string line;
    assembler.Append("\nPING :z\n", 9);
    while (assembler.NextLine(&line)) {
    }
    EXPECT_EQ(line, "PING :z");
    std::string proxy;
    // Twelve bytes: eight raw bytes including NULs, then "rest". TakeBytes removes the first eight
    // regardless of line ends, and the four that remain stay pending.
    assembler.Append("\x00\x5a\x00\x00\x00\x00\x00\x00rest", 12);
    ASSERT_TRUE(assembler.TakeBytes(8, &proxy));
    EXPECT_EQ(proxy[1], '\x5a');
    EXPECT_EQ(assembler.Pending(), 4u);
}

}  // namespace
