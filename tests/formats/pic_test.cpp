// The PIC (stored-file) header: each field at its place, little-endian, and back unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "formats/pic.h"

namespace {

TEST(PicHeader, FieldsRoundTripAtTheirPlaces) {
    formats::PicHeader header;
    header.compressedSize = 0x01020304;
    header.rawSize = -2;  // stored as it is: the reader decides what a negative size means
    header.width = 640;
    header.height = 480;
    for (size_t i = 0; i < formats::kPicReservedSize; ++i) header.reserved[i] = static_cast<uint8_t>(0xA0 + i);
    std::vector<uint8_t> bytes(formats::kPicHeaderSize + 1, 0xEE);
    formats::WritePicHeader(header, bytes.data());
    EXPECT_EQ(bytes[formats::kPicHeaderSize], 0xEE);  // nothing written past the header
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);
    EXPECT_EQ(bytes[4], 0xFE);
    EXPECT_EQ(bytes[8], 640 & 0xFF);
    EXPECT_EQ(bytes[9], 640 >> 8);
    EXPECT_EQ(bytes[12], 480 & 0xFF);
    EXPECT_EQ(bytes[formats::kPicReservedField], 0xA0);

    const formats::PicHeader back = formats::ReadPicHeader(bytes.data());
    EXPECT_EQ(back.compressedSize, header.compressedSize);
    EXPECT_EQ(back.rawSize, -2);
    EXPECT_EQ(back.width, 640);
    EXPECT_EQ(back.height, 480);
    EXPECT_EQ(std::memcmp(back.reserved, header.reserved, formats::kPicReservedSize), 0);
}

}  // namespace
