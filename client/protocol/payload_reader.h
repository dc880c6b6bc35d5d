// Reads a server payload's fields off its front without passing its end: every read says whether
// the field was whole, and a read that fails leaves the position where it was. The windows' record
// readers use it so that a record cut by the payload's end ends the message instead of being read
// past it.
//
// Lists of fixed records (a packed15 id, some bytes, packed15 coordinates, ...) are read with
// Records(). Their packed15 fields take one or two bytes at random, so where each field starts
// hangs on the byte before it; reading field by field, the processor either guesses every form (and
// often guesses wrong) or waits on each byte in turn. While 64 bytes or more are left, Records()
// instead takes the one-byte flags of the next 64 bytes into one word and looks up all offsets of a
// record at once from the 8 flags at its start, in a table made for the layout at compile time.
// Near the payload's end it reads field by field.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "protocol/number_encodings.h"

namespace protocol {

// The field kinds a record layout is made of.
enum class RecordField : uint8_t { kByte, kLe16, kPacked15 };

namespace record_layout {

constexpr size_t MaxBytesOf(RecordField field) { return field == RecordField::kByte ? 1 : 2; }

// Where each field of a record starts and how long the record is, for one pattern of one-byte flags
// over its first 8 bytes (bit k for byte k). Eight bytes, so that a table row is found by a shift.
template <size_t Fields>
struct alignas(8) Offsets {
    uint8_t length;
    std::array<uint8_t, Fields> start;
};

template <RecordField... Layout>
constexpr std::array<Offsets<sizeof...(Layout)>, 256> MakeOffsetTable() {
    constexpr RecordField fields[] = {Layout...};
    std::array<Offsets<sizeof...(Layout)>, 256> table{};
    for (uint32_t flags = 0; flags < 256; ++flags) {
        uint32_t at = 0;
        for (size_t i = 0; i < sizeof...(Layout); ++i) {
            table[flags].start[i] = static_cast<uint8_t>(at);
            if (fields[i] == RecordField::kPacked15) at += ((flags >> at) & 1u) != 0 ? 1 : 2;
            else at += static_cast<uint32_t>(MaxBytesOf(fields[i]));
        }
        table[flags].length = static_cast<uint8_t>(at);
    }
    return table;
}

template <RecordField... Layout>
inline constexpr std::array<Offsets<sizeof...(Layout)>, 256> kOffsetTable = MakeOffsetTable<Layout...>();

}  // namespace record_layout

// The top bits of 8 bytes gathered into one byte, bit k from byte k.
inline uint64_t TopBitsOf8(const uint8_t* eight) {
    uint64_t word = 0;
    std::memcpy(&word, eight, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return ((word & 0x8080808080808080ull) * 0x0002040810204081ull) >> 56;
}

struct PayloadReader {
    const uint8_t* bytes;
    size_t length;
    size_t at = 0;

    size_t Left() const { return at < length ? length - at : 0; }
    bool AtEnd() const { return Left() == 0; }

    bool Byte(uint32_t* value) {
        if (Left() < 1) return false;
        *value = bytes[at++];
        return true;
    }
    bool Byte(uint8_t* value) {
        if (Left() < 1) return false;
        *value = bytes[at++];
        return true;
    }
    bool Packed15(uint32_t* value) {
        size_t size = 0;
        if (!ReadPacked15(bytes + at, Left(), value, &size)) return false;
        at += size;
        return true;
    }
    bool Le16(uint16_t* value) {
        if (Left() < kLe16Bytes) return false;
        *value = ReadLe16(bytes + at);
        at += kLe16Bytes;
        return true;
    }
    bool Packed23(uint32_t* value) {
        if (Left() < kPacked23Bytes) return false;
        *value = ReadPacked23(bytes + at);
        at += kPacked23Bytes;
        return true;
    }
    bool Packed31(uint32_t* value) {
        if (Left() < kPacked31Bytes) return false;
        *value = ReadPacked31(bytes + at);
        at += kPacked31Bytes;
        return true;
    }
    // `size` characters.
    bool Text(size_t size, std::string* text) {
        if (Left() < size) return false;
        text->assign(reinterpret_cast<const char*>(bytes + at), size);
        at += size;
        return true;
    }
    // A length byte and that many characters; nothing is taken when the characters are cut.
    bool ShortText(std::string* text) {
        if (Left() < 1 || Left() - 1 < bytes[at]) return false;
        const size_t size = bytes[at++];
        return Text(size, text);
    }

    // Reads one record of the layout into `values` (bytes, le16 and packed15 values as the single
    // reads give them), or nothing when the payload ends inside it: then false, and `at` stays at
    // the record's start.
    template <RecordField... Layout>
    bool Record(uint32_t (&values)[sizeof...(Layout)]) {
        const size_t start = at;
        size_t i = 0;
        const bool whole = (ReadField(Layout, &values[i++]) && ...);
        if (!whole) at = start;
        return whole;
    }

    // Reads records of the layout up to the payload's end and calls visit(values) for each, values
    // as Record() gives them. Stops at the end or where a record is cut (`at` then stays at its
    // start) and returns the number of records read.
    template <RecordField... Layout, typename Visit>
    size_t Records(Visit&& visit) {
        static_assert((record_layout::MaxBytesOf(Layout) + ...) <= 8, "a record of at most 8 bytes");
        constexpr size_t kWindowBytes = 64;
        constexpr auto& table = record_layout::kOffsetTable<Layout...>;
        uint32_t values[sizeof...(Layout)];
        size_t count = 0;
        size_t position = at;
        while (position <= length && length - position >= kWindowBytes) {
            const uint8_t* window = bytes + position;
            uint64_t oneByteFlags = 0;
            for (size_t k = 0; k < kWindowBytes; k += 8) oneByteFlags |= TopBitsOf8(window + k) << k;
            // Every record starting within the first 57 bytes lies wholly in the window.
            size_t offset = 0;
            do {
                const uint32_t flags = static_cast<uint32_t>(oneByteFlags >> offset) & 0xFFu;
                const auto& row = table[flags];
                const uint8_t* record = window + offset;
                size_t i = 0;
                ((values[i] = FieldAt(Layout, record, row.start[i], flags), ++i), ...);
                offset += row.length;
                visit(static_cast<const uint32_t(&)[sizeof...(Layout)]>(values));
                ++count;
            } while (offset <= kWindowBytes - 8);
            position += offset;
        }
        at = position;
        while (Record<Layout...>(values)) {
            visit(static_cast<const uint32_t(&)[sizeof...(Layout)]>(values));
            ++count;
        }
        return count;
    }

private:
    // A field of a record in the window, read without branches on its form: a packed15 reads both
    // bytes as one 15-bit number and the one-byte form shifts its second byte out.
    static uint32_t FieldAt(RecordField field, const uint8_t* record, uint32_t start, uint32_t flags) {
        const uint8_t* first = record + start;
        switch (field) {
            case RecordField::kByte:
                return first[0];
            case RecordField::kLe16:
                return ReadLe16(first);
            case RecordField::kPacked15: {
                const uint32_t oneByte = (flags >> start) & 1u;
                const uint32_t both = (static_cast<uint32_t>(first[0]) << 8) | first[1];
                return (both & 0x7FFFu) >> (oneByte * 8);
            }
        }
        return 0;
    }

    bool ReadField(RecordField field, uint32_t* value) {
        if (field == RecordField::kByte) return Byte(value);
        if (field == RecordField::kPacked15) return Packed15(value);
        uint16_t le16 = 0;
        if (!Le16(&le16)) return false;
        *value = le16;
        return true;
    }
};

}  // namespace protocol
