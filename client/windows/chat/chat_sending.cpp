/*
 * Builds the bytes sent for a typed chat line and classifies the first character typed into an
 * empty entry. A line holding any character above 0xFF that starts with a command letter and a
 * space goes out with kUnicodeMark and UTF-16LE text. A 'T' tell of that kind keeps its name in
 * the code page and sends only the message wide. Every other line is converted to the system ANSI
 * code page.
 */
#include "windows/chat/chat_sending.h"

#include <cstring>

#include "platform/codepage.h"

namespace chat {
namespace {

constexpr char16_t kSpace = u' ';
constexpr char kWideCommandLetters[] = "ABEGSWYabegswy";
constexpr size_t kShortestUnicodeLine = 3;

std::string Narrow(std::u16string_view text) {
    return platform::WideToCodePage(platform::SystemAnsiCodePage(), text);
}

// Low byte first: U+4E2D becomes 0x2D then 0x4E.
void AppendWide(std::vector<uint8_t>& bytes, std::u16string_view text) {
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
}

template <typename Text>
Text Trimmed(const Text& text) {
    size_t first = 0, last = text.size();
    while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
    return text.substr(first, last - first);
}

bool HasUnicode(const std::u16string& text) {
    for (char16_t c : text)
        if (c > 0xFF) return true;
    return false;
}

}  // namespace

bool IsConsoleLine(const std::u16string& text) { return !text.empty() && (text[0] == u'~' || text[0] == u'`'); }

std::optional<std::vector<uint8_t>> UnicodeChatPayload(const std::u16string& text) {
    // A line such as "y " followed by U+4E2D qualifies; "yell " followed by the same character
    // does not, because index 1 is not a space, so it takes the narrow path.
    if (!HasUnicode(text) || text.size() < kShortestUnicodeLine || text[1] != kSpace) return std::nullopt;
    const char16_t letter = text[0];
    std::vector<uint8_t> payload;
    // The letter, a space and the mark come first, then every character after index 2 in two
    // bytes.
    if (letter < 0x80 && std::strchr(kWideCommandLetters, static_cast<char>(letter)) != nullptr) {
        payload = {static_cast<uint8_t>(letter), ' ', kUnicodeMark[0], kUnicodeMark[1], kUnicodeMark[2]};
        AppendWide(payload, std::u16string_view(text).substr(2));
        return payload;
    }
    if (letter != u'T' && letter != u't') return std::nullopt;
    // The name runs from index 2 to the next space; a tell with no space after the name falls back
    // to the narrow form.
    const size_t nameEnd = text.find(kSpace, 2);
    if (nameEnd == std::u16string::npos) return std::nullopt;
    const std::string name = Trimmed(Narrow(std::u16string_view(text).substr(2, nameEnd - 2)));
    const std::u16string message = Trimmed(text.substr(nameEnd + 1));
    payload = {static_cast<uint8_t>(letter), ' '};
    payload.insert(payload.end(), name.begin(), name.end());
    payload.push_back(' ');
    payload.insert(payload.end(), std::begin(kUnicodeMark), std::end(kUnicodeMark));
    AppendWide(payload, message);
    return payload;
}

std::vector<uint8_t> ChatPayload(const std::u16string& text) {
    if (std::optional<std::vector<uint8_t>> wide = UnicodeChatPayload(text)) return *wide;
    const std::string narrow = Narrow(text);
    return std::vector<uint8_t>(narrow.begin(), narrow.end());
}

FirstCharRule FirstCharRuleOf(int32_t character) {
    static constexpr char kRefused[] = "\t\r \"',./:;<>?[]{|}";
    static constexpr char kShiftedDigits[] = "!@#$%^&*";
    // Anything outside 1 to 0x7F gets the default-constructed rule.
    if (character <= 0 || character >= 0x80) return {};
    const char c = static_cast<char>(character);
    if (c >= '1' && c <= '8') return {FirstCharAction::kQuickBar, c - '0'};
    // '!' gives slot 1 and '*' slot 8, the same slots as the digits that share their keys on a US
    // layout.
    if (const char* at = std::strchr(kShiftedDigits, c)) return {FirstCharAction::kQuickBar, int32_t(at - kShiftedDigits) + 1};
    if (c == '\\') return {FirstCharAction::kBackslashPage, 0};
    if (std::strchr(kRefused, c) != nullptr) return {FirstCharAction::kRefuse, 0};
    return {};
}

}  // namespace chat
