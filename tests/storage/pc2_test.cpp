// PC2 runs: the exact words the encoder writes, round trips over a table of images, the output
// size promise, and the decoder on streams that do not belong to their image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/pc2.h"

namespace {

using Words = std::vector<uint16_t>;

Words Encode(uint32_t width, uint32_t height, const Words& pixels) {
    // A guard area past the reserved size shows any write beyond what callers are told to provide.
    const uint32_t reserved = QAReservePC2(width, height);
    // The storage is filled with 0xBEEF so untouched words can be told apart from written ones.
    Words storage(reserved / 2 + 64, 0xBEEF);
    // The count starts at 0xFFFFFFFF, so the result only matches if the encoder sets the count
    // rather than adding to it.
    PC2Buffer out{0xFFFFFFFF, storage.data()};
    QACompressPC2(width, height, pixels.data(), &out);
    for (size_t i = reserved / 2; i < storage.size(); ++i) EXPECT_EQ(storage[i], 0xBEEF) << "write past the reserve";
    EXPECT_LE(out.count * 2u, reserved);
    return Words(storage.begin(), storage.begin() + out.count);
}

Words Decode(uint32_t width, uint32_t height, const Words& runs) {
    // Prefilling with 0x5555 means the round trips only pass if the decoder also writes every
    // transparent pixel as 0.
    Words pixels(static_cast<size_t>(width) * height, 0x5555);
    QADecompressPC2(width, height, runs.data(), pixels.data());
    return pixels;
}

TEST(Pc2Encode, WritesTheExpectedWords) {
    const struct {
        const char* name;
        uint32_t width, height;
        Words pixels, stream;
    } cases[] = {
        {"centre of 3x3", 3, 3, {0, 0, 0, 0, 0x1234, 0, 0, 0, 0}, {1, 1, 1, 1, 0x4001, 0x1234, 0}},
        {"diagonal of 2x2", 2, 2, {0x11, 0, 0, 0x22}, {0, 0, 1, 1, 0x4001, 0x11, 0xC001, 0x4001, 0x22, 0}},
        {"column with an empty middle row", 1, 3, {0x11, 0, 0x22},
         {0, 0, 0, 2, 0x4001, 0x11, 0xC000, 0xC000, 0x4001, 0x22, 0}},
        {"nothing drawn", 4, 2, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {"zero-sized image", 0, 0, {}, {0, 0, 0, 0, 0}},
        {"gap inside a row and a row starting with a gap", 4, 2, {7, 0, 0, 8, 0, 9, 9, 0},
         {0, 0, 3, 1, 0x4001, 7, 0x8002, 0x4001, 8, 0xC001, 0x4002, 9, 9, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(Encode(c.width, c.height, c.pixels), c.stream) << c.name;
}

TEST(Pc2Encode, RunsBeyondTheWordCountContinueInFurtherWords) {
    // A row of 16383 + 7 drawn pixels, then a row whose gap is longer than one word counts.
    const uint32_t width = 20000;
    Words pixels(width * 2, 0);
    // 16390 pixels exceed the largest 14-bit count 0x3FFF, so they are split into runs of 16383
    // and 7.
    for (uint32_t x = 0; x < 16390; ++x) pixels[x] = 1;
    pixels[width + 19999] = 2;
    const Words stream = Encode(width, 2, pixels);
    ASSERT_GE(stream.size(), 5u + 16390);
    EXPECT_EQ(stream[4], 0x4000 | 0x3FFF);
    EXPECT_EQ(stream[5 + 0x3FFF], 0x4000 | 7);
    // The next row's tag is at 4 bounds words + 1 tag + 16383 pixels + 1 tag + 7 pixels = 16396.
    const size_t row = 5 + 0x3FFF + 1 + 7;
    EXPECT_EQ(stream[row], 0xC000 | 0x3FFF);
    // The 19999-pixel gap is split too: a row tag skipping 0x3FFF, then a skip of 3616.
    EXPECT_EQ(stream[row + 1], 0x8000 | (19999 - 0x3FFF));
    EXPECT_EQ(Decode(width, 2, stream), pixels);
}

TEST(Pc2RoundTrip, DecodingGivesBackEveryImage) {
    auto image = [](uint32_t w, uint32_t h, auto pixel) {
        Words p(static_cast<size_t>(w) * h);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) p[static_cast<size_t>(y) * w + x] = pixel(x, y);
        return p;
    };
    uint32_t seed = 12345;
    auto noise = [&](uint32_t, uint32_t) {
        seed = seed * 1103515245 + 12345;
        // Roughly a third of the pixels come out transparent, mixing short runs and gaps.
        return static_cast<uint16_t>((seed >> 16) % 3 == 0 ? 0 : seed >> 8);
    };
    const struct {
        const char* name;
        uint32_t width, height;
        Words pixels;
    } cases[] = {
        {"all transparent", 9, 5, image(9, 5, [](uint32_t, uint32_t) { return 0; })},
        {"all opaque", 9, 5, image(9, 5, [](uint32_t x, uint32_t y) { return 1 + x + 16 * y; })},
        {"alternating", 11, 7, image(11, 7, [](uint32_t x, uint32_t y) { return (x + y) % 2 ? 0xF800 : 0; })},
        {"width 1", 1, 9, image(1, 9, [](uint32_t, uint32_t y) { return y % 3 ? y : 0; })},
        {"odd width", 13, 3, image(13, 3, [](uint32_t x, uint32_t) { return x % 4 == 1 ? 0 : 0xFFFF; })},
        {"height 1", 17, 1, image(17, 1, [](uint32_t x, uint32_t) { return x > 4 && x < 12 ? x : 0; })},
        {"frame inside transparency", 12, 10,
         image(12, 10, [](uint32_t x, uint32_t y) { return x >= 3 && x <= 8 && y >= 2 && y <= 6 ? 0x07E0 : 0; })},
        {"empty rows between drawn ones", 5, 8, image(5, 8, [](uint32_t x, uint32_t y) { return y % 3 == 0 ? x + 1 : 0; })},
        {"noise", 64, 48, image(64, 48, noise)},
        {"long opaque rows", 33000, 2, image(33000, 2, [](uint32_t x, uint32_t) { return 0x1000 | (x & 0xFFF); })},
        {"long gaps", 40000, 3,
         image(40000, 3, [](uint32_t x, uint32_t y) { return (x == 0 && y == 0) || (x == 39999 && y == 2) ? 5 : 0; })},
    };
    for (const auto& c : cases) {
        const Words stream = Encode(c.width, c.height, c.pixels);
        ASSERT_FALSE(stream.empty()) << c.name;
        EXPECT_EQ(stream.back(), 0) << c.name;
        EXPECT_EQ(Decode(c.width, c.height, stream), c.pixels) << c.name;
        Words bounded(c.pixels.size(), 0x5555);
        // The length-bounded decoder must report a complete decode for every stream the encoder
        // writes.
        EXPECT_TRUE(storage::DecodePC2(c.width, c.height, stream.data(), stream.size(), bounded.data())) << c.name;
        EXPECT_EQ(bounded, c.pixels) << c.name;
    }
}

TEST(Pc2Reserve, FollowsTheBufferFormula) {
    EXPECT_EQ(QAReservePC2(0, 0), 10u);
    // The formula is 4 * (width + 1) * height + 10 bytes: 4 * 4 * 3 + 10 = 58 for 3x3, and 10 when
    // there are no rows.
    EXPECT_EQ(QAReservePC2(3, 3), 4u * 4 * 3 + 10);
    EXPECT_EQ(QAReservePC2(640, 480), 4u * 641 * 480 + 10);
    EXPECT_EQ(QAReservePC2(0xFFFFFFFF, 0xFFFFFFFF), 0xFFFFFFFFu);  // saturates instead of wrapping
}

TEST(Pc2Decode, StreamsThatDoNotFitTheImageStayInside) {
    // Each stream is decoded into a 4x3 image inside a guarded buffer.
    const struct {
        const char* name;
        Words stream;
        bool complete;
    } cases[] = {
        {"literal past the right edge", {2, 0, 3, 0, 0x4005, 1, 2, 3, 4, 5, 0}, true},
        {"bounds outside the image", {100, 200, 300, 400, 0x4002, 1, 2, 0}, true},
        {"rows past the bottom", {0, 0, 3, 2, 0xC000, 0xC000, 0xC000, 0xC000, 0x4001, 9, 0}, false},
        {"skip past the edge then literal", {0, 0, 3, 2, 0x8FFF, 0x4001, 9, 0}, true},
        {"cut off inside a literal", {0, 0, 3, 0, 0x4004, 1, 2}, false},
        {"cut off before the end word", {0, 0, 3, 0, 0x4001, 1}, false},
        {"cut off inside the bounds", {0, 0}, false},
        {"zero tag with a count", {0, 0, 3, 2, 0x0005, 0x4001, 9, 0}, false},
    };
    for (const auto& c : cases) {
        // Eight guard words on each side of the 12-pixel image catch writes before or after it.
        Words guarded(4 * 3 + 16, 0xBEEF);
        uint16_t* image = guarded.data() + 8;
        const bool complete = storage::DecodePC2(4, 3, c.stream.data(), c.stream.size(), image);
        // Clipped literals and bounds outside the image still count as complete, while running out
        // of rows or input, or a zero tag with a count, gives false.
        EXPECT_EQ(complete, c.complete) << c.name;
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(guarded[i], 0xBEEF) << c.name;
            EXPECT_EQ(guarded[guarded.size() - 1 - i], 0xBEEF) << c.name;
        }
    }
    // An image without pixels needs no pixel storage.
    const Words empty = {0, 0, 0, 0, 0};
    // A zero-width image is decoded with a null pixel pointer.
    EXPECT_TRUE(storage::DecodePC2(0, 2, empty.data(), empty.size(), nullptr));
    // The literal past the edge keeps the pixels that fit its row and drops the rest.
    Words image(12, 0x5555);
    const Words spill = {2, 0, 3, 0, 0x4005, 1, 2, 3, 4, 5, 0};
    QADecompressPC2(4, 3, spill.data(), image.data());
    // The literal starts at left bound 2, so 1 and 2 fill columns 2-3; 3, 4 and 5 are dropped
    // instead of wrapping into row 1, and every other pixel is cleared to 0.
    EXPECT_EQ(image, (Words{0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
