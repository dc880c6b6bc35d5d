// The real quorin-art, run as a content maker would: a sprite archive built from PNG frames and
// read back through QArchive and its PC2 decoder, conversions, map compaction, and every error
// ending with a message and a non-zero status.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../support/temp_folder.h"
#include "art_test_images.h"
#include "art_tool_runner.h"
#include "formats/byte_fields.h"
#include "formats/png.h"
#include "formats/whole_file.h"
#include "storage/archive.h"
#include "storage/pc2.h"

namespace {

namespace fs = std::filesystem;
using art_test::RunArt;

// Every frame is drawn at this size, the decode below assumes it, and the tool is expected to
// report "11 frames of 64 x 72" from it.
constexpr uint32_t kWidth = 64, kHeight = 72;

// Writes `count` frames into `folder` (named so that only natural order gets them right).
std::vector<formats::RgbaImage> WriteFrames(const fs::path& folder, uint32_t count, uint32_t seed) {
    fs::create_directories(folder);
    std::vector<formats::RgbaImage> frames;
    std::string error;
    for (uint32_t i = 0; i < count; ++i) {
        // Each frame gets its own seed, seed + 7 * i, so frames differ: with seed 1 they use 1, 8,
        // 15 and so on. The images are returned so the archive can be checked against them after
        // the tool runs.
        frames.push_back(art_test::DrawFrame(kWidth, kHeight, seed + 7 * i));
        EXPECT_TRUE(formats::WritePng((folder / ("frame" + std::to_string(i) + ".png")).string(), frames.back(), &error));
    }
    return frames;
}

// The sprite record as the driver sees it: header, frame table, and each stream decoded by
// QArchive's own decoder.
void ExpectSpriteHolds(void* reader, const std::string& name, const std::vector<formats::RgbaImage>& frames) {
    const ArchiveLocation found = QALocate(reader, name.c_str());
    ASSERT_NE(found.data, nullptr) << name;
    const std::vector<uint8_t> record(found.data, found.data + found.dataSize);
    // The header words at offsets 0, 8 and 12 are read below, so the record needs at least 16
    // bytes before any of them is trusted.
    ASSERT_GE(record.size(), 16u);
    EXPECT_EQ(formats::LoadU32(&record[0]), 16u);
    EXPECT_EQ(formats::LoadU32(&record[8]), kHeight);
    // The frame count must match exactly, because the table loop indexes both the record and
    // `frames` by it.
    ASSERT_EQ(formats::LoadU32(&record[12]), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        const uint32_t offset = formats::LoadU32(&record[16 + 4 * i]);
        // A frame's stream runs from its own table offset to the next frame's offset. The last one
        // runs to the end of the record: with 3 frames, frame 2 ends at record.size().
        const uint32_t end = i + 1 < frames.size() ? formats::LoadU32(&record[16 + 4 * (i + 1)]) : record.size();
        ASSERT_LT(offset, end);
        ASSERT_LE(end, record.size());
        // The byte span is halved into 16-bit words, so an odd last byte would not be read.
        std::vector<uint16_t> words((end - offset) / 2);
        for (size_t w = 0; w < words.size(); ++w) words[w] = formats::LoadU16(&record[offset + 2 * w]);
        EXPECT_EQ(words.back(), 0) << "frame " << i << " ends with its end word";
        std::vector<uint16_t> decoded(kWidth * kHeight);
        // The decoder fills the whole kWidth * kHeight buffer from the word stream and reports
        // failure for a stream it cannot use.
        ASSERT_TRUE(storage::DecodePC2(kWidth, kHeight, words.data(), words.size(), decoded.data()));
        // ToPixels of the source PNG gives the expected 16-bit pixels, so the stored stream must
        // decode to exactly what the tool made of the file.
        EXPECT_EQ(decoded, art::ToPixels(frames[i]).pixels) << name << " frame " << i;
        // The rule, seen in the pixels: the half-transparent corner is gone, opaque black is kept.
        EXPECT_EQ(decoded[0], 0);
        EXPECT_EQ(decoded.back(), art::kDarkestVisiblePixel);
    }
}

// The second run writes into the archive the first one made, so both sprites and their ANIM
// records must end up side by side.
TEST(ArtTool, SpriteArchiveFromPngFramesReadsBackThroughQArchive) {
    testing_support::TempFolder folder;
    const std::vector<formats::RgbaImage> walk = WriteFrames(folder.Path() / "walk", 11, 1);
    const std::vector<formats::RgbaImage> attack = WriteFrames(folder.Path() / "attack", 3, 50);
    const std::string values = "1 2 3 4 5 6 -8 40 0\n0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 41 0\n";
    ASSERT_TRUE(formats::ReplaceFile((folder.Path() / "attack" / "frames.txt").string(),
                                     {{reinterpret_cast<const uint8_t*>(values.data()), values.size()}}));
    const std::string archive = (folder.Path() / "101.PC2").string();

    // --rate 3 becomes the ANIM rate word, and --loop sets the flag at byte 28 of every frame
    // entry.
    art_test::ToolRun run = RunArt("sprite " + archive + " walkDIR0 " + (folder.Path() / "walk").string() + " --rate 3 --loop");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("11 frames of 64 x 72"), std::string::npos) << run.output;
    run = RunArt("sprite " + archive + " attackDIR0 " + (folder.Path() / "attack").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;

    void* reader = QAOpenRead(archive.c_str());
    // Two sprites, each with its own ANIM record, make four keys.
    EXPECT_EQ(QAGetReadKeyCount(reader), 4u);
    ExpectSpriteHolds(reader, "walkDIR0", walk);
    ExpectSpriteHolds(reader, "attackDIR0", attack);
    ArchiveLocation anim = QALocate(reader, "ANIMwalkDIR0");
    ASSERT_NE(anim.data, nullptr);
    // An 8-byte head (frame count, then rate) plus 32 bytes per frame: 8 + 11 * 32 = 360.
    ASSERT_EQ(anim.dataSize, 8u + 11 * 32);
    EXPECT_EQ(formats::LoadU32(anim.data), 11u);
    EXPECT_EQ(formats::LoadI32(anim.data + 4), 3);
    for (size_t i = 0; i < 11; ++i) EXPECT_EQ(formats::LoadU16(anim.data + 8 + 32 * i + 28), 1) << "loops, frame " << i;
    anim = QALocate(reader, "ANIMattackDIR0");
    ASSERT_NE(anim.data, nullptr);
    EXPECT_EQ(formats::LoadI32(anim.data + 4), 1);  // the default rate
    EXPECT_EQ(formats::LoadI32(anim.data + 8 + 20), 6);
    EXPECT_EQ(static_cast<int16_t>(formats::LoadU16(anim.data + 8 + 24)), -8);
    EXPECT_EQ(formats::LoadU16(anim.data + 8 + 64 + 26), 41);
    QACloseRead(reader);

    run = RunArt("list " + archive);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* expected : {"4 records", "walkDIR0", "sprite: 11 frames of 64 x 72", "ANIMwalkDIR0",
                                 "frame references: 11 frames, rate 3", "sprite: 3 frames of 64 x 72"})
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;

    // The frames come back out as PNGs, with their values, ready to be built again.
    const fs::path out = folder.Path() / "out";
    // Only three frames are extracted, so the names frame000 to frame002 built below cover them.
    run = RunArt("frames " + archive + " attackDIR0 " + out.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (size_t i = 0; i < attack.size(); ++i) {
        formats::RgbaImage back;
        std::string error;
        ASSERT_TRUE(formats::ReadPng((out / ("frame00" + std::to_string(i) + ".png")).string(), &back, &error)) << error;
        EXPECT_EQ(art::ToPixels(back).pixels, art::ToPixels(attack[i]).pixels) << i;
    }
    // Rebuilding from the extracted folder must keep the per-frame values too: 41 is checked again
    // in the new ANIM record.
    run = RunArt("sprite " + archive + " again " + out.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // QArchive hands out the reader it cached for a path, which still shows the archive as it was
    // opened above; the same file under another spelling is read afresh.
    reader = QAOpenRead((folder.Path() / "." / "101.PC2").string().c_str());
    ExpectSpriteHolds(reader, "again", attack);
    anim = QALocate(reader, "ANIMagain");
    ASSERT_NE(anim.data, nullptr);
    EXPECT_EQ(formats::LoadU16(anim.data + 8 + 64 + 26), 41);
    QACloseRead(reader);
}

TEST(ArtTool, ConversionsKeepEveryPixelUnderTheRule) {
    testing_support::TempFolder folder;
    // The odd sizes 23 x 17 keep rows from lining up on any even width.
    const formats::RgbaImage image = art_test::DrawFrame(23, 17, 2);
    const std::string png = (folder.Path() / "in.png").string();
    std::string error;
    ASSERT_TRUE(formats::WritePng(png, image, &error));
    for (const char* middle : {"mid.PC1", "mid.pic", "mid.pc2"}) {
        const std::string via = (folder.Path() / middle).string();
        const std::string back = (folder.Path() / (std::string(middle) + ".png")).string();
        art_test::ToolRun run = RunArt("convert " + png + " " + via);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // A .pc2 file is read back only with an explicit --size, since the test gives it one and
        // no other format.
        run = RunArt("convert " + via + " " + back + (std::string(middle) == "mid.pc2" ? " --size 23x17" : ""));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        formats::RgbaImage result;
        ASSERT_TRUE(formats::ReadPng(back, &result, &error)) << error;
        // The width is checked first, so a wrong size is reported as such rather than as a pixel
        // mismatch.
        ASSERT_EQ(result.width, 23u) << middle;
        EXPECT_EQ(art::ToPixels(result).pixels, art::ToPixels(image).pixels) << middle;
    }
}

TEST(ArtTool, MapCompaction) {
    testing_support::TempFolder folder;
    // Records start at kIndex, after the per-tile words, and each record is 24 bytes.
    constexpr uint32_t kIndex = 0x200000, kRecord = 24;
    // Tile (0, 0) links to a storey with a wall whose upper neighbour is empty; one record nobody
    // reaches follows.
    std::vector<uint8_t> map(kIndex + 4 * kRecord, 0);
    // Tile (0, 0)'s word points at record 1.
    formats::StoreU32(&map[0], kIndex + kRecord);
    // Record 1's first word links to record 2, which stays all zeros.
    formats::StoreU32(&map[kIndex + kRecord], kIndex + 2 * kRecord);
    // Record 1's byte 20 holds a non-zero value. Record 3's value of 9 sits in a record no link
    // reaches.
    formats::StoreU16(&map[kIndex + kRecord + 20], 5);
    formats::StoreU16(&map[kIndex + 3 * kRecord + 20], 9);
    const std::string source = (folder.Path() / "NM1.MAP").string();
    ASSERT_TRUE(formats::ReplaceFile(source, {{map.data(), map.size()}}));
    const std::string target = (folder.Path() / "packed.MAP").string();
    const art_test::ToolRun run = RunArt("defragment " + source + " " + target);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Two of the four records remain: kIndex + 96 bytes shrink to kIndex + 48, the 48 the output
    // reports.
    EXPECT_EQ(fs::file_size(target), kIndex + 2 * kRecord);
    EXPECT_NE(run.output.find("48 fewer"), std::string::npos) << run.output;
}

TEST(ArtTool, ErrorsEndWithAMessageAndAStatus) {
    testing_support::TempFolder folder;
    // The path is taken as a plain string so the cases below can be built by concatenation.
    const std::string dir = folder.String();
    const std::string png = dir + "/one.png";
    std::string error;
    ASSERT_TRUE(formats::WritePng(png, art_test::DrawFrame(4, 4, 0), &error));
    fs::create_directories(dir + "/frames");
    // A readable one-frame folder lets the sprite cases get past reading their input and fail on
    // name length, rate or option instead.
    ASSERT_TRUE(formats::WritePng(dir + "/frames/a.png", art_test::DrawFrame(4, 4, 0), &error));
    // Status 2 marks a bad command line (usage, unknown command or option, bad --rate, --size or
    // extension). Status 1 marks a failure met while doing the work. --help succeeds with 0.
    const struct {
        std::string arguments;
        int status;
        const char* says;
    } cases[] = {
        {"", 2, "usage"},
        {"--help", 0, "Transparency"},
        {"paint", 2, "unknown command"},
        {"list", 2, "usage: quorin-art list"},
        {"list " + dir + "/none.PC2", 1, "cannot find"},
        {"extract " + dir + "/none.PC2 k " + dir + "/o", 1, "cannot find"},
        {"add " + dir + "/a.PC2 k " + dir + "/missing", 1, "cannot read"},
        {"add " + dir + "/a.PC2 " + std::string(24, 'k') + " " + png, 1, "1 to 23"},
        {"sprite " + dir + "/a.PC2 " + std::string(20, 'n') + " " + dir + "/frames", 1, "1 to 19"},
        {"sprite " + dir + "/a.PC2 walk " + dir + "/nowhere", 1, "cannot find the frame folder"},
        {"sprite " + dir + "/a.PC2 walk " + dir + "/frames --rate fast", 2, "--rate"},
        {"sprite " + dir + "/a.PC2 walk " + dir + "/frames --speed 2", 2, "unknown option"},
        {"frames " + dir + "/a.PC2 walk " + dir + "/out", 1, "cannot find"},
        {"convert " + png + " " + dir + "/out.bmp", 2, ".png, .pc1"},
        {"convert " + dir + "/missing.png " + dir + "/out.pc1", 1, "cannot read"},
        {"convert " + png + " " + dir + "/out.pc1 --size 3x3", 2, "--size"},
        {"convert " + png + " " + dir + "/no/folder/out.pc1", 1, "cannot write"},
        {"defragment " + png + " " + dir + "/out.MAP", 1, "not a map file"},
        {"defragment " + dir + "/none.MAP " + dir + "/out.MAP", 1, "cannot read"},
    };
    // Every case is run, even after one fails, and a failure prints its arguments and the full
    // output.
    for (const auto& c : cases) {
        const art_test::ToolRun run = RunArt(c.arguments);
        EXPECT_EQ(run.exitCode, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
    }
    // None of the failures left a file behind.
    EXPECT_FALSE(fs::exists(dir + "/a.PC2"));
    // Both defragment cases, a PNG given as a map and a missing source, must fail without creating
    // the target.
    EXPECT_FALSE(fs::exists(dir + "/out.MAP"));
}

}  // namespace
