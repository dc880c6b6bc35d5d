// The archive key hash. Every archive stores it in its index, so its exact value is part of the
// file format: each character, taken as a signed byte, is folded into one of the four byte lanes.
#include <cstdint>

#include "archive_layout.h"
#include "storage/archive.h"

namespace {
constexpr uint32_t kHashSeed = 0x14A4A2EA;
}

extern "C" uint32_t QAHash32(const char* text) {
    uint32_t hash = kHashSeed;
    if (text == nullptr) return hash;
    for (uint32_t i = 0; text[i] != '\0'; ++i) {
        // Sign extension is deliberate: characters 0x80-0xFF fill the upper lanes with ones.
        const uint32_t widened = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(text[i])));
        hash ^= widened << (8 * (i % 4));
    }
    return hash;
}

namespace qarchive {

namespace {
char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool KeyNameMatches(const uint8_t* nameField, const char* key) {
    for (size_t i = 0; i < kKeyFieldSize; ++i) {
        const char stored = static_cast<char>(nameField[i]);
        if (FoldCase(stored) != FoldCase(key[i])) return false;
        if (stored == '\0') return true;
    }
    return true;
}

}  // namespace qarchive
