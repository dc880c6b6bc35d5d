// The text side of profile files: one parser that reads and one that rewrites, over the whole file
// held in memory. Kept apart from the file handling so the fuzzer can drive it without files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::profile_text {

enum class LineKind { Other, Comment, Section, Key };

struct Line {
    size_t start = 0;           // first byte of the line
    size_t contentEnd = 0;      // end of the text, before CR LF / LF
    size_t end = 0;             // after the line's terminator (== contentEnd on an unterminated last line)
    LineKind kind = LineKind::Other;
    std::string_view name;      // section name or key, trimmed
    std::string_view value;     // key value: trimmed, one pair of quotes removed
};

// Splits the text into classified lines.
std::vector<Line> ParseLines(std::string_view text);

// The value of [section] key; the first occurrence wins. Matching ignores ASCII case.
std::optional<std::string_view> FindValue(std::string_view text, std::string_view section, std::string_view key);

// Section names in file order, each once (first spelling); keys of a section likewise.
std::vector<std::string> SectionNames(std::string_view text);
std::vector<std::string> SectionKeys(std::string_view text, std::string_view section);

// False when the pair cannot be stored without changing the file's structure: a line break
// anywhere, a ']' in the section, an empty key, a '=' in the key, or a key that would read as a
// section or a comment.
bool IsStorable(std::string_view section, std::string_view key, std::optional<std::string_view> value);

// The text with [section] key set to `value` (std::nullopt removes the key). Every other byte stays
// as it was: a present key has its line replaced; a missing key goes after the last non-blank line
// of its section; a missing section is added at the end. New lines use the file's line ends.
// `changed` tells whether anything differs. The caller checks IsStorable first.
std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::optional<std::string_view> value, bool* changed);

// The text without the section (every occurrence of it), keeping the blank lines that separated it.
std::string RemoveSection(std::string_view text, std::string_view section, bool* changed);

// The classic integer reader.
int32_t ParseInt(std::string_view text);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform::profile_text
