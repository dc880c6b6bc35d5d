// Little-endian fields of the updater's files, read and written byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace updater {

// Lowest byte first, so the bytes 34 12 read as 0x1234. The caller keeps offset + 2 within bytes,
// because indexing the view checks nothing.
inline uint16_t ReadLe16(std::string_view bytes, size_t offset) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) | (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

// Byte i is shifted left by 8 * i, so 01 00 00 80 reads as 0x80000001. Each byte passes through
// uint8_t first, so a char above 0x7F cannot fill the high bits with ones.
inline uint32_t ReadLe32(std::string_view bytes, size_t offset) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
    return value;
}

// This is the inverse of ReadLe16: 0x1234 appends 34, then 12.
inline void AppendLe16(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

inline void AppendLe32(std::string& out, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace updater
