// Parsing and rewriting of profile-file text. Reads and writes agree on one rule for duplicates:
// the first matching key (searching every section of that name in file order) is the one that
// counts, so a value written is the value read back.
#include "profile_text.h"

#include <cstdint>

namespace platform::profile_text {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// CR is stripped along with blanks, so a key or value before a stray CR compares equal to its bare
// text.
std::string_view Trim(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && (IsBlank(text[start]) || text[start] == '\r')) ++start;
    size_t end = text.size();
    while (end > start && (IsBlank(text[end - 1]) || text[end - 1] == '\r')) --end;
    return text.substr(start, end - start);
}

std::string_view Unquote(std::string_view value) {
    // Only one outer pair goes, and only when both ends are quotes: "\"a" stays as it is, and a
    // lone pair of quotes becomes empty.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The first non-blank character decides: ';' or '#' makes a comment, '[' with a later ']' a
// section, otherwise an '=' with a non-empty key a key; anything else stays Other and rewrites
// carry it through untouched.
Line Classify(std::string_view text, size_t start, size_t contentEnd, size_t end) {
    Line line;
    line.start = start;
    line.contentEnd = contentEnd;
    line.end = end;
    std::string_view content = Trim(text.substr(start, contentEnd - start));
    if (content.empty()) return line;
    if (content[0] == ';' || content[0] == '#') {
        line.kind = LineKind::Comment;
    } else if (content[0] == '[') {
        // Text after the ']' is ignored, so "[A] x" is section A, and a '[' with no ']' stays
        // Other.
        size_t close = content.find(']');
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = Trim(content.substr(1, close - 1));
        }
    } else {
        // The first '=' splits the line, so in "a=b=c" the key is a and the value is b=c.
        size_t equals = content.find('=');
        if (equals != std::string_view::npos) {
            std::string_view key = Trim(content.substr(0, equals));
            if (!key.empty()) {
                line.kind = LineKind::Key;
                line.name = key;
                line.value = Unquote(Trim(content.substr(equals + 1)));
            }
        }
    }
    return line;
}

// Index of the first Key line of [section] key, or lines.size().
size_t FindKeyLine(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    // Lines before the first header belong to no section and never match; a header of another name
    // stops matching and a repeated header of this name resumes it, so duplicate sections are
    // searched in file order.
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.kind == LineKind::Section)
            inSection = EqualsIgnoringCase(line.name, section);
        else if (inSection && line.kind == LineKind::Key && EqualsIgnoringCase(line.name, key))
            return i;
    }
    return lines.size();
}

std::string_view LineEndOf(std::string_view text) {
    size_t newline = text.find('\n');
    // The first line's ending decides for the whole file; an empty file or one without any LF gets
    // LF.
    if (newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r') return "\r\n";
    return "\n";
}

bool IsBlankLine(std::string_view text, const Line& line) {
    // A comment line does not count as blank, so comments count as content when new keys are
    // placed and when removed sections are trimmed.
    return Trim(text.substr(line.start, line.contentEnd - line.start)).empty();
}

void AppendUnique(std::vector<std::string>* names, std::string_view name) {
    for (const std::string& existing : *names)
        if (EqualsIgnoringCase(existing, name)) return;
    // The first spelling is kept; later names that differ only in case are dropped.
    names->emplace_back(name);
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Only ASCII A-Z is folded; any other byte, UTF-8 included, must match exactly.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

std::vector<Line> ParseLines(std::string_view text) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t newline = text.find('\n', start);
        // end includes the LF, so joining every line's start..end rebuilds the text exactly; a
        // last line without LF ends at text.size().
        size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
        size_t contentEnd = newline == std::string_view::npos ? text.size() : newline;
        // Only a CR directly before the LF, or at the very end of the text, is left out of the
        // content.
        if (contentEnd > start && text[contentEnd - 1] == '\r') --contentEnd;
        lines.push_back(Classify(text, start, contentEnd, end));
        start = end;
    }
    return lines;
}

std::optional<std::string_view> FindValue(std::string_view text, std::string_view section, std::string_view key) {
    section = Trim(section);
    key = Trim(key);
    std::vector<Line> lines = ParseLines(text);
    size_t index = FindKeyLine(lines, section, key);
    // nullopt means the key is absent; a present key with an empty value returns an empty view,
    // which callers use in place of their default.
    if (index == lines.size()) return std::nullopt;
    // The view points into text and is valid only while the caller's string lives.
    return lines[index].value;
}

std::vector<std::string> SectionNames(std::string_view text) {
    std::vector<std::string> names;
    for (const Line& line : ParseLines(text))
        if (line.kind == LineKind::Section) AppendUnique(&names, line.name);
    return names;
}

std::vector<std::string> SectionKeys(std::string_view text, std::string_view section) {
    section = Trim(section);
    std::vector<std::string> keys;
    bool inSection = false;
    for (const Line& line : ParseLines(text)) {
        if (line.kind == LineKind::Section)
            inSection = EqualsIgnoringCase(line.name, section);
        else if (inSection && line.kind == LineKind::Key)
            AppendUnique(&keys, line.name);
    }
    return keys;
}

bool IsStorable(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
    // A ']' in the name would end the header early on reading, so the section would not come back
    // under the same name.
    if (HasLineBreak(section) || section.find(']') != std::string_view::npos) return false;
    std::string_view trimmedKey = Trim(key);
    // Line breaks and '=' are tested on the untrimmed key but emptiness on the trimmed one, so " "
    // is refused while " a " is taken and stored as a.
    if (trimmedKey.empty() || HasLineBreak(key) || key.find('=') != std::string_view::npos) return false;
    // A key starting with one of these characters would be read back as a section header or a
    // comment.
    if (trimmedKey[0] == '[' || trimmedKey[0] == ';' || trimmedKey[0] == '#') return false;
    // A null value means removal, so only a present value is checked.
    if (value && HasLineBreak(*value)) return false;
    return true;
}

std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::optional<std::string_view> value, bool* changed) {
    // Trimmed as in FindValue, so a written key is found again by the same lookup.
    section = Trim(section);
    key = Trim(key);
    *changed = false;
    std::vector<Line> lines = ParseLines(text);
    std::string_view lineEnd = LineEndOf(text);
    size_t index = FindKeyLine(lines, section, key);

    if (index < lines.size()) {
        const Line& line = lines[index];
        std::string result(text.substr(0, line.start));
        if (value) {
            // Nothing to do when the file already says this; start-up writes back every default.
            if (line.value == *value) return std::string(text);
            // A replacement keeps the file's spelling of the key but drops the old spacing and
            // quotes; appending from contentEnd keeps the old line ending.
            result.append(line.name);
            result += '=';
            result.append(*value);
            result.append(text.substr(line.contentEnd));
        } else {
            // The whole line goes, terminator included; a later duplicate of the same key in the
            // section is then the one read.
            result.append(text.substr(line.end));
        }
        *changed = true;
        return result;
    }
    // Removing a key that is absent leaves the text as it was and changed false.
    if (!value) return std::string(text);

    std::string newLine(key);
    newLine += '=';
    newLine.append(*value);
    newLine.append(lineEnd);

    // The first section of that name receives the key, after its last non-blank line.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::Section || !EqualsIgnoringCase(lines[i].name, section)) continue;
        size_t last = i;
        // The scan stops at the next header, so a section's trailing blank lines stay below the
        // new key and still separate it from the next section.
        for (size_t j = i + 1; j < lines.size() && lines[j].kind != LineKind::Section; ++j)
            if (!IsBlankLine(text, lines[j])) last = j;
        const Line& after = lines[last];
        std::string result(text.substr(0, after.end));
        // An unterminated last line (perhaps ending in a lone CR) needs its line end first.
        if (after.end == 0 || text[after.end - 1] != '\n') result.append(lineEnd);
        result += newLine;
        result.append(text.substr(after.end));
        *changed = true;
        return result;
    }

    std::string result(text);
    // An unterminated last line gets a line end first, so the header starts on a line of its own.
    if (!result.empty() && result.back() != '\n') result.append(lineEnd);
    // A blank line keeps the new section apart from the one before it.
    if (!lines.empty() && !IsBlankLine(text, lines.back())) result.append(lineEnd);
    // E.g. "[a]\nx=1" with section b and k=v becomes "[a]\nx=1\n\n[b]\nk=v\n"; an empty text
    // becomes just "[b]\nk=v\n".
    result += '[';
    result.append(section);
    result += ']';
    result.append(lineEnd);
    result += newLine;
    *changed = true;
    return result;
}

std::string RemoveSection(std::string_view text, std::string_view section, bool* changed) {
    section = Trim(section);
    *changed = false;
    std::vector<Line> lines = ParseLines(text);
    std::string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < lines.size()) {
        // Lines outside the section, including those before the first header, are copied byte for
        // byte.
        if (lines[i].kind != LineKind::Section || !EqualsIgnoringCase(lines[i].name, section)) {
            result.append(text.substr(lines[i].start, lines[i].end - lines[i].start));
            ++i;
            continue;
        }
        *changed = true;
        // A section runs to the next header of any name; each header of this name is dropped with
        // its body, so every duplicate goes.
        size_t next = i + 1;
        while (next < lines.size() && lines[next].kind != LineKind::Section) ++next;
        // The walk back stops at the first body line; e.g. a body "x=1\n\n\n" keeps its two blank
        // lines and drops x=1.
        size_t keepFrom = next;  // trailing blank lines stay to separate the neighbours
        while (keepFrom > i + 1 && IsBlankLine(text, lines[keepFrom - 1])) --keepFrom;
        for (size_t j = keepFrom; j < next; ++j) result.append(text.substr(lines[j].start, lines[j].end - lines[j].start));
        i = next;
    }
    return result;
}

int32_t ParseInt(std::string_view text) {
    // Only spaces and tabs are skipped; a leading '+' or any other character stops parsing and
    // gives 0.
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    // Unsigned arithmetic wraps at 32 bits as the classic reader did, so "4294967295" and
    // "0xFFFFFFFF" both read as -1 and no input overflows.
    uint32_t number = 0;
    // The prefix is recognised after an optional minus, so "-0x10" reads as -16.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        for (i += 2; i < text.size(); ++i) {
            char c = text[i];
            uint32_t digit;
            if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
            else break;
            number = number * 16u + digit;
        }
    } else {
        // Parsing stops at the first non-digit, so "12abc" reads as 12, and "0x" with no digits
        // after it reads as 0.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            number = number * 10u + static_cast<uint32_t>(text[i] - '0');
    }
    // The negation is done in unsigned arithmetic, so "-2147483648" gives INT32_MIN without
    // overflow.
    if (negative) number = 0u - number;
    return static_cast<int32_t>(number);
}

}  // namespace platform::profile_text
