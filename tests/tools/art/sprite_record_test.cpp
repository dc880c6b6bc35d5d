// Sprite and frame-reference records: the byte layout the display driver reads, records from
// elsewhere read without trusting their offsets, and the frame folder's order and values file.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../support/temp_folder.h"
#include "art/frame_folder.h"
#include "art/sprite_archive.h"
#include "art/sprite_record.h"
#include "art_test_images.h"
#include "formats/byte_fields.h"
#include "formats/png.h"
#include "formats/whole_file.h"
#include "storage/pc2.h"

namespace {

// A 5 x 4 sprite of two frames: frame 0 has one pixel 0x1234 at (2, 1) and frame 1 is all
// transparent. Each call builds a new one, so tests compare against fresh copies.
art::Sprite TwoFrameSprite() {
    art::Sprite sprite{5, 4, {}};
    sprite.frames.push_back(art::PixelImage{5, 4, std::vector<uint16_t>(20, 0)});
    sprite.frames[0].pixels[1 * 5 + 2] = 0x1234;  // one pixel at (2, 1)
    sprite.frames.push_back(art::PixelImage{5, 4, std::vector<uint16_t>(20, 0)});  // empty frame
    return sprite;
}

TEST(ArtSpriteRecord, LayoutOfHeaderTableAndStreams) {
    std::vector<uint8_t> record;
    std::string error;
    ASSERT_TRUE(art::BuildSpriteRecord(TwoFrameSprite(), &record, &error)) << error;
    EXPECT_EQ(formats::LoadU32(&record[0]), 16u);  // frame table right after the header
    EXPECT_EQ(formats::LoadU32(&record[4]), 5u);   // canvas width
    EXPECT_EQ(formats::LoadU32(&record[8]), 4u);   // nominal height
    EXPECT_EQ(formats::LoadU32(&record[12]), 2u);
    // The table holds one 32-bit offset per frame, so streams start at 16 + 2 * 4 = 24.
    EXPECT_EQ(formats::LoadU32(&record[16]), 24u);  // first stream after the two table entries
    // Frame 0: bounds (2, 1, 2, 1), one literal, end word: 7 words.
    EXPECT_EQ(formats::LoadU32(&record[20]), 24u + 14u);
    // Frame 0 is four bound words, then 0x4001 (one literal pixel) with its value, then the end
    // word 0: 14 bytes, so frame 1 starts at 38 and its five zero words end the record at 48.
    const uint16_t frame0[] = {2, 1, 2, 1, 0x4001, 0x1234, 0};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(formats::LoadU16(&record[24 + 2 * i]), frame0[i]) << i;
    // Frame 1, empty: bounds (0, 0, 0, 0) and the end word, up to the end of the record.
    EXPECT_EQ(record.size(), 38u + 10u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(formats::LoadU16(&record[38 + 2 * i]), 0) << i;

    art::Sprite back;
    ASSERT_TRUE(art::ParseSpriteRecord(record.data(), record.size(), &back, &error)) << error;
    EXPECT_EQ(back.width, 5u);
    EXPECT_EQ(back.height, 4u);
    ASSERT_EQ(back.frames.size(), 2u);
    EXPECT_EQ(back.frames[0].pixels, TwoFrameSprite().frames[0].pixels);
    EXPECT_EQ(back.frames[1].pixels, TwoFrameSprite().frames[1].pixels);
}

TEST(ArtSpriteRecord, FramesOfOneSizeAndNameLimits) {
    std::vector<uint8_t> record;
    std::string error;
    art::Sprite mixed = TwoFrameSprite();
    mixed.frames[1].width = 4;
    mixed.frames[1].pixels.resize(16);
    // A second frame one pixel narrower is refused, as is a sprite with no frames at all.
    EXPECT_FALSE(art::BuildSpriteRecord(mixed, &record, &error));
    EXPECT_NE(error.find("one size"), std::string::npos);
    EXPECT_FALSE(art::BuildSpriteRecord(art::Sprite{5, 4, {}}, &record, &error));

    std::vector<art::ArchiveRecord> records;
    const art::FrameReference two = art::DefaultFrameReference(2, 3, true);
    // MakeSpriteRecords yields the sprite record and an ANIM frame-reference record; the prefix
    // adds 4 characters, so a 19-character name makes a 23-character key, the longest key
    // WriteArchive takes, and 20 is refused.
    EXPECT_TRUE(art::MakeSpriteRecords(std::string(19, 'n'), TwoFrameSprite(), two, &records, &error)) << error;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].key, "ANIM" + std::string(19, 'n'));
    EXPECT_FALSE(art::MakeSpriteRecords(std::string(20, 'n'), TwoFrameSprite(), two, &records, &error));
    EXPECT_FALSE(art::MakeSpriteRecords("", TwoFrameSprite(), two, &records, &error));
    // A frame reference built for 3 frames does not fit this 2-frame sprite.
    EXPECT_FALSE(art::MakeSpriteRecords("walk", TwoFrameSprite(), art::DefaultFrameReference(3, 1, false), &records, &error));
}

TEST(ArtSpriteRecord, ForeignRecordsAreCheckedNotTrusted) {
    std::vector<uint8_t> good;
    std::string error;
    ASSERT_TRUE(art::BuildSpriteRecord(TwoFrameSprite(), &good, &error));
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
        bool readable;
        uint32_t width;  // of the canvas read back, when readable
    };
    // 0x40000000 frames would need a table of 2^32 bytes against a 48-byte record; at 0xFFFFFFF8
    // the 8-byte table would end exactly at 2^32; offset 8 points into the header; the last two
    // cuts remove frame 1's end word, then also part of its bounds.
    const Case cases[] = {
        {"table offset 0 means 16", [](std::vector<uint8_t>& r) { formats::StoreU32(&r[0], 0); }, true, 5},
        {"width 0 takes the widest frame", [](std::vector<uint8_t>& r) { formats::StoreU32(&r[4], 0); }, true, 3},
        {"shorter than the header", [](std::vector<uint8_t>& r) { r.resize(15); }, false, 0},
        {"huge frame count", [](std::vector<uint8_t>& r) { formats::StoreU32(&r[12], 0x40000000); }, false, 0},
        {"table past the end", [](std::vector<uint8_t>& r) { formats::StoreU32(&r[0], 0xFFFFFFF8); }, false, 0},
        {"frame inside the table", [](std::vector<uint8_t>& r) { formats::StoreU32(&r[16], 8); }, false, 0},
        {"frame past the end", [](std::vector<uint8_t>& r) { formats::StoreU32(&r[20], 4000); }, false, 0},
        {"stream without end word", [](std::vector<uint8_t>& r) { r.resize(r.size() - 2); }, false, 0},
        {"bounds cut off", [](std::vector<uint8_t>& r) { r.resize(r.size() - 4); }, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> record = good;
        c.damage(record);
        art::Sprite sprite;
        // Cleared so the message printed for a case is that case's own.
        error.clear();
        EXPECT_EQ(art::ParseSpriteRecord(record.data(), record.size(), &sprite, &error), c.readable)
            << c.what << ": " << error;
        if (!c.readable) continue;
        // Width 0 is replaced by the widest frame's right edge plus one: frame 0's right bound is
        // 2, so 3, and the checked pixel then sits at 1 * 3 + 2 = 5.
        ASSERT_EQ(sprite.width, c.width) << c.what;
        EXPECT_EQ(sprite.frames[0].pixels[1 * c.width + 2], 0x1234) << c.what;
    }
}

TEST(ArtFrameReference, LayoutAndDamage) {
    art::FrameReference reference = art::DefaultFrameReference(2, 7, true);
    reference.frames[1].values = {-1, 2, -3, 4, -5, 6};
    reference.frames[1].shorts = {-7, 90, 1};
    const std::vector<uint8_t> record = art::BuildFrameReference(reference);
    // An 8-byte header of frame count and second value, then 32 bytes for each of the 2 frames.
    ASSERT_EQ(record.size(), 8u + 2 * 32u);
    EXPECT_EQ(formats::LoadU32(&record[0]), 2u);
    EXPECT_EQ(formats::LoadI32(&record[4]), 7);
    // Each frame entry is six 32-bit values, then three 16-bit shorts and a reserved short; the
    // third short of frame 0 carries the loop flag DefaultFrameReference sets when asked.
    EXPECT_EQ(formats::LoadU16(&record[8 + 24 + 4]), art::kAnimFlagLoops);  // frame 0 loops
    EXPECT_EQ(formats::LoadI32(&record[8 + 32 + 0]), -1);
    EXPECT_EQ(formats::LoadI32(&record[8 + 32 + 20]), 6);
    // The shorts are stored as 16-bit words and read back signed, so -7 survives.
    EXPECT_EQ(static_cast<int16_t>(formats::LoadU16(&record[8 + 32 + 24])), -7);
    EXPECT_EQ(formats::LoadU16(&record[8 + 32 + 26]), 90);
    EXPECT_EQ(formats::LoadU16(&record[8 + 32 + 30]), 0);  // reserved

    art::FrameReference back;
    std::string error;
    ASSERT_TRUE(art::ParseFrameReference(record.data(), record.size(), &back, &error)) << error;
    EXPECT_EQ(back.secondValue, 7);
    EXPECT_EQ(back.frames[1].values, reference.frames[1].values);
    EXPECT_EQ(back.frames[1].shorts, reference.frames[1].shorts);
    // One byte short of the table, and 7 bytes, less than the header, are both refused.
    EXPECT_FALSE(art::ParseFrameReference(record.data(), record.size() - 1, &back, &error));
    EXPECT_FALSE(art::ParseFrameReference(record.data(), 7, &back, &error));
}

TEST(ArtFrameFolder, NaturalOrder) {
    const std::pair<const char*, const char*> ordered[] = {
        {"f2.png", "f10.png"}, {"walk9", "walk10"}, {"a", "b"}, {"f1", "f1a"}, {"f01.png", "f1.png"}, {"x9y", "x10a"},
    };
    for (const auto& [first, second] : ordered) {
        EXPECT_TRUE(art::NaturalLess(first, second)) << first << " < " << second;
        EXPECT_FALSE(art::NaturalLess(second, first)) << first << " < " << second;
    }
}

TEST(ArtFrameFolder, ValuesFile) {
    std::vector<art::FrameValues> values;
    std::string error;
    // Lines starting with # and blank lines are skipped and a CRLF ending is accepted; each
    // remaining line is six 32-bit values then three 16-bit shorts, here at their extreme ends.
    ASSERT_TRUE(art::ParseFrameValues("# offsets\n\n1 2 3 4 5 6 7 8 1\r\n-2147483648 0 0 0 0 2147483647 -32768 0 32767\n",
                                      &values, &error))
        << error;
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].shorts[2], 1);
    EXPECT_EQ(values[1].values[0], INT32_MIN);
    EXPECT_EQ(values[1].shorts[0], -32768);
    // Refused in turn: eight numbers, ten, a short of 32768, a word that is not a number, and a
    // value one past INT32_MAX; each error names its line.
    for (const char* bad : {"1 2 3 4 5 6 7 8\n", "1 2 3 4 5 6 7 8 9 10\n", "1 2 3 4 5 6 7 8 32768\n",
                            "1 2 3 4 5 6 7 8 x\n", "2147483648 0 0 0 0 0 0 0 0\n"}) {
        error.clear();
        EXPECT_FALSE(art::ParseFrameValues(bad, &values, &error)) << bad;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
}

TEST(ArtFrameFolder, LoadsFramesAndRefusesMismatches) {
    testing_support::TempFolder folder;
    std::string error;
    // Written out of order as f10, f2, f1; the folder loads them in natural order, so frame 2 is
    // the one drawn with seed 10.
    for (uint32_t i : {10u, 2u, 1u})
        ASSERT_TRUE(formats::WritePng((folder.Path() / ("f" + std::to_string(i) + ".png")).string(),
                                  art_test::DrawFrame(8, 6, i), &error));
    art::FrameFolder frames;
    ASSERT_TRUE(art::LoadFrameFolder(folder.String(), &frames, &error)) << error;
    ASSERT_EQ(frames.sprite.frames.size(), 3u);
    EXPECT_EQ(frames.sprite.frames[2].pixels, art::ToPixels(art_test::DrawFrame(8, 6, 10)).pixels);
    EXPECT_FALSE(frames.hasFrameValues);

    const std::string values = (folder.Path() / art::kFrameValuesFileName).string();
    // Two value lines for three frames must be refused with the count in the message.
    const std::string two = "0 0 0 0 0 0 0 0 1\n0 0 0 0 0 0 0 0 1\n";
    ASSERT_TRUE(formats::ReplaceFile(values, {{reinterpret_cast<const uint8_t*>(two.data()), two.size()}}));
    EXPECT_FALSE(art::LoadFrameFolder(folder.String(), &frames, &error));
    EXPECT_NE(error.find("2 frames"), std::string::npos) << error;
    // Removed so the next load fails only on the 8 x 7 frame's size.
    std::filesystem::remove(values);

    ASSERT_TRUE(formats::WritePng((folder.Path() / "f11.png").string(), art_test::DrawFrame(8, 7, 0), &error));
    EXPECT_FALSE(art::LoadFrameFolder(folder.String(), &frames, &error));
    EXPECT_NE(error.find("one size"), std::string::npos) << error;

    testing_support::TempFolder empty;
    // An empty folder and one that does not exist both fail.
    EXPECT_FALSE(art::LoadFrameFolder(empty.String(), &frames, &error));
    EXPECT_FALSE(art::LoadFrameFolder((empty.Path() / "none").string(), &frames, &error));
}

}  // namespace
