// The swear filter: listed words in chat text are replaced, letter for letter, by symbols.
#pragma once

#include <cstdint>
#include <string>

namespace chat {

inline constexpr const char* kSwearWords[] = {"ass",  "bitch", "cum",  "cunt", "clit", "damn", "dick",
                                              "fuck", "hoor",  "kunt", "piss", "shit", "suck", "whore"};
inline constexpr char16_t kSwearSymbols[] = u"!@#$%&*^";

// Replaces every listed word in place. A character that breaks a partial match is not tried again
// as the start of a new one, so "aass" keeps its letters. `random` picks the symbols (modulo 8).
void FilterSwearWords(std::u16string& text, uint32_t (*random)());
// The same with the process's random numbers, only when [Parents] SwearFilter is 1.
void ApplySwearFilter(std::u16string& text);

}  // namespace chat
