/*
 * Splits raw server data into lines, and lines into an IRC prefix, command words and trailing
 * text. LineAssembler keeps the received bytes in one buffer. NextLine hands out text up to a line
 * feed, and TakeBytes hands out fixed-size raw runs. Both remove what they return from that same
 * buffer, so the order of calls decides how the bytes are read.
 */
#include "chat/irc_line.h"

#include <algorithm>

namespace chat {
namespace {

void TrimOnce(std::string* line, char c, bool atEnd) {
    if (line->empty()) return;
    if (atEnd && line->back() == c) line->pop_back();
    if (!atEnd && line->front() == c) line->erase(0, 1);
}

}  // namespace

// Runs of spaces separate words, and at most limit words are returned, with the rest dropped. For
// example, "  a  b c" with limit 2 gives "a" and "b".
std::vector<std::string> SplitWords(std::string_view text, size_t limit) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size() && words.size() < limit) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at == text.size()) break;
        const size_t end = std::min(text.find(' ', at), text.size());
        words.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// For example, ":nick!u@h PRIVMSG #room :hi there" gives prefix "nick!u@h", words "PRIVMSG" and
// "#room", and trailing "hi there". A blank line or one of control characters gives wordCount 0.
ParsedLine ParseLine(std::string_view line) {
    ParsedLine parsed;
    if (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    size_t start = 0;
    while (start < line.size() && static_cast<unsigned char>(line[start]) < 32) ++start;
    line.remove_prefix(start);
    if (line.find_first_not_of(' ') == std::string_view::npos) return parsed;
    if (line.front() == ':') {
        const size_t blank = line.find(' ');
        parsed.prefix = std::string(line.substr(1, blank == std::string_view::npos ? std::string_view::npos : blank - 1));
        line = blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
    }
    // The trailing text begins at a colon that starts a word, so a colon inside a word (an IPv6 host
    // in a who-is reply) stays part of it.
    size_t colon = std::string_view::npos;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ':' && (i == 0 || line[i - 1] == ' ')) {
            colon = i;
            break;
        }
    }
    std::string_view middle = line;
    if (colon != std::string_view::npos) {
        parsed.trailing = std::string(line.substr(colon + 1));
        parsed.hasTrailing = true;
        middle = line.substr(0, colon);
    }
    const std::vector<std::string> words = SplitWords(middle, kWordCount);
    for (size_t i = 0; i < words.size(); ++i) parsed.words[i] = words[i];
    parsed.wordCount = words.size();
    return parsed;
}

// Takes the text up to the first '!' or '@', so "nick!u@h" gives "nick". A prefix with neither
// character, or one that starts with one, is returned whole.
std::string SenderNickname(std::string_view prefix) {
    const size_t end = prefix.find_first_of("!@");
    if (end == std::string_view::npos || end == 0) return std::string(prefix);
    return std::string(prefix.substr(0, end));
}

void LineAssembler::Append(const char* bytes, size_t count) {
    pending_.append(bytes, count);
    // Bytes that pile up past kMaxPendingBytes without any line feed are discarded, so a line that
    // never ends cannot grow the buffer without bound.
    if (pending_.size() > kMaxPendingBytes && pending_.find('\n') == std::string::npos) pending_.clear();
}

// Returns false and leaves the buffer as it is until a line feed has arrived. The line loses one
// trailing line feed and carriage return, plus one leading pair, which is left over when a sender
// ends lines with LF then CR.
bool LineAssembler::NextLine(std::string* line) {
    const size_t feed = pending_.find('\n');
    if (feed == std::string::npos) return false;
    *line = pending_.substr(0, feed + 1);
    pending_.erase(0, feed + 1);
    TrimOnce(line, '\n', true);
    TrimOnce(line, '\r', true);
    TrimOnce(line, '\n', false);
    TrimOnce(line, '\r', false);
    return true;
}

// Takes nothing while fewer than count bytes are buffered; the SOCKS reply is read this way.
bool LineAssembler::TakeBytes(size_t count, std::string* bytes) {
    if (pending_.size() < count) return false;
    *bytes = pending_.substr(0, count);
    pending_.erase(0, count);
    return true;
}

}  // namespace chat
