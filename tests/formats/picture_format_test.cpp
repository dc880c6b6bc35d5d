// The .QSA and .BMP formats: exact layouts, round trips, and every refusal, including files that end
// before the pixels they announce.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "formats/bmp.h"
#include "formats/byte_fields.h"
#include "formats/qsa.h"
#include "picture_pattern.h"

namespace {

using formats::Picture;
using formats_test::Pattern;
using formats_test::SamePicture;

// A QSA file is a 128-byte header followed by 3 bytes per pixel, here 5 * 3 * 3 = 45 bytes, for
// 173 in all.
TEST(QsaFormatTest, HeaderLayoutAndRoundTrip) {
    const Picture picture = Pattern(5, 3);
    const std::vector<uint8_t> file = formats::EncodeQsa(picture, formats::ScreenshotDescription(12, 5, 3, 32));
    ASSERT_EQ(file.size(), 128u + 5 * 3 * 3);
    // These are the magic "QSA", version 1, depth 24, then width 5 and height 3 as little-endian
    // 16-bit values at offsets 5 and 7.
    const uint8_t fixed[] = {'Q', 'S', 'A', 1, 24, 5, 0, 3, 0};
    EXPECT_TRUE(std::equal(std::begin(fixed), std::end(fixed), file.begin()));
    // The string stops at the first zero byte, so this also checks that a terminator follows the
    // text at offset 9.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 9)), "Screenshot 12 (5 X 3 X 32 bpp)");
    // The 30-character description ends at offset 39, and everything from there to the end of the
    // 128-byte header must be zero.
    EXPECT_TRUE(std::all_of(file.begin() + 9 + 30, file.begin() + 128, [](uint8_t b) { return b == 0; }));

    Picture read;
    ASSERT_TRUE(formats::DecodeQsa(file, &read));
    EXPECT_TRUE(SamePicture(read, picture));
}

TEST(QsaFormatTest, ADescriptionOfFortyEightCharactersOrMoreFillsItsFieldWithoutATerminator) {
    const std::string longText(60, 'x');
    const std::vector<uint8_t> header = formats::QsaHeader(1, 1, longText);
    // The description field runs from offset 9 to 57, which is 48 bytes. Sixty characters are cut
    // to 48, leaving no room for a zero.
    EXPECT_EQ(std::string(header.begin() + 9, header.begin() + 57), std::string(48, 'x'));
    EXPECT_TRUE(std::all_of(header.begin() + 57, header.end(), [](uint8_t b) { return b == 0; }));
}

TEST(QsaFormatTest, RefusesWhatIsNotAWholeScreenshot) {
    // The intact file is 128 header bytes plus 4 * 2 * 3 = 24 pixel bytes. Every case damages a
    // copy of it.
    const std::vector<uint8_t> good = formats::EncodeQsa(Pattern(4, 2), "x");
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        bool accepted;
    };
    // Only version 0 and trailing bytes are accepted. Height 4096 at width 4 announces 49152 pixel
    // bytes, but the file holds 24.
    const Case cases[] = {
        {"version 0 (older files)", [](auto& f) { f[3] = 0; }, true},
        {"longer than its pixels", [](auto& f) { f.push_back(9); }, true},
        {"version 2", [](auto& f) { f[3] = 2; }, false},
        {"magic", [](auto& f) { f[2] = 'B'; }, false},
        {"depth 16", [](auto& f) { f[4] = 16; }, false},
        {"width 0", [](auto& f) { formats::StoreU16(f.data() + 5, 0); }, false},
        {"width 4097", [](auto& f) { formats::StoreU16(f.data() + 5, 4097); }, false},
        {"height 0", [](auto& f) { formats::StoreU16(f.data() + 7, 0); }, false},
        {"height 4097", [](auto& f) { formats::StoreU16(f.data() + 7, 4097); }, false},
        {"one pixel byte short", [](auto& f) { f.pop_back(); }, false},
        {"header only", [](auto& f) { f.resize(128); }, false},
        {"header cut", [](auto& f) { f.resize(127); }, false},
        {"rows announced beyond the file", [](auto& f) { formats::StoreU16(f.data() + 7, 4096); }, false},
        {"empty", [](auto& f) { f.clear(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = good;
        c.damage(file);
        // The picture starts as a 1x1 pattern, so a refusal can be shown to leave it exactly as it
        // was.
        Picture read = Pattern(1, 1);
        const Picture before = read;
        EXPECT_EQ(formats::DecodeQsa(file, &read), c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(SamePicture(read, before));
        }
    }
}

// The encoder writes 6-byte rows without padding, so two rows take 12 bytes after the 54-byte
// headers, for a file size of 66.
TEST(BmpFormatTest, SavesTheViewersLayoutBottomRowFirst) {
    const Picture picture = Pattern(2, 2);
    const std::vector<uint8_t> file = formats::EncodeBmp(picture);
    ASSERT_EQ(file.size(), 54u + 12u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    struct Field {
        size_t offset;
        uint32_t value;
    };
    // Each pair is a byte offset and the 32-bit little-endian value expected there. Offset 34
    // holds the 12 pixel bytes, and offsets 46 and 50 both hold 2 to the 24th.
    const Field fields[] = {{2, 66}, {6, 0}, {10, 54}, {14, 40}, {18, 2}, {22, 2}, {30, 0},
                            {34, 12}, {38, 72}, {42, 72}, {46, 16777216}, {50, 16777216}};
    for (const Field& f : fields) EXPECT_EQ(formats::LoadU32(file.data() + f.offset), f.value) << f.offset;
    EXPECT_EQ(formats::LoadU16(file.data() + 26), 1);
    EXPECT_EQ(formats::LoadU16(file.data() + 28), 24);
    // The file's first row is the picture's bottom row.
    EXPECT_TRUE(std::equal(picture.bgr.begin() + 6, picture.bgr.end(), file.begin() + 54));
    EXPECT_TRUE(std::equal(picture.bgr.begin(), picture.bgr.begin() + 6, file.begin() + 60));

    Picture read;
    ASSERT_TRUE(formats::DecodeBmp(file, &read));
    EXPECT_TRUE(SamePicture(read, picture));

    // 640 * 480 * 3 = 921600 pixel bytes plus the 54 header bytes. A width of 4097 or an empty
    // picture makes the encoder return no bytes.
    EXPECT_EQ(formats::EncodeBmp(Pattern(640, 480)).size(), 921654u);
    EXPECT_TRUE(formats::EncodeBmp(Pattern(4097, 1)).empty());
    EXPECT_TRUE(formats::EncodeBmp(Picture{}).empty());
}

TEST(BmpFormatTest, ReadsRowsPaddedByOtherPrograms) {
    // Two pixels make a row of 6 bytes, which other programs pad to 8.
    const Picture picture = Pattern(2, 3);
    std::vector<uint8_t> file = formats::EncodeBmp(picture);
    // The headers stay as the encoder wrote them. Only the pixel bytes are rebuilt, bottom row
    // first, with two filler bytes after each 6-byte row, 24 bytes in all.
    file.resize(54);
    for (int32_t y = 2; y >= 0; --y) {
        file.insert(file.end(), picture.bgr.begin() + y * 6, picture.bgr.begin() + y * 6 + 6);
        file.insert(file.end(), {0xAA, 0xAA});
    }
    Picture read;
    ASSERT_TRUE(formats::DecodeBmp(file, &read));
    EXPECT_TRUE(SamePicture(read, picture));
}

// Every case must be refused, and the 1x1 picture passed in must come back unchanged.
TEST(BmpFormatTest, RefusesWhatTheViewerCannotShow) {
    const std::vector<uint8_t> good = formats::EncodeBmp(Pattern(4, 2));
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Width 4098 is even, so it is refused for its size alone. An offset of 55 moves the 24 pixel
    // bytes one byte past the end of the file.
    const Case cases[] = {
        {"odd width", [](auto& f) { formats::StoreI32(f.data() + 18, 3); }},
        {"width 0", [](auto& f) { formats::StoreI32(f.data() + 18, 0); }},
        {"width 4098", [](auto& f) { formats::StoreI32(f.data() + 18, 4098); }},
        {"height 0", [](auto& f) { formats::StoreI32(f.data() + 22, 0); }},
        {"top-down (negative height)", [](auto& f) { formats::StoreI32(f.data() + 22, -2); }},
        {"height 4097", [](auto& f) { formats::StoreI32(f.data() + 22, 4097); }},
        {"8 bits", [](auto& f) { formats::StoreU16(f.data() + 28, 8); }},
        {"32 bits", [](auto& f) { formats::StoreU16(f.data() + 28, 32); }},
        {"compressed", [](auto& f) { formats::StoreU32(f.data() + 30, 1); }},
        {"signature", [](auto& f) { f[1] = 'A'; }},
        {"pixel data one byte short", [](auto& f) { f.pop_back(); }},
        {"pixel offset past the end", [](auto& f) { formats::StoreU32(f.data() + 10, 0xFFFFFFF0u); }},
        {"pixel offset pushing the rows out", [](auto& f) { formats::StoreU32(f.data() + 10, 55); }},
        {"headers cut", [](auto& f) { f.resize(53); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = good;
        c.damage(file);
        Picture read = Pattern(1, 1);
        const Picture before = read;
        EXPECT_FALSE(formats::DecodeBmp(file, &read));
        EXPECT_TRUE(SamePicture(read, before));
    }
}

}  // namespace

namespace {

// The one header reader every bitmap reader goes through: the fields as written, a negative height
// read as rows from the top, and nothing read from a file too short for the fields.
TEST(BmpHeaderTest, FieldsOfWrittenAndForeignHeaders) {
    std::vector<uint8_t> file = formats::EncodeBmp(Pattern(6, 3));
    formats::BmpHeader header;
    ASSERT_TRUE(formats::ReadBmpHeader(file, &header));
    EXPECT_TRUE(header.signature);
    EXPECT_EQ(header.pixelOffset, formats::kBmpPixelOffset);
    EXPECT_EQ(header.infoSize, formats::kBmpInfoHeaderSize);
    EXPECT_EQ(header.width, 6);
    EXPECT_EQ(header.storedHeight, 3);
    EXPECT_FALSE(header.TopDown());
    EXPECT_EQ(header.Rows(), 3u);
    EXPECT_EQ(header.bitCount, formats::kBmpBitCount);
    EXPECT_EQ(header.compression, formats::kBmpNoCompression);

    // Writing -3 as the height and spoiling the signature still gives a successful read: the
    // header is parsed and TopDown reports the negative height as 3 rows.
    formats::StoreI32(file.data() + formats::kBmpHeightOffset, -3);
    file[0] = 'X';
    ASSERT_TRUE(formats::ReadBmpHeader(file, &header));
    EXPECT_FALSE(header.signature);
    EXPECT_TRUE(header.TopDown());
    EXPECT_EQ(header.Rows(), 3u);
    // INT32_MIN has no positive counterpart, so Rows reports 0.
    formats::StoreI32(file.data() + formats::kBmpHeightOffset, INT32_MIN);
    ASSERT_TRUE(formats::ReadBmpHeader(file, &header));
    EXPECT_EQ(header.Rows(), 0u);  // no positive counterpart

    // One byte short of the header fields, nothing is read and the call fails.
    file.resize(formats::kBmpHeaderFieldsSize - 1);
    EXPECT_FALSE(formats::ReadBmpHeader(file, &header));
    // Rows are padded to four bytes: 24-bit rows of 1, 2, 3, 4 pixels; 8-bit rows of 5 pixels.
    EXPECT_EQ(formats::BmpPaddedRowBytes(1, 24), 4u);
    EXPECT_EQ(formats::BmpPaddedRowBytes(2, 24), 8u);
    EXPECT_EQ(formats::BmpPaddedRowBytes(3, 24), 12u);
    // Three pixels take 9 bytes, rounded up to 12; four pixels take exactly 12, so they get no
    // padding.
    EXPECT_EQ(formats::BmpPaddedRowBytes(4, 24), 12u);
    EXPECT_EQ(formats::BmpPaddedRowBytes(5, 8), 8u);
}

}  // namespace
