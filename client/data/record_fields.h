// Field helpers shared by the readers and writers of the game's fixed-record data files: texts
// padded with blanks, signed 16-bit values and the whole-file load into a table. The callers check
// that each record lies inside the file; within a record every offset is a named constant, so these
// only assemble bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/byte_fields.h"

namespace client::data {

using Bytes = std::vector<uint8_t>;

using formats::LoadI16;
using formats::StoreI16;

// A fixed-width text field as the game reads it: the bytes up to the first zero (the game copies
// the field into a zero-terminated buffer), then without trailing blanks.
inline std::string LoadText(const uint8_t* at, size_t width) {
    size_t length = 0;
    while (length < width && at[length] != 0) ++length;
    while (length > 0 && at[length - 1] == ' ') --length;
    return std::string(reinterpret_cast<const char*>(at), length);
}

// Writes a text into a fixed-width field, cut to the width and padded with blanks, as the game's
// own editors stored them.
inline void StoreText(uint8_t* at, size_t width, std::string_view text) {
    for (size_t i = 0; i < width; ++i) at[i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}

// The number of whole records of `recordSize` bytes in a file; a trailing partial record is ignored.
inline size_t WholeRecords(size_t fileSize, size_t recordSize) { return fileSize / recordSize; }

// The file of the program directory, whole; nothing when it cannot be opened or read.
std::optional<Bytes> ReadDataFile(const char* fileName);

}  // namespace client::data
