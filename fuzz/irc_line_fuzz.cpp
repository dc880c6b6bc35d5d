// Server bytes through the line assembler and the parser.
#include <cstddef>
#include <cstdint>
#include <string>
#include <algorithm>

#include "chat/irc_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    chat::LineAssembler assembler;
    // Feed in uneven pieces, as receives would deliver them.
    size_t at = 0;
    while (at < size) {
        const size_t piece = std::min<size_t>(size - at, 1 + (data[at] % 97));
        assembler.Append(reinterpret_cast<const char*>(data) + at, piece);
        at += piece;
        std::string line;
        while (assembler.NextLine(&line)) {
            const chat::ParsedLine parsed = chat::ParseLine(line);
            if (parsed.wordCount > chat::kWordCount) __builtin_trap();
            (void)chat::SenderNickname(parsed.prefix);
            (void)chat::SplitWords(parsed.trailing, 200);
        }
        if (assembler.Pending() > chat::kMaxPendingBytes + 97) __builtin_trap();
    }
    return 0;
}
