// What the resource tables share: fixed-size little-endian records, frame sequences of 128 entries,
// the next-frame rules, and the loops that read and write whole tables of records.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/record_fields.h"

namespace client::data {

inline constexpr size_t kFramesPerSequence = 128;
template <typename T>
using PerFrame = std::array<T, kFramesPerSequence>;

// Next-frame rules shared by the frame sequences.
inline constexpr int kNextFrame = 0;
inline constexpr int kJumpToFrame = 1;
inline constexpr int kStayOnFrame = 2;

// Fields named reserved... are bytes the client does not read; they are kept so that a table written
// back is the table that was read, byte for byte.

// The record loops the table readers and writers share.
namespace record_io {

// The little-endian fields every table record is made of.
using formats::LoadI32;
using formats::LoadU16;
using formats::LoadU32;
using formats::StoreI32;
using formats::StoreU16;
using formats::StoreU32;

inline void LoadBytes(const uint8_t* at, std::span<uint8_t> out) { std::copy(at, at + out.size(), out.begin()); }
inline void StoreBytes(uint8_t* at, std::span<const uint8_t> in) { std::copy(in.begin(), in.end(), at); }

// Reads `count` whole records with `parse`; a trailing partial record is ignored.
template <typename Record, typename Parse>
std::vector<Record> ParseRecords(std::span<const uint8_t> file, size_t recordSize, size_t first, Parse parse) {
    std::vector<Record> records;
    const size_t total = WholeRecords(file.size(), recordSize);
    if (total > first) records.reserve(total - first);
    for (size_t i = first; i < total; ++i) records.push_back(parse(file.data() + i * recordSize));
    return records;
}

template <typename Record, typename Write>
Bytes WriteRecords(std::span<const Record> records, size_t recordSize, size_t first, Write write) {
    Bytes file((records.size() + first) * recordSize);
    for (size_t i = 0; i < records.size(); ++i) write(records[i], file.data() + (i + first) * recordSize);
    return file;
}

}  // namespace record_io

}  // namespace client::data
