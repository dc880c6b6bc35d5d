/*
 * Each listed word is searched for in turn, ignoring the case of ASCII letters, and every match is
 * overwritten with random symbols.
 */
#include "windows/chat/swear_filter.h"

#include <cstdlib>
#include <cstring>

#include "core/client_state.h"

namespace chat {
namespace {

// Only the ASCII letters A-Z are folded.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

uint32_t ProcessRandom() { return static_cast<uint32_t>(std::rand()); }

}  // namespace

void FilterSwearWords(std::u16string& text, uint32_t (*random)()) {
    for (const char* word : kSwearWords) {
        const size_t length = std::strlen(word);
        size_t matched = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (Lower(text[i]) != static_cast<char16_t>(word[matched])) {
                matched = 0;
                continue;
            }
            if (++matched < length) continue;
            const size_t first = i + 1 - length;
            // random() % 8 picks one of the eight symbols; the ninth element of kSwearSymbols is
            // the terminator.
            for (size_t j = first; j <= i; ++j) text[j] = kSwearSymbols[random() % 8];
            matched = 0;
            // Scanning resumes at the first replaced character, which now matches nothing.
            i = first;
        }
    }
}

void ApplySwearFilter(std::u16string& text) {
    if (client::g_client.player.swearFilter == 1) FilterSwearWords(text, ProcessRandom);
}

}  // namespace chat
