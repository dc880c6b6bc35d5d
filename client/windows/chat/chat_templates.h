// Templated messages: the server names a message of the message files by number and sends its
// arguments; the client fills the text's '$' references with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/message_files.h"

namespace chat {

inline constexpr uint8_t kToStatusLines = 'd';
// A line of the chat view holds at most this many characters.
inline constexpr size_t kMaxChatLineCharacters = 4094;

enum class ArgumentTag : uint8_t { kShort = 'i', kLong = 'I', kText = 's', kWideText = 'S', kAttribute = 'X' };

struct TemplateArgument {
    bool attribute = false;    // an 'X': no argument, a new attribute value when met before a reference
    std::u16string text;       // the argument as shown
    uint16_t attributeValue = 0;
};

// The arguments from `offset` on. An unknown tag, or a length past the payload, ends them.
std::vector<TemplateArgument> ReadTemplateArguments(const uint8_t* payload, size_t length, size_t offset);

struct ExpandedTemplate {
    std::u16string text;
    uint32_t attribute = 0;
};

// Fills the references of `text`: '$' (or U+FF04) and a digit 1-9 (or U+FF11-U+FF19) takes that
// argument; '$' and anything else repeats the last reference (the first argument when there was
// none); a '$' at the very end stays. A missing argument gives empty text.
ExpandedTemplate ExpandTemplateText(const std::u16string& text, uint32_t attribute,
                                    const std::vector<TemplateArgument>& arguments);

// What a whole message of the templated channel comes to.
struct TemplatedMessage {
    bool valid = false;          // false for a payload too short for its colour and number
    bool toStatusLines = false;  // byte 0 was 'd'
    uint8_t colour = 0;
    uint16_t number = 0;
    ExpandedTemplate expanded;   // swear-filtered
};
using MessageReader = client::MessageRecord (*)(uint32_t number);
TemplatedMessage ReadTemplatedMessage(const uint8_t* payload, size_t length, MessageReader read);

// The message as the status lines store it: 8-bit text when every character fits, else the 16-bit
// form (byte 3, the attribute, UTF-16 little-endian).
std::string StatusLineBytes(const std::u16string& text, uint32_t attribute);

// Every character through the fonts' filter; line breaks become spaces in 8-bit lines. True when the
// line must stay 16-bit (`wide` then holds it), else `narrow` holds it. Cut to kMaxChatLineCharacters
// without splitting a character.
bool PrepareChatLine(const std::u16string& text, std::string* narrow, std::u16string* wide);

}  // namespace chat
