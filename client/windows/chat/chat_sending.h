// What a typed chat line becomes on the wire, and which first characters the empty entry refuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/send_path.h"

namespace chat {

// The longest line the entry takes: its Unicode form (two bytes a character and one more) must fit
// one packet, and so must the 8-bit form of a double-byte code page.
inline constexpr int32_t kMaxEntryCharacters = static_cast<int32_t>((protocol::kMaxSendPayload - 1) / 2);
// The bytes that mark the 16-bit text of the Unicode form.
inline constexpr uint8_t kUnicodeMark[3] = {1, 0, 0};

// True for a line the console commands take ('~' or '`' first).
bool IsConsoleLine(const std::u16string& text);

// The Unicode form of a line, when the line needs it and has a form: a one-letter command (A, B, E,
// G, S, W, Y) and a space, then the text as UTF-16; or "t name message" with the name as 8-bit text.
std::optional<std::vector<uint8_t>> UnicodeChatPayload(const std::u16string& text);
// The payload of channel 1 for a typed line: the Unicode form when it applies, else the 8-bit text.
std::vector<uint8_t> ChatPayload(const std::u16string& text);

// The empty entry's rule for its first character.
enum class FirstCharAction : uint8_t {
    kAccept,
    kRefuse,          // refused, nothing done
    kQuickBar,        // refused; uses quick-bar slot `slot`
    kBackslashPage,   // refused; opens the page of the '\' key
};
struct FirstCharRule {
    FirstCharAction action = FirstCharAction::kAccept;
    int32_t slot = 0;  // 1 to 8 for kQuickBar
};
FirstCharRule FirstCharRuleOf(int32_t character);

}  // namespace chat
