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
    value &= kFifteenBits;
    if (value < kPacked15OneByteLimit) {
        out[0] = static_cast<uint8_t>(value | kPacked15OneByteFlag);
        return 1;
    }
    out[0] = static_cast<uint8_t>(value >> 8);
    out[1] = static_cast<uint8_t>(value & 0xFF);
    return 2;
}

void WriteLe16(uint32_t value, uint8_t* out) {
    out[0] = static_cast<uint8_t>(value & 0xFF);
    out[1] = static_cast<uint8_t>((value >> 8) & kSevenBits);
}

void WritePacked23(uint32_t value, uint8_t* out) {
    out[0] = static_cast<uint8_t>((value >> kPacked23HighShift) & 0xFF);
    out[1] = static_cast<uint8_t>(value & 0xFF);
    out[2] = static_cast<uint8_t>((value >> 8) & kSevenBits);
}

void WritePacked31(uint32_t value, uint8_t* out) {
    out[0] = static_cast<uint8_t>(value / kPacked31Unit);
    WritePacked23(value % kPacked31Unit, out + 1);
}

}  // namespace protocol
