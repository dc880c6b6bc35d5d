// Little-endian fields, the one set of readers and writers every file format of the suite uses
// (archives, stored files, pictures, sprites, screenshots, map files, sounds, message files).
// Callers check that the field lies inside their buffer before they call these; the helpers only
// assemble bytes, so no record is ever cast over file data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace formats {

inline uint16_t LoadU16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

inline uint32_t LoadU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

inline int32_t LoadI32(const uint8_t* at) { return static_cast<int32_t>(LoadU32(at)); }
inline int16_t LoadI16(const uint8_t* at) { return static_cast<int16_t>(LoadU16(at)); }

inline void StoreU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

inline void StoreU32(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
}

inline void StoreI32(uint8_t* at, int32_t value) { StoreU32(at, static_cast<uint32_t>(value)); }
inline void StoreI16(uint8_t* at, int16_t value) { StoreU16(at, static_cast<uint16_t>(value)); }

// The same fields inside a whole file held as bytes or as a string, at an offset the caller has
// checked.
inline uint16_t LoadU16(std::span<const uint8_t> bytes, size_t offset) { return LoadU16(bytes.data() + offset); }
inline uint32_t LoadU32(std::span<const uint8_t> bytes, size_t offset) { return LoadU32(bytes.data() + offset); }
inline uint16_t LoadU16(std::string_view bytes, size_t offset) {
    return LoadU16(reinterpret_cast<const uint8_t*>(bytes.data()) + offset);
}
inline uint32_t LoadU32(std::string_view bytes, size_t offset) {
    return LoadU32(reinterpret_cast<const uint8_t*>(bytes.data()) + offset);
}

// Appending writers, for files built front to back in a std::vector<uint8_t> or a std::string.
template <typename Bytes>
void AppendU16(Bytes& out, uint16_t value) {
    using Byte = typename Bytes::value_type;
    out.push_back(static_cast<Byte>(value & 0xFF));
    out.push_back(static_cast<Byte>(value >> 8));
}
template <typename Bytes>
void AppendU32(Bytes& out, uint32_t value) {
    AppendU16(out, static_cast<uint16_t>(value & 0xFFFF));
    AppendU16(out, static_cast<uint16_t>(value >> 16));
}

// True when `size` bytes starting at `offset` lie inside a buffer of `total` bytes; written so that
// no sum can wrap.
inline bool FitsIn(uint64_t offset, uint64_t size, uint64_t total) {
    return offset <= total && size <= total - offset;
}

}  // namespace formats
