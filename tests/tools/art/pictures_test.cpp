// Pixels, PC1, PIC, PNG and single PC2 frames: the rule for transparency, exact PC1 runs, and
// damaged files refused without reading past them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "../../support/temp_folder.h"
#include "art/pc1_picture.h"
#include "art/pc2_frame.h"
#include "art/pic_picture.h"
#include "art_test_images.h"
#include "formats/byte_fields.h"
#include "formats/png.h"
#include "formats/whole_file.h"

namespace {

using art::PixelImage;

// PackPixel keeps the top 5, 6 and 5 bits of red, green and blue as RRRRRGGGGGGBBBBB, gives 0 for
// alpha under 128, and turns an opaque colour that would pack to 0 into 0x0020, the lowest green
// step, so 0 stays the transparent word. In the last case 0x84>>3=0x10 lands at bit 11 (0x8000),
// 0x82>>2=0x20 at bit 5 (0x0400) and 0x10>>3=2, giving 0x8402.
TEST(ArtPixels, TransparencyRuleAndNudgedBlack) {
    struct Case {
        uint8_t r, g, b, a;
        uint16_t expected;
    };
    // (7, 3, 7) shifts to 0 in every field, so it is nudged like pure black, while (0, 4, 0)
    // reaches 0x0020 on its own.
    const Case cases[] = {
        {255, 255, 255, 255, 0xFFFF}, {255, 0, 0, 128, 0xF800},  // alpha 128 is opaque
        {255, 0, 0, 127, 0x0000},     {12, 34, 56, 0, 0x0000},   // below 128 is transparent
        {0, 0, 0, 255, 0x0020},       {7, 3, 7, 255, 0x0020},    // would be 0: darkest visible
        {8, 0, 0, 255, 0x0800},       {0, 0, 8, 255, 0x0001},    {0, 4, 0, 255, 0x0020},
        {0x84, 0x82, 0x10, 200, (0x84 >> 3) << 11 | (0x82 >> 2) << 5 | (0x10 >> 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(art::PackPixel(c.r, c.g, c.b, c.a), c.expected) << int(c.r) << "," << int(c.g) << "," << int(c.b)
                                                                  << " alpha " << int(c.a);
}

TEST(ArtPixels, UnpackThenPackGivesEveryPixelBack) {
    // The counter is 32-bit so that p <= 0xFFFF can end; word 0 is left out because it is the one
    // word that unpacks transparent.
    for (uint32_t p = 1; p <= 0xFFFF; ++p) {
        uint8_t r, g, b, a;
        art::UnpackPixel(static_cast<uint16_t>(p), &r, &g, &b, &a);
        ASSERT_EQ(a, 255);
        ASSERT_EQ(art::PackPixel(r, g, b, a), p);
    }
    uint8_t r, g, b, a;
    art::UnpackPixel(0, &r, &g, &b, &a);
    EXPECT_EQ(a, 0);
    // The top word must widen to a full 255 in each channel, not the 248 and 252 a bare shift back
    // would give.
    art::UnpackPixel(0xFFFF, &r, &g, &b, &a);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
}

// Collects the 16-bit run words after the fixed PC1 header, stopping before a lone trailing byte.
std::vector<uint16_t> RunWords(const std::vector<uint8_t>& file) {
    std::vector<uint16_t> words;
    for (size_t at = art::kPc1HeaderSize; at + 1 < file.size(); at += 2) words.push_back(formats::LoadU16(&file[at]));
    return words;
}

TEST(ArtPc1, EveryRowCompleteWithHeader) {
    const PixelImage image{3, 2, {0, 0x1234, 0xF00F, 0, 0, 0}};
    const std::vector<uint8_t> file = art::EncodePc1(image);
    EXPECT_EQ(std::memcmp(file.data(), "PC1f", 4), 0);
    EXPECT_EQ(formats::LoadU32(&file[art::kPc1WidthField]), 3u);
    EXPECT_EQ(formats::LoadU32(&file[art::kPc1HeightField]), 2u);
    EXPECT_EQ(formats::LoadU32(&file[art::kPc1VersionField]), 1u);
    EXPECT_EQ(formats::LoadU32(&file[art::kPc1ExtraOffsetField]), 0u);
    // Row 0: 0x8001 skips one transparent pixel, 0x4002 brings two literal pixels, 0xC000 ends the
    // row; row 1, all transparent, is still written as a skip of 3 and its own 0xC000, and 0x0000
    // ends the picture. The top two bits pick the kind of word, the low bits the count.
    const std::vector<uint16_t> expected = {0x8001, 0x4002, 0x1234, 0xF00F, 0xC000, 0x8003, 0xC000, 0x0000};
    EXPECT_EQ(RunWords(file), expected);
    // The run-bytes field counts those 8 words, 16 bytes.
    EXPECT_EQ(formats::LoadU32(&file[art::kPc1RunBytesField]), expected.size() * 2);

    PixelImage back;
    std::string error;
    ASSERT_TRUE(art::DecodePc1(file, &back, &error)) << error;
    EXPECT_EQ(back.pixels, image.pixels);
}

TEST(ArtPc1, RowsWiderThanARunAreSplit) {
    PixelImage image{0x3FFF + 5, 1, {}};
    image.pixels.assign(image.width, 0x5555);
    const std::vector<uint8_t> file = art::EncodePc1(image);
    const std::vector<uint16_t> words = RunWords(file);
    // A count holds at most 0x3FFF, so 16388 pixels become a literal run of 16383 and, after those
    // pixel words at index 1 + 0x3FFF, a second literal run of 5.
    EXPECT_EQ(words[0], 0x4000 | 0x3FFF);
    EXPECT_EQ(words[1 + 0x3FFF], 0x4000 | 5);
    PixelImage back;
    std::string error;
    ASSERT_TRUE(art::DecodePc1(file, &back, &error)) << error;
    EXPECT_EQ(back.pixels, image.pixels);
}

TEST(ArtPc1, DamagedFilesAreRefused) {
    const std::vector<uint8_t> good = art::EncodePc1(PixelImage{2, 2, {1, 0, 0, 2}});
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
    };
    const Case cases[] = {
        {"wrong tag", [](std::vector<uint8_t>& f) { f[0] = 'X'; }},
        {"newer version", [](std::vector<uint8_t>& f) { formats::StoreU32(&f[art::kPc1VersionField], 2); }},
        {"header only", [](std::vector<uint8_t>& f) { f.resize(art::kPc1HeaderSize - 1); }},
        {"run size past the end", [](std::vector<uint8_t>& f) { formats::StoreU32(&f[art::kPc1RunBytesField], 1000); }},
        {"extra offset past the end", [](std::vector<uint8_t>& f) { formats::StoreU32(&f[art::kPc1ExtraOffsetField], 0xFFFFFFF0); }},
        {"no end word", [](std::vector<uint8_t>& f) {
             // Drops the final end word and shrinks the run-bytes field to match, so only the
             // missing end word is wrong.
             f.resize(f.size() - 2);
             formats::StoreU32(&f[art::kPc1RunBytesField], static_cast<uint32_t>(f.size() - art::kPc1HeaderSize));
         }},
        {"run past the row", [](std::vector<uint8_t>& f) { formats::StoreU16(&f[art::kPc1HeaderSize], 0x8003); }},
        {"rows past the picture", [](std::vector<uint8_t>& f) { formats::StoreU32(&f[art::kPc1HeightField], 1); }},
        {"unknown run word", [](std::vector<uint8_t>& f) { formats::StoreU16(&f[art::kPc1HeaderSize], 0x0001); }},
        {"empty picture", [](std::vector<uint8_t>& f) { formats::StoreU32(&f[art::kPc1WidthField], 0); }},
    };
    // Each damage is applied to a fresh copy of the good 2 x 2 file, so exactly one thing is wrong
    // per case.
    for (const Case& c : cases) {
        std::vector<uint8_t> file = good;
        c.damage(file);
        PixelImage image;
        std::string error;
        EXPECT_FALSE(art::DecodePc1(file, &image, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(ArtPic, BlackIsTransparentAndOpaqueBlackStaysVisible) {
    testing_support::TempFolder folder;
    formats::RgbaImage image{3, 1, {0, 0, 0, 0, /**/ 0, 0, 0, 255, /**/ 201, 102, 3, 255}};
    const std::string path = (folder.Path() / "7.PIC").string();
    std::string error;
    ASSERT_TRUE(art::WritePicFile(path, image, &error)) << error;
    formats::RgbaImage back;
    ASSERT_TRUE(art::ReadPicFile(path, &back, &error)) << error;
    ASSERT_EQ(back.width, 3u);
    EXPECT_EQ(back.rgba[3], 0);                             // transparent
    EXPECT_EQ(back.rgba[7], 255);                           // opaque black survives...
    // >> binds tighter than &, so this takes the 6-bit green field of the read-back black and
    // requires it to be nonzero.
    EXPECT_NE(art::PackPixel(back.rgba[4], back.rgba[5], back.rgba[6], 255) >> 5 & 0x3F, 0);  // ...as a green step
    EXPECT_EQ(std::vector<uint8_t>(back.rgba.begin() + 8, back.rgba.end()), (std::vector<uint8_t>{201, 102, 3, 255}));
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);

    EXPECT_FALSE(art::ReadPicFile((folder.Path() / "missing.PIC").string(), &back, &error));
    EXPECT_FALSE(art::WritePicFile((folder.Path() / "no/such/folder/1.PIC").string(), image, &error));
}

TEST(ArtPc2Frame, RoundTripAndWidthLimit) {
    const PixelImage frame = art::ToPixels(art_test::DrawFrame(12, 10, 1));
    std::vector<uint8_t> stream;
    std::string error;
    ASSERT_TRUE(art::EncodePc2Frame(frame, &stream, &error)) << error;
    PixelImage back;
    ASSERT_TRUE(art::DecodePc2Frame(stream.data(), stream.size(), 12, 10, &back, &error)) << error;
    EXPECT_EQ(back.pixels, frame.pixels);
    // Two bytes short of the stream must be refused rather than read past.
    EXPECT_FALSE(art::DecodePc2Frame(stream.data(), stream.size() - 2, 12, 10, &back, &error));

    PixelImage wide{art::kSpriteFrameMaxWidth + 1, 1, {}};
    wide.pixels.assign(wide.width, 1);
    EXPECT_FALSE(art::EncodePc2Frame(wide, &stream, &error));
    EXPECT_NE(error.find("at most"), std::string::npos);
}

}  // namespace
