// Byte layout of an archive file, shared by the reader and the writer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qarchive {

// File header: version, index offset, index size, reserved.
constexpr size_t kHeaderSize = 16;
constexpr size_t kVersionField = 0;
constexpr size_t kIndexOffsetField = 4;
constexpr size_t kIndexSizeField = 8;
constexpr size_t kReservedField = 12;
constexpr uint32_t kWrittenVersion = 1;
constexpr uint32_t kHighestReadableVersion = 1;

// Index entry: key hash, file offset of the record header.
constexpr size_t kIndexEntrySize = 8;
constexpr size_t kEntryHashField = 0;
constexpr size_t kEntryOffsetField = 4;

// Record header: zero-padded key name, offset of the data from the header, data size.
constexpr size_t kRecordHeaderSize = 32;
constexpr size_t kKeyFieldSize = 24;
constexpr size_t kDataOffsetField = 24;
constexpr size_t kDataSizeField = 28;

// Keys are compared over the name field only, letter case aside (after the hash, which does not
// ignore case, has picked the candidates).
bool KeyNameMatches(const uint8_t* nameField, const char* key);

}  // namespace qarchive
