/*
 * Out-of-line writers and readers of the number forms every packet payload uses: packed15 for
 * lengths and small numbers, a le16 writer that keeps 15 bits, packed23 in three bytes, and
 * packed31, which puts a count of 8,000,000s in front of a packed23 of the rest.
 */
#include "protocol/number_encodings.h"

#include "formats/byte_fields.h"

namespace protocol {
namespace {

constexpr uint8_t kPacked15OneByteFlag = 0x80;
constexpr uint32_t kFifteenBits = 0x7FFF;
constexpr uint32_t kSevenBits = 0x7F;
constexpr uint32_t kPacked23HighShift = 15;

}  // namespace

size_t WritePacked15(uint32_t value, uint8_t* out) {
    // Masking to 15 bits keeps the two-byte form's first byte below 0x80, so its top bit never
    // reads as the one-byte flag; for example 200 is sent as 0x00 0xC8, while 5 is sent as 0x85.
    value &= kFifteenBits;
    if (value < kPacked15OneByteLimit) {
        out[0] = static_cast<uint8_t>(value | kPacked15OneByteFlag);
        return 1;
    }
    out[0] = static_cast<uint8_t>(value >> 8);
    out[1] = static_cast<uint8_t>(value & 0xFF);
    return 2;
}

bool ReadPacked15(const uint8_t* bytes, size_t available, uint32_t* value, size_t* size) {
    if (available < 1) return false;
    if ((bytes[0] & kPacked15OneByteFlag) != 0) {
        *value = bytes[0] & kSevenBits;
        *size = 1;
        return true;
    }
    if (available < 2) return false;
    *value = (static_cast<uint32_t>(bytes[0]) << 8) | bytes[1];
    *size = 2;
    return true;
}

void WriteLe16(uint32_t value, uint8_t* out) {
    out[0] = static_cast<uint8_t>(value & 0xFF);
    // The high byte drops bit 15, so 0x8001 is written as 0x01 0x00.
    out[1] = static_cast<uint8_t>((value >> 8) & kSevenBits);
}

uint16_t ReadLe16(const uint8_t* bytes) { return formats::LoadU16(bytes); }

int16_t ReadSignedLe16(const uint8_t* bytes) { return formats::LoadI16(bytes); }

void WritePacked23(uint32_t value, uint8_t* out) {
    // Byte 0 holds the 32768s, byte 1 the low 8 bits and byte 2 bits 8 to 14; for example 100000
    // gives 3, 160, 6, and the reader's 3*32768 + 6*256 + 160 gives 100000 back.
    out[0] = static_cast<uint8_t>((value >> kPacked23HighShift) & 0xFF);
    out[1] = static_cast<uint8_t>(value & 0xFF);
    out[2] = static_cast<uint8_t>((value >> 8) & kSevenBits);
}

uint32_t ReadPacked23(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) * 32768u + static_cast<uint32_t>(bytes[2]) * 256u + bytes[1];
}

void WritePacked31(uint32_t value, uint8_t* out) {
    // For example 20,000,000 gives byte 0 = 2 and a packed23 of 4,000,000; byte 0 keeps only the
    // low 8 bits of the count.
    out[0] = static_cast<uint8_t>(value / kPacked31Unit);
    WritePacked23(value % kPacked31Unit, out + 1);
}

uint32_t ReadPacked31(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) * kPacked31Unit + ReadPacked23(bytes + 1);
}

}  // namespace protocol
