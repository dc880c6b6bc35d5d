// Texts of the chat program: wire conversion, socket error descriptions, idle durations, name
// comparison.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace chat {

// Wire text is 8-bit text in the system code page. A received line that is valid UTF-8 with
// characters beyond ASCII is read as UTF-8 instead, since many servers and clients send that now.
std::u16string FromWire(std::string_view bytes);
std::string ToWire(std::u16string_view text);

// The description of a classic socket error code ("Connection refused." for 10061).
std::string SocketErrorText(int32_t code);

// "1 hours, 2 minutes, and 5 seconds" for 3725.
std::string FormatDuration(int64_t seconds);

// Nicknames and friend names match without regard to case and surrounding blanks.
bool SameName(std::string_view a, std::string_view b);
std::string Trimmed(std::string_view text);

}  // namespace chat
