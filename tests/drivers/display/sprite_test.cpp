// Sprites drawn pixel for pixel into small back buffers: the draw modes in every back-buffer
// format, clipping, sinking, the caches and their maintenance, frame references, damaged records.
#include <climits>

#include "display_test_support.h"
#include "sprite_cache.h"

namespace display_test {
namespace {

using display::PixelKind;

// Builds a 1 x 1 frame around one pixel; the reference drawing in Expected treats a zero pixel as
// transparent.
Frame Single(uint16_t pixel) { return Frame{1, 1, {pixel}}; }

// A 4 x 3 frame with a transparent hole and a transparent corner.
Frame Patch() {
    // Indices 3 and 5 hold zero, the transparent corner and hole, so Expected leaves the
    // background at those two positions.
    return Frame{4, 3, {0x1111, 0x2222, 0x3333, 0x0000,
                        0x4444, 0x0000, 0x5555, 0x6666,
                        0x7777, 0x8888, 0x9999, 0xAAAA}};
}

// Tests either call StartWith or write their own archives and then call Start; every draw names an
// archive pair and a sprite name.
class SpriteTest : public EngineTest {
protected:
    // The archive is written before Start so that "hero" in archive 0, 5 can be found by the draws
    // that follow. The buffer is then filled so that every pixel not drawn reads kBackground.
    void StartWith(const std::vector<Frame>& frames, int32_t nominalHeight, PixelKind kind = PixelKind::k565,
                   int32_t width = 16, int32_t height = 12) {
        WriteSpriteArchive(0, 5, {{"hero", SpriteRecord(frames, nominalHeight)}});
        Start(width, height, kind);
        FillBackBuffer(kBackground);
    }
    static constexpr uint32_t kBackground = 0x0841;
};

// Each case draws a 1 x 1 sprite at (1, 2) in a 4 x 4 buffer of the given kind. It then checks
// that pixel and its left and upper neighbours.
TEST_F(SpriteTest, DrawModesGiveExactPixelsInEveryFormat) {
    // Output channel i takes source channel 2 - i at weight 255, and the destination matrix stays
    // zero. So 565 0xF800 over 0xFFFF becomes 0x001F, with no trace of the white screen.
    drivers::ColourMatrix swap{};  // red and blue exchanged, destination ignored
    swap.source[0][2] = 255;
    swap.source[1][1] = 255;
    swap.source[2][0] = 255;
    // Column 3 is an offset added whatever the source, and the diagonal 128 keeps half the screen.
    // Worked: 0xFE02FE halves to 0x7F017F, plus 0x40 per channel gives 0xBF41BF. The zero pixel
    // over black still expects 0, so a transparent pixel gets no offset either.
    drivers::ColourMatrix offsets{};  // a fixed grey from the offsets alone, half the destination
    for (int i = 0; i < 3; ++i) {
        offsets.source[i][3] = 64;
        offsets.destination[i][i] = 128;
    }
    // INT_MAX on every source weight makes the sums of 0x8410 exceed 32 bits, and the case expects
    // every 565 channel saturated at 0xFFFF.
    drivers::ColourMatrix extreme{};  // sums far beyond 32 bits clamp instead of overflowing
    for (auto& row : extreme.source) row[0] = row[1] = row[2] = INT_MAX;
    // Every weight at -255 drives each channel below zero, and white over white expects 0x0000.
    drivers::ColourMatrix negative{};
    for (auto& row : negative.source) row[0] = row[1] = row[2] = -255;

    const struct {
        PixelKind kind;
        uint16_t pixel;
        int32_t type;
        // Holds a tint colour for type 1 or a ColourMatrix pointer for type 2. A zero with type 2
        // adds sprite to screen: 565 0x8410 is 16,32,16, and 0x0841 is 1,2,1, giving 17,34,17.
        intptr_t parameter;
        uint32_t background;
        uint32_t expected;
    } cases[] = {
        // plain copy
        {PixelKind::k565, 0xFFFF, 0, 0, 0x0841, 0xFFFF},
        {PixelKind::k555, 0xFFFF, 0, 0, 0x0841, 0x7FFF},
        {PixelKind::k555, 0x07E0, 0, 0, 0x0841, 0x03E0},
        {PixelKind::k8888, 0xFFFF, 0, 0, 0x010101, 0xF8FCF8},
        {PixelKind::k8888, 0x8410, 0, 0, 0x010101, 0x808080},
        // tint: 0x808080 leaves a pixel as it is, except channels at their maximum
        {PixelKind::k565, 0x8410, 1, 0x808080, 0x0841, 0x8410},
        {PixelKind::k565, 0xFFFF, 1, 0x808080, 0x0841, (30u << 11) | (62u << 5) | 30u},
        {PixelKind::k565, 0x8410, 1, 0xFF0000, 0x0841, 30u << 11},
        {PixelKind::k565, 0x8410, 1, 0x404040, 0x0841, (8u << 11) | (16u << 5) | 8u},
        {PixelKind::k555, 0xFFFF, 1, 0x808080, 0x0841, (30u << 10) | (30u << 5) | 30u},
        {PixelKind::k8888, 0xFFFF, 1, 0x808080, 0x010101, 0xF8FCF8},
        {PixelKind::k8888, 0xFFFF, 1, 0xFFFFFF, 0x010101, 0xFFFFFF},
        {PixelKind::k8888, 0x8410, 1, 0x004080, 0x010101, 0x004080},
        // colour matrix; null adds the sprite to the screen
        {PixelKind::k565, 0x8410, 2, 0, 0x0841, (17u << 11) | (34u << 5) | 17u},
        {PixelKind::k8888, 0x8410, 2, 0, 0x101010, 0x909090},
        {PixelKind::k8888, 0xF800, 2, 0, 0xFFFFFF, 0xFFFFFF},
        {PixelKind::k565, 0xF800, 2, drivers::SpriteParameter(&swap), 0xFFFF, 0x001F},
        {PixelKind::k8888, 0xF800, 2, drivers::SpriteParameter(&swap), 0x123456, 0x0000F8},
        {PixelKind::k8888, 0x0000, 2, drivers::SpriteParameter(&offsets), 0x000000, 0x000000},  // transparent
        {PixelKind::k8888, 0x8410, 2, drivers::SpriteParameter(&offsets), 0xFE02FE, 0xBF41BF},
        {PixelKind::k565, 0x8410, 2, drivers::SpriteParameter(&extreme), 0x0841, 0xFFFF},
        {PixelKind::k565, 0xFFFF, 2, drivers::SpriteParameter(&negative), 0xFFFF, 0x0000},
        // unknown types draw nothing
        {PixelKind::k565, 0xFFFF, 3, 0, 0x0841, 0x0841},
        {PixelKind::k565, 0xFFFF, -1, 0, 0x0841, 0x0841},
    };
    int32_t second = 100;  // an archive per case: the archive library keeps archives it has read
    for (const auto& c : cases) {
        WriteSpriteArchive(0, ++second, {{"dot", SpriteRecord({Single(c.pixel)}, 1)}});
        Start(4, 4, c.kind);
        FillBackBuffer(c.background);
        // Types 3 and -1 still return 1 while drawing nothing, so the result tells only that the
        // sprite was found, not that pixels changed.
        EXPECT_EQ(display::DrawPC2(1, 2, 0, second, "dot", 0, c.type, c.parameter, 0), 1);
        EXPECT_EQ(Pixel(1, 2), c.expected) << "kind " << int(c.kind) << " pixel " << std::hex << c.pixel << " type "
                                           << std::dec << c.type;
        // The left neighbour (0, 2) and the upper one (1, 1) must keep the background, so the
        // frame wrote exactly one pixel.
        EXPECT_EQ(Pixel(0, 2), c.background);
        EXPECT_EQ(Pixel(1, 1), c.background);
        // Each case starts its own engine with its own pixel kind, so the current one is unloaded
        // before the next Start.
        display::UnloadGraphicsEngine();
    }
}

// Where the frame's pixels land, computed pixel by pixel: the reference the run decoder must meet.
std::vector<uint32_t> Expected(const Frame& frame, int32_t x, int32_t y, int32_t width, int32_t height,
                               int32_t clipWidth, int32_t clipHeight, uint32_t background, int32_t rows = INT_MAX) {
    // Row-major, width x height, all background. Example: Patch at (-2, 4) drops source columns 0
    // and 1, which land on -2 and -1, and puts column 2 at x 0. The rows limit keeps only the
    // first source rows, for the sink test.
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height), background);
    for (int32_t sy = 0; sy < frame.height && sy < rows; ++sy)
        for (int32_t sx = 0; sx < frame.width; ++sx) {
            const uint16_t p = frame.pixels[static_cast<size_t>(sy * frame.width + sx)];
            const int32_t dx = x + sx, dy = y + sy;
            // clipWidth and clipHeight may be smaller than the buffer to model a pushed clip
            // region; pixels past them stay background like off-screen ones.
            if (p != 0 && dx >= 0 && dy >= 0 && dx < clipWidth && dy < clipHeight)
                pixels[static_cast<size_t>(dy * width + dx)] = p;
        }
    return pixels;
}

TEST_F(SpriteTest, FramesAreClippedAtAllFourEdgesAndAtThePushedExtent) {
    // Patch is 4 x 3 in a 16 x 12 view. The places overlap each edge by part of the frame or miss
    // it by exactly one pixel: (-4, 0) puts the last column on -1, and (0, -3) puts the bottom row
    // on -1.
    StartWith({Patch()}, 3);
    const struct {
        int32_t x, y;
    } places[] = {{2, 3}, {-2, 4}, {-3, 0}, {14, 5}, {15, 9}, {6, -1}, {6, -2}, {7, 10}, {7, 11}, {-2, -2}, {13, 10},
                  {-4, 0}, {16, 0}, {0, 12}, {0, -3}};
    for (const auto& place : places) {
        FillBackBuffer(kBackground);
        display::DrawPC2(place.x, place.y, 0, 5, "hero", 0, drivers::kSpritePlain, 0, 0);
        EXPECT_EQ(Pixels(), Expected(Patch(), place.x, place.y, 16, 12, 16, 12, kBackground))
            << place.x << "," << place.y;
    }
    // The second pass must cut every draw at column 10 and row 6. Popping afterwards restores the
    // full view for later code in the test.
    display::PushClipRegion(10, 6);
    for (const auto& place : places) {
        FillBackBuffer(kBackground);
        display::DrawPC2(place.x, place.y, 0, 5, "hero", 0, drivers::kSpritePlain, 0, 0);
        EXPECT_EQ(Pixels(), Expected(Patch(), place.x, place.y, 16, 12, 10, 6, kBackground))
            << "clipped " << place.x << "," << place.y;
    }
    display::PopClipRegion();
}

// The source row 0 is all zeros, so it draws nothing whatever the sink.
TEST_F(SpriteTest, SinkMovesTheFrameDownAndCutsItAtTheFootLine) {
    // A frame whose first row is transparent: its bounds start at row 1, nominal height 4.
    Frame tall{2, 4, {0, 0, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666}};
    StartWith({tall}, 4);
    const struct {
        int32_t sink;
        int32_t rows;  // source rows that appear
    } cases[] = {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}};
    for (const auto& c : cases) {
        FillBackBuffer(kBackground);
        display::DrawPC2(3, 2, 0, 5, "hero", 0, drivers::kSpritePlain, 0, c.sink);
        EXPECT_EQ(Pixels(), Expected(tall, 3, 2 + c.sink, 16, 12, 16, 12, kBackground, c.rows)) << c.sink;
    }
}

TEST_F(SpriteTest, NothingIsDrawnForFramesOffTheViewOrBeyondTheCount) {
    Frame body{2, 5, std::vector<uint16_t>(10, 0x1234)};
    StartWith({body, Patch()}, 5);
    // Every draw below must leave this freshly filled buffer exactly as it is.
    const std::vector<uint32_t> untouched = Pixels();
    // sink 5 with H - top = 5: nothing left to draw
    EXPECT_EQ(display::DrawPC2(2, 2, 0, 5, "hero", 0, drivers::kSpritePlain, 0, 5), 1);
    // entirely left of the screen: its last column (1) lands on -1
    EXPECT_EQ(display::DrawPC2(-2, 2, 0, 5, "hero", 0, drivers::kSpritePlain, 0, 0), 1);
    // a frame index equal to the count still loads the sprite
    display::EliminatePC2(0, 5, "hero");
    // The elimination above empties the cache, so the count of 1 shows frame index 2 (equal to the
    // frame count) loaded the sprite yet drew nothing. Index -1 also returns 1.
    EXPECT_EQ(display::DrawPC2(2, 2, 0, 5, "hero", 2, drivers::kSpritePlain, 0, 0), 1);
    EXPECT_EQ(display::SpriteCacheCount(), 1u);
    EXPECT_EQ(display::DrawPC2(2, 2, 0, 5, "hero", -1, drivers::kSpritePlain, 0, 0), 1);
    EXPECT_EQ(Pixels(), untouched);
    // a sprite that is not there
    EXPECT_EQ(display::DrawPC2(2, 2, 0, 5, "nobody", 0, drivers::kSpritePlain, 0, 0), 0);
    EXPECT_EQ(display::DrawPC2(2, 2, 0, 6, "hero", 0, drivers::kSpritePlain, 0, 0), 0);
    EXPECT_EQ(display::DrawPC2(2, 2, 0, 5, nullptr, 0, drivers::kSpritePlain, 0, 0), 0);
    EXPECT_EQ(Pixels(), untouched);
}

// After the edits, the u32 at 12 is the frame count and the table of frame offsets starts at 16.
// The 4 bytes inserted at 20 make room for a second entry. Both entries hold 24, where the first
// frame's stream now begins.
TEST_F(SpriteTest, FramesSharingAStreamConvertTo555Once) {
    std::vector<uint8_t> record = SpriteRecord({Single(0xFFFF)}, 1);
    // Add a second frame pointing at the first frame's stream.
    record.insert(record.begin() + 20, 4, 0);
    formats::StoreU32(record.data() + 12, 2);
    formats::StoreU32(record.data() + 16, 24);
    formats::StoreU32(record.data() + 20, 24);
    WriteSpriteArchive(0, 5, {{"twins", record}});
    Start(4, 4, PixelKind::k555);
    display::DrawPC2(0, 0, 0, 5, "twins", 0, drivers::kSpritePlain, 0, 0);
    display::DrawPC2(1, 0, 0, 5, "twins", 1, drivers::kSpritePlain, 0, 0);
    // Both pixels must read converted white 0x7FFF, so the second frame sees the stream as the
    // first conversion left it.
    EXPECT_EQ(Pixel(0, 0), 0x7FFFu);
    EXPECT_EQ(Pixel(1, 0), 0x7FFFu);
}

// Layout: i32 stored count, i32 second value, then 32 bytes per frame present. Each frame holds
// six i32 values i*100+v-3 and three u16 values -i, i+1 and 2i, and its last two bytes stay 0xEE.
// Worked for frame 7: values 697..702, then -7, 8, 14. A stored count above framesPresent makes a
// record claim frames it lacks.
std::vector<uint8_t> FrameReferences(int32_t storedCount, int32_t framesPresent, int32_t secondValue) {
    std::vector<uint8_t> record(8 + 32 * static_cast<size_t>(framesPresent), 0xEE);
    formats::StoreI32(record.data(), storedCount);
    formats::StoreI32(record.data() + 4, secondValue);
    for (int32_t i = 0; i < framesPresent; ++i) {
        uint8_t* frame = record.data() + 8 + 32 * i;
        for (int32_t v = 0; v < 6; ++v) formats::StoreI32(frame + 4 * v, i * 100 + v - 3);
        formats::StoreU16(frame + 24, static_cast<uint16_t>(-i));
        formats::StoreU16(frame + 26, static_cast<uint16_t>(i + 1));
        formats::StoreU16(frame + 28, static_cast<uint16_t>(i * 2));
    }
    return record;
}

TEST_F(SpriteTest, FrameReferencesAnswerEveryQuery) {
    // Archive names carry the ANIM prefix while the queries pass the bare sprite name.
    WriteSpriteArchive(0, 5, {{"ANIMhero", FrameReferences(400, 400, -9)}, {"ANIMliar", FrameReferences(10, 2, 1)}});
    Start(4, 4);
    int32_t value = 12345;
    EXPECT_EQ(display::GetPC2FrameReference(0, 5, "hero", drivers::kFrameQueryCount, &value), 1);
    EXPECT_EQ(value, 400);
    EXPECT_EQ(display::GetPC2FrameReference(0, 5, "hero", drivers::kFrameQuerySecondValue, &value), 1);
    EXPECT_EQ(value, -9);

    drivers::FrameValues values{};
    // Query 1000 + i fills all six values of frame i and returns 0; only the count and
    // second-value queries return 1.
    EXPECT_EQ(display::GetPC2FrameReference(0, 5, "hero", 1000 + 7, &values), 0);
    for (int v = 0; v < 6; ++v) EXPECT_EQ(values.values[v], 700 + v - 3);
    // Queries 11000, 21000 and 31000 plus i give the first, second and third short of frame i.
    // Worked: 31000 + 399, the last of 400 frames, gives 2 x 399 = 798.
    const struct {
        int32_t query;
        int16_t expected;
    } shorts[] = {{11000 + 7, -7}, {21000 + 7, 8}, {31000 + 7, 14}, {31000 + 399, 798}, {11000, 0}};
    for (const auto& s : shorts) {
        int16_t out = 999;
        EXPECT_EQ(display::GetPC2FrameReference(0, 5, "hero", s.query, &out), 0);
        EXPECT_EQ(out, s.expected) << s.query;
    }
    // Queries that write nothing: beyond the frames, between the ranges, negative.
    for (int32_t query : {1500, 1400, 11400, 21400, 31400, 2, 999, -1}) {
        int32_t untouched[6] = {42, 42, 42, 42, 42, 42};
        EXPECT_EQ(display::GetPC2FrameReference(0, 5, "hero", query, untouched), 0) << query;
        for (int32_t v : untouched) EXPECT_EQ(v, 42) << query;
    }
    // A record claiming more frames than it holds answers for those it holds.
    EXPECT_EQ(display::GetPC2FrameReference(0, 5, "liar", drivers::kFrameQueryCount, &value), 1);
    EXPECT_EQ(value, 2);
    // The failed lookup returns 0, leaves value at 2 and adds no entry, so only hero and liar are
    // counted.
    EXPECT_EQ(display::GetPC2FrameReference(0, 5, "ghost", drivers::kFrameQueryCount, &value), 0);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(display::FrameReferenceCount(), 2u);
}

TEST_F(SpriteTest, MaintenanceForgetsUnusedSpritesOneAtATime) {
    WriteSpriteArchive(0, 5, {{"a", SpriteRecord({Single(1)}, 1)}, {"b", SpriteRecord({Single(1)}, 1)},
                              {"c", SpriteRecord({Single(1)}, 1)}});
    Start(4, 4);
    display::DrawPC2(0, 0, 0, 5, "a", 1, 0, 0, 0);  // loaded, not drawn: counter 20
    display::DrawPC2(0, 0, 0, 5, "b", 0, 0, 0, 0);  // drawn: 10000
    // Nineteen steps keep "a", and the twentieth removes it, matching the counter of 20 it got
    // from a load without a draw.
    for (int step = 0; step < 19; ++step) display::SpriteMaintenanceStep(false);
    EXPECT_EQ(display::SpriteCacheCount(), 2u);
    display::SpriteMaintenanceStep(false);
    EXPECT_EQ(display::SpriteCacheCount(), 1u);
    // Thirty more steps leave "b", whose counter began at 10000.
    for (int step = 0; step < 30; ++step) display::SpriteMaintenanceStep(false);
    EXPECT_EQ(display::SpriteCacheCount(), 1u);  // the drawn one stays

    // Under memory pressure the least used entry below 9980 goes at once, one per step.
    display::DrawPC2(0, 0, 0, 5, "a", 1, 0, 0, 0);
    display::DrawPC2(0, 0, 0, 5, "c", 1, 0, 0, 0);
    EXPECT_EQ(display::SpriteCacheCount(), 3u);
    // With pressure set, each step removes exactly one of the two undrawn entries.
    display::SpriteMaintenanceStep(true);
    EXPECT_EQ(display::SpriteCacheCount(), 2u);
    display::SpriteMaintenanceStep(true);
    EXPECT_EQ(display::SpriteCacheCount(), 1u);

    // Frame references live 16000 steps from their last query.
    int32_t count = 0;
    WriteSpriteArchive(0, 6, {{"ANIMa", FrameReferences(1, 1, 0)}});
    display::GetPC2FrameReference(0, 6, "a", 0, &count);
    // The reference survives 15999 steps after its query and goes on the 16000th.
    for (int step = 0; step < 15999; ++step) display::FrameReferenceMaintenanceStep();
    EXPECT_EQ(display::FrameReferenceCount(), 1u);
    display::FrameReferenceMaintenanceStep();
    EXPECT_EQ(display::FrameReferenceCount(), 0u);
}

TEST_F(SpriteTest, EliminatingRemovesEntriesAndIgnoresForeignPointers) {
    WriteSpriteArchive(0, 5, {{"a", SpriteRecord({Single(1)}, 1)}, {"b", SpriteRecord({Single(1)}, 1)}});
    Start(4, 4);
    display::DrawPC2(0, 0, 0, 5, "a", 0, 0, 0, 0);
    display::DrawPC2(0, 0, 0, 5, "b", 0, 0, 0, 0);
    display::EliminatePC2(0, 5, "a");
    EXPECT_EQ(display::SpriteCacheCount(), 1u);
    display::EliminatePC2(0, 5, "zzz");
    display::EliminatePC2(0, 5, nullptr);

    display::SpriteBucket* bucket = display::SpriteBucketAt(display::SpriteBucketIndex("b"));
    ASSERT_NE(bucket->head, nullptr);
    int stranger = 0;
    // Removal needs the node and the bucket holding it. A stranger pointer, the right node with
    // the next bucket, and two nulls each leave the count at 1.
    display::EliminatePC2Ext(&stranger, bucket);  // not a node of the cache
    display::EliminatePC2Ext(bucket->head, display::SpriteBucketAt(display::SpriteBucketIndex("b") + 1));
    display::EliminatePC2Ext(nullptr, nullptr);
    EXPECT_EQ(display::SpriteCacheCount(), 1u);
    // Only the node with its own bucket removes it, and the bucket's head and tail both end null.
    display::EliminatePC2Ext(bucket->head, bucket);
    EXPECT_EQ(display::SpriteCacheCount(), 0u);
    EXPECT_EQ(bucket->head, nullptr);
    EXPECT_EQ(bucket->tail, nullptr);
}

TEST_F(SpriteTest, DamagedRecordsDrawInsideTheirBoundsOrNotAtAll) {
    const std::vector<uint8_t> good = SpriteRecord({Patch()}, 3);
    // Copies the good record with one u32 overwritten at the given offset; the header fields used
    // are at 0, 12 and 16.
    const auto with = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> record = good;
        formats::StoreU32(record.data() + at, value);
        return record;
    };
    // Dropping the last six bytes leaves the final literal pixels missing.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 6);  // literals run past the record
    std::vector<uint8_t> rowsOnly = good;
    // Rewrite the stream after the bounds as endless row words: decoding stops at the nominal height.
    for (size_t at = 20 + 8; at + 1 < rowsOnly.size(); at += 2) formats::StoreU16(rowsOnly.data() + at, 0xC000);
    std::vector<uint8_t> wideBounds = good;
    formats::StoreU16(wideBounds.data() + 20 + 4, 0xFFFF);  // right far beyond the view
    formats::StoreU16(wideBounds.data() + 20 + 6, 0xFFFF);  // bottom likewise
    const struct {
        const char* what;
        std::vector<uint8_t> record;
        int32_t expectedResult;
    } cases[] = {
        {"shorter than its header", std::vector<uint8_t>(good.begin(), good.begin() + 12), 0},
        {"frame table past the end", with(12, 0x40000000), 0},
        {"negative frame count", with(12, 0xFFFFFFFF), 0},
        {"table offset past the end", with(0, 0x7FFFFFF0), 0},
        {"frame offset past the end", with(16, 100000), 1},
        {"frame offset inside the table", with(16, 8), 1},
        {"odd frame offset", with(16, 21), 1},
        {"frame cut off", truncated, 1},
        {"only row words", rowsOnly, 1},
        {"bounds beyond the view", wideBounds, 1},
    };
    // One 16 x 12 engine serves all cases. Each record goes into a new archive number from 10 up,
    // because archives already read are kept.
    Start(16, 12);
    int32_t second = 10;
    for (const auto& c : cases) {
        WriteSpriteArchive(0, second, {{"bad", c.record}});
        FillBackBuffer(kBackground);
        // A result of 0 marks the records rejected as a whole. The rest load, return 1 and must
        // stay within their bounds or draw nothing.
        EXPECT_EQ(display::DrawPC2(1, 1, 0, second, "bad", 0, drivers::kSpritePlain, 0, 0), c.expectedResult) << c.what;
        // The matrix mode with a null parameter, a negative sink and a position off the top-left
        // corner is drawn unchecked. It only has to return without faulting.
        display::DrawPC2(-3, -3, 0, second, "bad", 0, drivers::kSpriteMatrix, 0, -2);
        ++second;
    }
}

}  // namespace
}  // namespace display_test
