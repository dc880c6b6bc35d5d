/*
 * Parses a language text file into a TextTable: "number = text" lines with quoted or bare values
 * and four escapes, an optional "codepage = N" line, and '#' or ';' comment lines. Texts are
 * gathered in UTF-8 first, then converted to the table's code page (from the language name unless
 * the file names one) and cut to kMaxTextBytes without splitting a double-byte character. A bad
 * line is reported on stderr and skipped; the parse goes on.
 */
#include "text_file.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <string>

#include "platform/codepage.h"

namespace language {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kCodePageKey = "codepage";

// A language name, matched without case, and the code page its texts convert to.
struct LanguageCodePage {
    std::string_view name;
    uint32_t codePage;
};

// Names as players write them in [Drivers] Language; anything else is treated as Western.
constexpr LanguageCodePage kLanguageCodePages[] = {
    {"english", 1252},  {"french", 1252},    {"german", 1252},    {"spanish", 1252},   {"italian", 1252},
    {"portuguese", 1252}, {"dutch", 1252},   {"swedish", 1252},   {"danish", 1252},    {"norwegian", 1252},
    {"finnish", 1252},  {"polish", 1250},    {"czech", 1250},     {"slovak", 1250},    {"hungarian", 1250},
    {"romanian", 1250}, {"croatian", 1250},  {"slovenian", 1250}, {"russian", 1251},   {"ukrainian", 1251},
    {"bulgarian", 1251}, {"serbian", 1251},  {"greek", 1253},     {"turkish", 1254},   {"hebrew", 1255},
    {"arabic", 1256},   {"lithuanian", 1257}, {"latvian", 1257},  {"estonian", 1257},  {"thai", 874},
    {"japanese", 932},  {"chinese", 936},    {"korean", 949},     {"taiwanese", 950},  {"traditionalchinese", 950},
};

// Trailing carriage returns go too, so CRLF files parse like LF ones.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Removes one pair of surrounding quotes and resolves the escapes. False for an unknown escape or
// an unclosed quote.
bool Unescape(std::string_view raw, std::string* text) {
    if (!raw.empty() && raw.front() == '"') {
        if (raw.size() < 2 || raw.back() != '"') return false;
        raw = raw.substr(1, raw.size() - 2);
    }
    text->clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            text->push_back(raw[i]);
            continue;
        }
        if (++i == raw.size()) return false;
        switch (raw[i]) {
            case 'n': text->push_back('\n'); break;
            case 't': text->push_back('\t'); break;
            case '"': text->push_back('"'); break;
            case '\\': text->push_back('\\'); break;
            default: return false;
        }
    }
    return true;
}

void Report(const std::string& origin, size_t lineNumber, const char* why) {
    std::fprintf(stderr, "%s:%zu: %s; line skipped\n", origin.c_str(), lineNumber, why);
}

}  // namespace

// Compares byte by byte through tolower, so only letters the current C locale folds match across
// case.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

uint32_t CodePageForLanguage(std::string_view languageName) {
    for (const LanguageCodePage& entry : kLanguageCodePages) {
        if (EqualsNoCase(entry.name, languageName)) return entry.codePage;
    }
    return kDefaultCodePage;
}

// Walks from the start so each lead byte's width is known: with maxBytes 255 and a lead byte at
// 254, keeps 254 bytes rather than half a character.
std::string CutToBytes(std::string text, size_t maxBytes, uint32_t codePage) {
    if (text.size() <= maxBytes) return text;
    size_t keep = 0;
    while (keep < maxBytes) {
        bool lead = platform::IsLeadByte(codePage, static_cast<uint8_t>(text[keep]));
        size_t width = lead ? 2 : 1;
        if (keep + width > maxBytes) break;
        keep += width;
    }
    text.resize(keep);
    return text;
}

TextTable ParseTextFile(std::string_view contents, std::string_view languageName, const std::string& origin) {
    TextTable table;
    table.codePage = CodePageForLanguage(languageName);
    // Only a UTF-8 byte order mark is removed; the texts are read as UTF-8 either way.
    if (contents.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) contents.remove_prefix(kUtf8ByteOrderMark.size());

    // The code page line may stand anywhere, so texts are kept in UTF-8 until the file is read.
    std::unordered_map<int32_t, std::string> utf8Texts;
    size_t lineNumber = 0;
    while (!contents.empty()) {
        size_t end = contents.find('\n');
        std::string_view line = contents.substr(0, end);
        // A last line without a line feed is taken whole, since find gives npos.
        contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
        // Counted before any skip, so reported numbers match the file's lines.
        ++lineNumber;

        line = TrimBlanks(line);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            Report(origin, lineNumber, "no '='");
            continue;
        }
        std::string_view key = TrimBlanks(line.substr(0, equals));
        std::string_view value = TrimBlanks(line.substr(equals + 1));

        // Matched without case; the last valid codepage line wins and applies to every text,
        // wherever it stands.
        if (EqualsNoCase(key, kCodePageKey)) {
            uint32_t codePage = 0;
            auto parsed = std::from_chars(value.data(), value.data() + value.size(), codePage);
            if (parsed.ec != std::errc() || parsed.ptr != value.data() + value.size() ||
                !platform::IsCodePageSupported(codePage)) {
                Report(origin, lineNumber, "unknown code page");
                continue;
            }
            table.codePage = codePage;
            continue;
        }

        int32_t number = 0;
        // from_chars takes a leading minus but no plus, so "-3" is a key and "+3" is reported.
        auto parsed = std::from_chars(key.data(), key.data() + key.size(), number);
        if (parsed.ec != std::errc() || parsed.ptr != key.data() + key.size()) {
            Report(origin, lineNumber, "the key is not a number");
            continue;
        }
        std::string text;
        if (!Unescape(value, &text)) {
            Report(origin, lineNumber, "bad quoting or escape");
            continue;
        }
        // A later line for the same number wins, as a translator adding a correction at the end
        // would expect. An empty text counts as not translated, so the English one shows instead.
        if (text.empty()) {
            utf8Texts.erase(number);
            continue;
        }
        utf8Texts[number] = std::move(text);
    }

    for (auto& [number, utf8] : utf8Texts) {
        std::string bytes = platform::WideToCodePage(table.codePage, platform::Utf8ToUtf16(utf8));
        // The caller sees the text only up to a zero anyway.
        size_t zero = bytes.find('\0');
        if (zero != std::string::npos) bytes.resize(zero);
        // A text that did not convert is left out, so the English one shows rather than nothing.
        if (bytes.empty()) continue;
        table.texts[number] = CutToBytes(std::move(bytes), kMaxTextBytes, table.codePage);
    }
    return table;
}

}  // namespace language
