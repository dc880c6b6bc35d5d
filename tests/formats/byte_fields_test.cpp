// Little-endian fields: stored and loaded back at any alignment, and the bounds test that no sum
// can wrap.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "formats/byte_fields.h"

namespace {

// Each value goes at offsets 0 to 3 of a zeroed 8-byte buffer, so unaligned addresses are covered
// and at + 4 never passes the end.
TEST(ByteFields, ValuesComeBackAtEveryAlignment) {
    const uint32_t values[] = {0, 1, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF, 0x12345678, 0x80000000, 0xFFFFFFFF};
    for (const uint32_t value : values) {
        for (size_t at = 0; at < 4; ++at) {
            uint8_t bytes[8] = {};
            formats::StoreU32(bytes + at, value);
            EXPECT_EQ(formats::LoadU32(bytes + at), value);
            // The signed load reads the same bits, so 0xFFFFFFFF comes back as -1.
            EXPECT_EQ(formats::LoadI32(bytes + at), static_cast<int32_t>(value));
            EXPECT_EQ(bytes[at], value & 0xFF) << "lowest byte first";
            // Only the low 16 bits are stored: 0x12345678 comes back as 0x5678, and 0x8000 comes
            // back signed as -32768.
            formats::StoreU16(bytes + at, static_cast<uint16_t>(value));
            EXPECT_EQ(formats::LoadU16(bytes + at), static_cast<uint16_t>(value));
            EXPECT_EQ(formats::LoadI16(bytes + at), static_cast<int16_t>(value));
        }
    }
    uint8_t bytes[4];
    formats::StoreI32(bytes, -2);
    EXPECT_EQ(formats::LoadU32(bytes), 0xFFFFFFFEu);
    formats::StoreI16(bytes, -300);
    EXPECT_EQ(formats::LoadI16(bytes), -300);

    std::vector<uint8_t> out;
    formats::AppendU16(out, 0x0102);
    formats::AppendU32(out, 0x03040506);
    // Appending uses the same lowest-byte-first order: 0x0102 becomes 02 01.
    EXPECT_EQ(out, (std::vector<uint8_t>{0x02, 0x01, 0x06, 0x05, 0x04, 0x03}));
}

// FitsIn holds only when offset + size <= total with no wrap.
TEST(ByteFields, FitsInNeverWraps) {
    struct Case {
        uint64_t offset, size, total;
        bool fits;
    };
    // An empty range fits at the end (10, 0, 10) but not past it (11, 0, 10). UINT64_MAX + 2 wraps
    // to 1, and UINT64_MAX - 1 + 2 wraps to 0; both must still fail.
    const Case cases[] = {
        {0, 0, 0, true},          {0, 10, 10, true},        {10, 0, 10, true},
        {11, 0, 10, false},       {5, 6, 10, false},        {UINT64_MAX, 2, 10, false},
        {2, UINT64_MAX, 10, false}, {UINT64_MAX - 1, 2, UINT64_MAX, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formats::FitsIn(c.offset, c.size, c.total), c.fits) << c.offset << "+" << c.size << " in " << c.total;
}

}  // namespace
