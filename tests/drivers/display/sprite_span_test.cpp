// Sprite frames drawn from their span lists against the same frames decoded from their run
// streams: random streams (well formed, damaged, cut short, frames sharing or pointing into one
// another) drawn at random places, sinks and view sizes in all three pixel formats; the whole view
// is compared. Also the limit that keeps overlapping frames from multiplying the spans.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "drivers/display_driver.h"
#include "pixel_view.h"
#include "sprite_cache.h"
#include "sprite_drawing.h"
#include "sprite_spans.h"
#include "formats/byte_fields.h"
#include "storage/pc2.h"

namespace {

using display::PixelKind;

constexpr PixelKind kKinds[] = {PixelKind::k565, PixelKind::k555, PixelKind::k8888};

// A run stream: bounds, then rows of skips and literals, usually ended by the end word.
std::vector<uint16_t> RandomStream(std::mt19937& random) {
    std::vector<uint16_t> words = {static_cast<uint16_t>(random() % 8), static_cast<uint16_t>(random() % 8),
                                   static_cast<uint16_t>(40 + random() % 20), static_cast<uint16_t>(30 + random() % 30)};
    const int rows = 1 + static_cast<int>(random() % 40);
    for (int row = 0; row < rows; ++row) {
        if (row > 0) words.push_back(static_cast<uint16_t>(PC2_TAG_ROW | (random() % 12)));
        const int runs = static_cast<int>(random() % 4);
        for (int run = 0; run < runs; ++run) {
            if (random() % 2 == 0) words.push_back(static_cast<uint16_t>(PC2_TAG_SKIP | (random() % 20)));
            const uint32_t count = random() % 30;
            words.push_back(static_cast<uint16_t>(PC2_TAG_LITERAL | count));
            for (uint32_t i = 0; i < count; ++i) words.push_back(static_cast<uint16_t>(1 + random() % 0xFFFF));
        }
        if (random() % 60 == 0) words.push_back(static_cast<uint16_t>(1 + random() % 0x3FFF));  // damaged: tag 0 with a count
    }
    if (random() % 5 != 0) words.push_back(PC2_END_WORD);
    return words;
}

// A sprite record of several frames; some share a stream, some start inside another's, and the
// last stream may be cut short (its last literal running past the record).
std::vector<uint8_t> RandomRecord(std::mt19937& random, int32_t nominalHeight) {
    std::vector<uint16_t> block;
    std::vector<uint32_t> starts;
    const int frames = 1 + static_cast<int>(random() % 5);
    for (int i = 0; i < frames; ++i) {
        const int choice = static_cast<int>(random() % 6);
        if (choice == 0 && !starts.empty()) {
            starts.push_back(starts[random() % starts.size()]);
        } else if (choice == 1 && block.size() > 8) {
            starts.push_back(static_cast<uint32_t>(random() % (block.size() - 4)));
        } else {
            starts.push_back(static_cast<uint32_t>(block.size()));
            const std::vector<uint16_t> stream = RandomStream(random);
            block.insert(block.end(), stream.begin(), stream.end());
        }
    }
    if (random() % 4 == 0 && block.size() > 10) block.resize(block.size() - random() % 8);
    const size_t blockStart = 16 + 4 * starts.size();
    std::vector<uint8_t> record(blockStart + 2 * block.size(), 0);
    formats::StoreU32(record.data(), 16);
    formats::StoreI32(record.data() + 8, nominalHeight);
    formats::StoreU32(record.data() + 12, static_cast<uint32_t>(starts.size()));
    for (size_t i = 0; i < starts.size(); ++i)
        formats::StoreU32(record.data() + 16 + 4 * i, static_cast<uint32_t>(blockStart + 2 * starts[i]));
    for (size_t i = 0; i < block.size(); ++i) formats::StoreU16(record.data() + blockStart + 2 * i, block[i]);
    return record;
}

TEST(SpriteSpanTest, FramesDrawnFromSpansMatchTheirStreamsWhereverTheyLand) {
    std::mt19937 random(2929);
    for (PixelKind kind : kKinds) {
        for (int round = 0; round < 150; ++round) {
            const int32_t nominalHeight = static_cast<int32_t>(random() % 60);
            const std::vector<uint8_t> record = RandomRecord(random, nominalHeight);
            display::SpriteEntry streams;
            ASSERT_TRUE(display::ParseSpriteRecord(record.data(), record.size(), kind, &streams));
            display::SpriteEntry spans = streams;
            display::BuildSpriteSpans(&spans);
            display::MemorySurface a, b;
            const int32_t width = 1 + static_cast<int32_t>(random() % 100), height = 1 + static_cast<int32_t>(random() % 80);
            a.Allocate(width, height, kind);
            for (uint8_t& byte : a.bytes) byte = static_cast<uint8_t>(random());
            b = a;
            for (int32_t frame = 0; frame < streams.frameCount; ++frame) {
                const int32_t x = static_cast<int32_t>(random() % 160) - 60, y = static_cast<int32_t>(random() % 120) - 50;
                const int32_t sink = static_cast<int32_t>(random() % 10);
                display::DrawSpriteFrame(a.View(), streams, frame, x, y, drivers::kSpritePlain, 0, sink);
                display::DrawSpriteFrame(b.View(), spans, frame, x, y, drivers::kSpritePlain, 0, sink);
                ASSERT_EQ(a.bytes, b.bytes) << "format " << static_cast<int>(kind) << ", round " << round << ", frame "
                                            << frame << " at (" << x << ", " << y << "), sink " << sink;
            }
        }
    }
}

TEST(SpriteSpanTest, FramesPointingIntoOneAnotherCannotMultiplyTheSpans) {
    // One long stream of single-pixel literals, and many frames each starting one literal further
    // into it: decoded separately they would need frames x literals spans. Each frame reads its
    // bounds from the runs themselves: left and right 0x4001, top and bottom 1.
    std::vector<uint16_t> block;
    for (int i = 0; i < 2000; ++i) {
        block.push_back(static_cast<uint16_t>(PC2_TAG_LITERAL | 1));
        block.push_back(1);
    }
    block.push_back(PC2_END_WORD);
    constexpr uint32_t kFrames = 1000;
    const size_t blockStart = 16 + 4 * kFrames;
    std::vector<uint8_t> record(blockStart + 2 * block.size(), 0);
    formats::StoreU32(record.data(), 16);
    formats::StoreI32(record.data() + 8, 10);
    formats::StoreU32(record.data() + 12, kFrames);
    for (uint32_t i = 0; i < kFrames; ++i) formats::StoreU32(record.data() + 16 + 4 * i, static_cast<uint32_t>(blockStart + 4 * i));
    for (size_t i = 0; i < block.size(); ++i) formats::StoreU16(record.data() + blockStart + 2 * i, block[i]);

    display::SpriteEntry sprite;
    ASSERT_TRUE(display::ParseSpriteRecord(record.data(), record.size(), PixelKind::k565, &sprite));
    display::BuildSpriteSpans(&sprite);
    EXPECT_LE(sprite.spans.size(), sprite.pixels.size() / 2 + 1);
    EXPECT_TRUE(sprite.frameSpans[0].built);
    EXPECT_FALSE(sprite.frameSpans[kFrames - 1].built);  // past the limit: drawn from its stream
    // Frames past the limit still draw what their streams hold.
    display::MemorySurface view;
    view.Allocate(64, 16, PixelKind::k565);
    display::DrawSpriteFrame(view.View(), sprite, static_cast<int32_t>(kFrames - 1), -0x4001, -1, drivers::kSpritePlain, 0, 0);
    EXPECT_EQ(view.View().Get(0, 0), 1u);
    EXPECT_EQ(view.View().Get(63, 0), 1u);
    EXPECT_EQ(view.View().Get(0, 1), 0u);
}

}  // namespace
