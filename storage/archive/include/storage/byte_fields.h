// Little-endian fields of the storage formats (archives, stored files, map files). Callers check
// that the field lies inside their buffer before they call these; the helpers only assemble bytes,
// so no record is ever cast over file data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace storage {

inline uint16_t LoadU16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

inline uint32_t LoadU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

inline int32_t LoadI32(const uint8_t* at) { return static_cast<int32_t>(LoadU32(at)); }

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

// True when `size` bytes starting at `offset` lie inside a buffer of `total` bytes; written so that
// no sum can wrap.
inline bool FitsIn(uint64_t offset, uint64_t size, uint64_t total) {
    return offset <= total && size <= total - offset;
}

}  // namespace storage
