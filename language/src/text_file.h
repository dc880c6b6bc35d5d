// The texts of one language, as read from its text file.
//
// The file is UTF-8, one text per line: "<number> = <text>". Blank lines and lines starting with
// '#' or ';' are comments. The text is trimmed of blanks at both ends; to keep blanks, put the text
// in double quotes. Inside the text, \n, \t, \" and \\ stand for a line feed, a tab, a quote and a
// backslash. An empty text counts as untranslated (the English text shows). A line "codepage = <n>" chooses the 8-bit code page the texts are converted to (by
// default the one usual for the language's name, else 1252). Malformed lines are reported on stderr
// with their line number and skipped; the rest of the file still counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace language {

// Longest text handed out, in bytes (the caller's buffer holds one more for the terminator).
constexpr size_t kMaxTextBytes = 255;
constexpr uint32_t kDefaultCodePage = 1252;

struct TextTable {
    uint32_t codePage = kDefaultCodePage;
    std::unordered_map<int32_t, std::string> texts;  // already converted and cut to kMaxTextBytes
};

// The code page usual for a language name ("russian" -> 1251, "japanese" -> 932, ...); 1252 for
// names it does not know.
uint32_t CodePageForLanguage(std::string_view languageName);

// Parses the file's contents. `origin` names the file in messages.
TextTable ParseTextFile(std::string_view contents, std::string_view languageName, const std::string& origin);

// Compares names without regard to ASCII case.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Cuts 8-bit text to at most `maxBytes` bytes without splitting a double-byte character.
std::string CutToBytes(std::string text, size_t maxBytes, uint32_t codePage);

}  // namespace language
