// The number encodings that every payload of the game connection shares. Readers take a byte span
// and its length and refuse to read past it; writers fill a caller's buffer and return the count.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/byte_fields.h"

namespace protocol {

// packed15: 0-127 in one byte with the top bit set, 128-32767 in two bytes, high byte first.
inline constexpr uint32_t kPacked15OneByteLimit = 128;
inline constexpr uint32_t kPacked15Limit = 32768;
inline constexpr size_t kPacked15MaxBytes = 2;
// packed23: three bytes, 0 to 8,388,607.
inline constexpr uint32_t kPacked23Limit = 8388608;
inline constexpr size_t kPacked23Bytes = 3;
// packed31: a count of 8,000,000s, then packed23 of the rest.
inline constexpr uint32_t kPacked31Unit = 8000000;
inline constexpr size_t kPacked31Bytes = 4;
inline constexpr size_t kLe16Bytes = 2;

// Writes `value` (masked to 15 bits) and returns 1 or 2.
size_t WritePacked15(uint32_t value, uint8_t* out);
// Reads a packed15 from the front of `bytes`; false when `available` is too short for it (and then
// `value` and `size` are not to be used).
// The readers are inline: handlers call them for every field of every packet.
inline bool ReadPacked15(const uint8_t* bytes, size_t available, uint32_t* value, size_t* size) {
    if (available < 1) return false;
    // Without branches on the form: packets mix both forms at random, which a predictor cannot
    // follow. The second byte is read only when it is there.
    const uint32_t first = bytes[0];
    const bool oneByte = (first & 0x80) != 0;  // the one-byte form's flag
    const uint32_t second = available >= 2 ? bytes[1] : 0;
    *value = oneByte ? (first & 0x7Fu) : ((first << 8) | second);
    *size = oneByte ? 1 : 2;
    return oneByte || available >= 2;
}
// Bytes a packed15 of `value` takes.
inline size_t Packed15Size(uint32_t value) { return value < kPacked15OneByteLimit ? 1 : 2; }

// The client's shared le16 writer sends 15 bits: the high byte keeps (value >> 8) & 0x7F.
void WriteLe16(uint32_t value, uint8_t* out);
// Readers take all 16 bits.
inline uint16_t ReadLe16(const uint8_t* bytes) { return formats::LoadU16(bytes); }
inline int16_t ReadSignedLe16(const uint8_t* bytes) { return formats::LoadI16(bytes); }

// Byte 0 keeps the low 8 bits of value >> 15, so values past the range wrap as the peers expect.
void WritePacked23(uint32_t value, uint8_t* out);
inline uint32_t ReadPacked23(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) * 32768u + static_cast<uint32_t>(bytes[2]) * 256u + bytes[1];
}

void WritePacked31(uint32_t value, uint8_t* out);
inline uint32_t ReadPacked31(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) * kPacked31Unit + ReadPacked23(bytes + 1);
}

}  // namespace protocol
