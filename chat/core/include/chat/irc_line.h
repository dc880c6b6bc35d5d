// Server lines: cutting them out of the received bytes and splitting each into prefix, words and
// trailing text.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace chat {

constexpr size_t kWordCount = 10;
// A line the server never ends is dropped once it is this long, so a peer cannot grow the buffer
// without bound (servers keep lines to 512 bytes).
constexpr size_t kMaxPendingBytes = 16384;

struct ParsedLine {
    std::string prefix;
    std::string trailing;
    bool hasTrailing = false;
    std::array<std::string, kWordCount> words;  // word 0 is the command or numeric
    size_t wordCount = 0;
};

// Splits one line. Leading control characters and one final CR or LF are dropped; a leading colon
// starts the prefix (up to the first blank); a colon that starts a word begins the trailing text;
// the rest splits on runs of blanks into at most ten words.
ParsedLine ParseLine(std::string_view line);

// The nickname in a prefix "nick!user@host" (the whole prefix when it names no user or host).
std::string SenderNickname(std::string_view prefix);

// Splits text on runs of blanks into at most `limit` pieces.
std::vector<std::string> SplitWords(std::string_view text, size_t limit);

// The bytes received so far and the complete lines in them.
class LineAssembler {
public:
    // Appends received bytes; a pending line over kMaxPendingBytes without a line feed is dropped.
    void Append(const char* bytes, size_t count);
    // Cuts the next complete line (through its line feed) off the front, without its CR LF, and with
    // one stray leading LF or CR removed; false when no line feed is waiting.
    bool NextLine(std::string* line);
    // Takes `count` raw bytes off the front (the proxy's reply); false when fewer are waiting.
    bool TakeBytes(size_t count, std::string* bytes);
    void Clear() { pending_.clear(); }
    size_t Pending() const { return pending_.size(); }

private:
    std::string pending_;
};

}  // namespace chat
