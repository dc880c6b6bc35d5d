/*
 * Turns the server's templated chat messages into text and prepares typed lines for the chat view.
 * ReadTemplatedMessage takes a colour byte and a little-endian message number from a three-byte
 * header and fetches that record through the caller's reader. It then decodes the tagged arguments
 * after the header with ReadTemplateArguments, substitutes them into the record text with
 * ExpandTemplateText and runs the swear filter over the result. StatusLineBytes and
 * PrepareChatLine each pick an 8-bit or a 16-bit form of a line, depending on whether every
 * character fits in a byte.
 */
#include "windows/chat/chat_templates.h"

#include "corvane/text.h"
#include "protocol/number_encodings.h"
#include "windows/chat/swear_filter.h"

namespace chat {
namespace {

constexpr char16_t kReferenceMark = u'$';
constexpr char16_t kWideReferenceMark = 0xFF04;
constexpr char16_t kWideDigitOne = 0xFF11;
constexpr char16_t kWideDigitNine = 0xFF19;
constexpr size_t kTemplateHeaderBytes = 3;

// Each byte becomes one UTF-16 unit of the same value (0 to 255).
std::u16string Widen(const uint8_t* bytes, size_t count) {
    std::u16string text;
    text.reserve(count);
    for (size_t i = 0; i < count; ++i) text.push_back(bytes[i]);
    return text;
}

// Digits and the minus sign are ASCII, so copying them one for one into char16_t is exact: -42
// gives u"-42".
std::u16string Decimal(int64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Cuts to at most `limit` units without leaving the first half of a pair at the end.
void CutWide(std::u16string& text, size_t limit) {
    // Example: with a limit of 4094, a 4095-unit text whose unit 4093 is a high surrogate is cut
    // to 4094 and then loses that unit, leaving 4093.
    if (text.size() <= limit) return;
    text.resize(limit);
    if (!text.empty() && IsHighSurrogate(text.back())) text.pop_back();
}

}  // namespace

// Each argument is a tag byte followed by its data. The tag is consumed before its data is
// checked, so `left` counts only the bytes after the tag. On a truncated or unknown argument the
// arguments read so far are returned.
std::vector<TemplateArgument> ReadTemplateArguments(const uint8_t* payload, size_t length, size_t offset) {
    std::vector<TemplateArgument> arguments;
    size_t at = offset;
    while (at < length) {
        const uint8_t tag = payload[at++];
        const size_t left = length - at;
        TemplateArgument argument;
        switch (static_cast<ArgumentTag>(tag)) {
            // 'i': two bytes, signed and low byte first, shown in decimal.
            case ArgumentTag::kShort:
                if (left < 2) return arguments;
                argument.text = Decimal(protocol::ReadSignedLe16(payload + at));
                at += 2;
                break;
            case ArgumentTag::kLong:
                if (left < protocol::kPacked31Bytes) return arguments;
                argument.text = Decimal(protocol::ReadPacked31(payload + at));
                at += protocol::kPacked31Bytes;
                break;
            case ArgumentTag::kText: {
                // The count byte and `count` text bytes must both remain. The check is written as
                // left - 1 < count so it cannot wrap: with left 4 and count 3 it passes and reads
                // 3 bytes.
                if (left < 1 || left - 1 < payload[at]) return arguments;
                const size_t count = payload[at];
                argument.text = Widen(payload + at + 1, count);
                at += 1 + count;
                break;
            }
            case ArgumentTag::kWideText: {
                // Each 16-bit character takes two bytes, so 2 * count bytes must follow the count
                // byte.
                if (left < 1 || left - 1 < 2u * payload[at]) return arguments;
                const size_t count = payload[at];
                for (size_t i = 0; i < count; ++i)
                    argument.text.push_back(static_cast<char16_t>(payload[at + 1 + 2 * i] | (payload[at + 2 + 2 * i] << 8)));
                at += 1 + 2 * count;
                break;
            }
            // 'X' carries a 16-bit value and no text; ExpandTemplateText does not count it as a
            // referable argument.
            case ArgumentTag::kAttribute:
                if (left < 2) return arguments;
                argument.attribute = true;
                argument.attributeValue = protocol::ReadLe16(payload + at);
                at += 2;
                break;
            // The length of an unknown tag cannot be known, so nothing after it can be read.
            default:
                return arguments;
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

// `lastReference` starts at 0 and persists between references, so a '$' with a non-digit selector
// repeats the previous one.
ExpandedTemplate ExpandTemplateText(const std::u16string& text, uint32_t attribute,
                                    const std::vector<TemplateArgument>& arguments) {
    ExpandedTemplate result;
    result.attribute = attribute;
    size_t lastReference = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A mark in the last position has no selector and is copied as it stands.
        if ((c != kReferenceMark && c != kWideReferenceMark) || i + 1 == text.size()) {
            result.text.push_back(c);
            continue;
        }
        // The selector is always consumed, so in "$x" the 'x' is dropped and the argument of the
        // last reference is inserted instead.
        const char16_t selector = text[++i];
        if (selector >= u'1' && selector <= u'9')
            lastReference = selector - u'1';
        else if (selector >= kWideDigitOne && selector <= kWideDigitNine)
            lastReference = selector - kWideDigitOne;
        // Walk to the referenced argument; an 'X' met on the way sets the attribute.
        size_t seen = 0;
        // The walk starts over at each reference, so the 'X' arguments before it are applied again
        // each time. Example: with arguments [X 5, s "Bob", i 3], "$2" skips the X (attribute
        // becomes 5), passes "Bob" as index 0 and inserts "3". A reference past the last argument
        // inserts nothing but still applies every nonzero 'X'.
        for (const TemplateArgument& argument : arguments) {
            if (argument.attribute) {
                if (argument.attributeValue != 0) result.attribute = argument.attributeValue;
                continue;
            }
            if (seen++ == lastReference) {
                result.text += argument.text;
                break;
            }
        }
    }
    return result;
}

// `read` is called with no null check, so the caller must supply it. Byte 0 serves both as the
// colour and as the status-line switch. Bytes 1-2 hold the message number, low byte first.
TemplatedMessage ReadTemplatedMessage(const uint8_t* payload, size_t length, MessageReader read) {
    TemplatedMessage message;
    if (length < kTemplateHeaderBytes) return message;
    message.valid = true;
    message.toStatusLines = payload[0] == kToStatusLines;
    message.colour = payload[0];
    message.number = protocol::ReadLe16(payload + 1);
    const client::MessageRecord record = read(message.number);
    message.expanded =
        ExpandTemplateText(record.text, record.attribute, ReadTemplateArguments(payload, length, kTemplateHeaderBytes));
    ApplySwearFilter(message.expanded.text);
    return message;
}

// Empty text counts as narrow and gives an empty string. Only the low 16 bits of the attribute are
// stored. Example: u"Ω" (0x03A9) with attribute 0x0102 gives bytes 03 02 01 A9 03.
std::string StatusLineBytes(const std::u16string& text, uint32_t attribute) {
    bool narrow = true;
    for (char16_t c : text) narrow = narrow && c < 256;
    std::string bytes;
    if (narrow) {
        for (char16_t c : text) bytes.push_back(static_cast<char>(c));
        return bytes;
    }
    bytes.push_back(3);
    bytes.push_back(static_cast<char>(attribute & 0xFF));
    bytes.push_back(static_cast<char>((attribute >> 8) & 0xFF));
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// `wide` is written only on the 16-bit path and `narrow` only on the 8-bit path. The 16-bit form
// keeps line breaks as they are. The 8-bit path cuts by index with no surrogate check, since all
// its units are at most 255.
bool PrepareChatLine(const std::u16string& text, std::string* narrow, std::u16string* wide) {
    std::u16string filtered;
    filtered.reserve(text.size());
    bool needsWide = false;
    for (char16_t c : text) {
        const char16_t shown = corvane::WideString::Filter(c);
        needsWide = needsWide || shown > 255;
        filtered.push_back(shown);
    }
    if (needsWide) {
        CutWide(filtered, kMaxChatLineCharacters);
        *wide = std::move(filtered);
        return true;
    }
    narrow->clear();
    for (size_t i = 0; i < filtered.size() && i < kMaxChatLineCharacters; ++i) {
        const char16_t c = filtered[i];
        narrow->push_back(c == u'\n' || c == u'\r' ? ' ' : static_cast<char>(c));
    }
    return false;
}

}  // namespace chat
