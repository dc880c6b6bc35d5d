// Fuzz inputs made of steps, as a server sends a run of messages: a selector byte, a length byte and
// that many payload bytes (fewer at the input's end). Each payload is handed over in a buffer of
// exactly its length, nullptr when empty, so a reader that passes its end meets the sanitizer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

template <typename Step>
void ForEachStep(const uint8_t* data, size_t size, Step step) {
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t selector = data[at];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        std::vector<uint8_t> payload(data + at + 2, data + at + 2 + length);
        at += 2 + length;
        step(selector, payload.empty() ? nullptr : payload.data(), payload.size());
    }
}
