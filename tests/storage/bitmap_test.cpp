// Bitmap loading: 8- and 24-bit files written by the test, the colour conversion that keeps dim
// colours visible, row padding and order, and files that cannot be loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch_folder.h"
#include "storage/pc2.h"

namespace {

using Pixels = std::vector<uint16_t>;

// A bitmap file with `rows` given from the top; stored bottom to top unless `topDown`.
std::vector<uint8_t> BitmapFile(int32_t width, int32_t height, uint16_t bits,
                                const std::vector<std::vector<uint8_t>>& rows, bool topDown = false) {
    // Each stored row is rounded up to a whole number of four-byte words: width 5 at 8 bits gives
    // (40 + 31) / 32 * 4 = 8 bytes, three of them padding, and width 3 at 24 bits gives 12 bytes
    // for 9 bytes of pixels.
    const uint32_t stride = (static_cast<uint32_t>(width) * bits + 31) / 32 * 4;
    // Only 8-bit files carry a palette, 256 entries of four bytes each.
    const uint32_t palette = bits == 8 ? 256 * 4 : 0;
    // 54 is the 14-byte file header plus the 40-byte info header, so pixel data starts right after
    // the palette.
    const uint32_t offset = 54 + palette;
    std::vector<uint8_t> file;
    file.push_back('B');
    file.push_back('M');
    // The file size field counts headers, palette and every padded row.
    PutU32(file, offset + stride * static_cast<uint32_t>(rows.size()));
    PutU32(file, 0);
    // Offset 10 of the file holds the pixel data offset, which the failure cases below patch.
    PutU32(file, offset);
    PutU32(file, 40);
    PutU32(file, static_cast<uint32_t>(width));
    // A negative height marks rows stored from the top down.
    PutU32(file, static_cast<uint32_t>(topDown ? -height : height));
    PutU16(file, 1);
    PutU16(file, bits);
    // Compression, image size, both resolutions and both colour counts are all written as zero, so
    // the file is plain uncompressed data.
    for (int i = 0; i < 6; ++i) PutU32(file, 0);
    // A palette that would turn every index into white: the loader must not use it.
    for (uint32_t i = 0; i < palette; ++i) file.push_back(0xFF);
    for (size_t r = 0; r < rows.size(); ++r) {
        // Bottom-to-top files store the last given row first.
        const std::vector<uint8_t>& row = rows[topDown ? r : rows.size() - 1 - r];
        std::vector<uint8_t> padded(row);
        padded.resize(stride, 0xCC);  // padding bytes that must not show up as pixels
        file.insert(file.end(), padded.begin(), padded.end());
    }
    return file;
}

// Width and height are passed back even when loading fails, and an empty vector stands for a null
// pixel pointer.
Pixels Load(const std::string& path, uint32_t& width, uint32_t& height) {
    const LoadedBitmap bitmap = QALoadBMP(path.c_str());
    width = bitmap.width;
    height = bitmap.height;
    if (bitmap.pixels == nullptr) return {};
    // The size_t cast keeps width times height from being computed in 32 bits.
    return Pixels(bitmap.pixels, bitmap.pixels + static_cast<size_t>(bitmap.width) * bitmap.height);
}

TEST(BitmapLoad, TwentyFourBitPixelsBecomeFiveSixFive) {
    ScratchFolder folder;
    // Each pixel: blue, green, red.
    const std::vector<std::vector<uint8_t>> rows = {
        {3, 0, 0, /**/ 0, 7, 0, /**/ 0, 0, 5},            // dim blue raised; dim green lost; dim red raised
        {255, 255, 255, /**/ 0, 0, 0, /**/ 8, 12, 200},   // white, transparent, ordinary
    };
    const std::string path = folder.File("rgb.bmp");
    WriteBytes(path, BitmapFile(3, 2, 24, rows));
    uint32_t width = 0, height = 0;
    // Traced: blue 3 becomes 0x0001 because a dim nonzero blue is raised to its lowest bit; green
    // 7 drops to 0; red 5 is raised to 0x0800; white gives 0xF800 | 0x07C0 | 0x001F = 0xFFDF;
    // black stays 0; and (8, 12, 200) gives 0xC800 | 0x0040 | 0x0001.
    const Pixels pixels = Load(path, width, height);
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(height, 2u);
    // Green keeps its top five bits in bits 6-10; bit 5 stays clear.
    EXPECT_EQ(pixels, (Pixels{0x0001, 0x0000, 0x0800, 0xFFDF, 0x0000, (200 & 0xF8) << 8 | (12 & 0xF8) << 3 | 1}));
}

TEST(BitmapLoad, EightBitIndicesBecomeTheRedField) {
    ScratchFolder folder;
    const std::string path = folder.File("grey.bmp");
    // Width 5 pads each stored row with three bytes.
    WriteBytes(path, BitmapFile(5, 2, 8, {{0, 1, 7, 8, 255}, {0x80, 0x0F, 0x10, 0, 9}}));
    uint32_t width = 0, height = 0;
    const Pixels pixels = Load(path, width, height);
    EXPECT_EQ(width, 5u);
    EXPECT_EQ(height, 2u);
    // The top five bits of each index land in bits 11-15 and the palette of all 0xFF is ignored:
    // 255 gives 0xF800 and 0x80 gives 0x8000, while 1, 7, 8, 0x0F and 9 all give 0x0800 because a
    // nonzero index with nothing left is raised to the lowest red bit.
    EXPECT_EQ(pixels, (Pixels{0, 0x0800, 0x0800, 0x0800, 0xF800, 0x8000, 0x0800, 0x1000, 0, 0x0800}));
}

TEST(BitmapLoad, TopDownFilesAndPaddedWidthsKeepTheirRows) {
    ScratchFolder folder;
    // At three bytes per pixel, these widths need 1, 2, 3, 0, 1 and 3 padding bytes per row, so
    // every padding length is exercised.
    for (int32_t width : {1, 2, 3, 4, 5, 7}) {
        std::vector<std::vector<uint8_t>> rows;
        Pixels expected;
        for (int y = 0; y < 3; ++y) {
            std::vector<uint8_t> row;
            for (int x = 0; x < width; ++x) {
                // Each pixel gets its own multiple of 8 (at most 8 * 21 = 168 for width 7), so
                // masking with 0xF8 loses nothing and any swapped row or column changes the
                // result.
                const uint8_t red = static_cast<uint8_t>(8 * (1 + x + width * y));
                row.insert(row.end(), {0, 0, red});
                expected.push_back(static_cast<uint16_t>((red & 0xF8) << 8));
            }
            rows.push_back(row);
        }
        for (bool topDown : {false, true}) {
            const std::string path = folder.File("w" + std::to_string(width) + (topDown ? "t" : "b") + ".bmp");
            WriteBytes(path, BitmapFile(width, 3, 24, rows, topDown));
            uint32_t w = 0, h = 0;
            EXPECT_EQ(Load(path, w, h), expected) << "width " << width << (topDown ? " top-down" : "");
            // The reported height is positive for top-down files too.
            EXPECT_EQ(h, 3u);
        }
    }
}

TEST(BitmapLoad, UnloadableFilesGiveNothingAndKeepThePreviousPixels) {
    ScratchFolder folder;
    const std::string good = folder.File("good.bmp");
    WriteBytes(good, BitmapFile(2, 1, 24, {{0, 0, 255, 255, 0, 0}}));
    // This successful load comes first so the checks at the end can read its pixels after every
    // failure.
    const LoadedBitmap previous = QALoadBMP(good.c_str());
    ASSERT_NE(previous.pixels, nullptr);

    // Each row of a 4x4 24-bit image is exactly 12 bytes, so this image has no padding.
    const std::vector<uint8_t> valid = BitmapFile(4, 4, 24, std::vector<std::vector<uint8_t>>(4, std::vector<uint8_t>(12, 9)));
    // The lambda copies the valid file and overwrites `width` bytes at offset `at` with `value`,
    // least significant byte first.
    auto patched = [&](size_t at, uint32_t value, int width = 4) {
        std::vector<uint8_t> bytes(valid);
        for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return bytes;
    };
    // Header offsets patched below: 10 pixel offset, 14 info header size, 18 width, 22 height, 28
    // bits per pixel (two bytes), 30 compression; 0xFFFFFFFC is a width of -4 and 0x80000000 a
    // height that has no positive counterpart in 32 bits.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty file", {}},
        {"headers cut short", std::vector<uint8_t>(valid.begin(), valid.begin() + 40)},
        {"pixels cut short", std::vector<uint8_t>(valid.begin(), valid.end() - 1)},
        {"pixel offset beyond the end", patched(10, 0xFFFFFF00)},
        {"height larger than the data", patched(22, 5000)},
        {"width larger than the data", patched(18, 0x7FFFFFFF)},
        {"zero width", patched(18, 0)},
        {"negative width", patched(18, 0xFFFFFFFC)},
        {"zero height", patched(22, 0)},
        {"most negative height", patched(22, 0x80000000)},
        {"16 bits per pixel", patched(28, 16, 2)},
        {"run-length compressed", patched(30, 1)},
        {"old small header", patched(14, 12)},
    };
    for (const auto& c : cases) {
        const std::string path = folder.File(std::string(c.name) + ".bmp");
        WriteBytes(path, c.bytes);
        const LoadedBitmap bitmap = QALoadBMP(path.c_str());
        // Every failure reports zero width and height as well as a null pointer.
        EXPECT_EQ(bitmap.width, 0u) << c.name;
        EXPECT_EQ(bitmap.height, 0u) << c.name;
        EXPECT_EQ(bitmap.pixels, nullptr) << c.name;
    }
    const LoadedBitmap missing = QALoadBMP(folder.File("missing.bmp").c_str());
    EXPECT_EQ(missing.pixels, nullptr);
    // Still the library's latest pixels, untouched by the failures.
    EXPECT_EQ(previous.pixels[0], 0xF800);
    EXPECT_EQ(previous.pixels[1], 0x001F);
}

TEST(BitmapLoad, LoadedPixelsEncodeAsSprites) {
    ScratchFolder folder;
    const std::string path = folder.File("sprite.bmp");
    // Index 0x40 becomes the pixel 0x4000, and every other index is 0, which the encoder treats as
    // transparent.
    WriteBytes(path, BitmapFile(3, 3, 8, {{0, 0, 0}, {0, 0x40, 0}, {0, 0, 0}}));
    const LoadedBitmap bitmap = QALoadBMP(path.c_str());
    ASSERT_EQ(bitmap.width, 3u);
    // QAReservePC2 gives bytes, so halving it gives the number of words.
    std::vector<uint16_t> words(QAReservePC2(3, 3) / 2);
    PC2Buffer out{0, words.data()};
    QACompressPC2(bitmap.width, bitmap.height, bitmap.pixels, &out);
    words.resize(out.count);
    // Four bounds words place the only drawn pixel at column 1, row 1; then a one-pixel literal,
    // that pixel, and the end word.
    EXPECT_EQ(words, (std::vector<uint16_t>{1, 1, 1, 1, 0x4001, 0x4000, 0}));
}

}  // namespace
