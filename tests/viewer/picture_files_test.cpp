// Files as PicBook loads and saves them: the reader chosen by the name's ending, unreadable names,
// saving only bitmaps of pictures there are, and conversions.
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/bmp.h"
#include "formats/png.h"
#include "formats/qsa.h"
#include "picture_files.h"
#include "temp_folder.h"
#include "viewer_test_support.h"

namespace {

namespace fs = std::filesystem;
using formats::Picture;
using viewer_test::Pattern;
using viewer_test::ReadBytes;
using viewer_test::SamePicture;
using viewer_test::WriteBytes;

// gtest builds a new fixture for every test, so each test works under its own folder_ object.
class PictureFilesTest : public ::testing::Test {
protected:
    // Joins a bare file name onto the folder's path, so each case names its file with just a short
    // string such as "a.qsa".
    std::string At(const char* name) const { return (folder_.Path() / name).string(); }
    testing_support::TempFolder folder_;
};

// The cases show that the reader is picked by the name's last three letters in any letter case,
// with or without a dot. "dqsa" loads as a screenshot, while the two-letter "qs" is refused.
TEST_F(PictureFilesTest, TheReaderFollowsTheLastThreeLettersOfTheName) {
    const Picture picture = Pattern(4, 3);
    const std::vector<uint8_t> qsa = formats::EncodeQsa(picture, "x");
    const std::vector<uint8_t> bmp = formats::EncodeBmp(picture);
    struct Case {
        const char* name;
        // Points at one of the two encodings above, so several cases share the same bytes.
        const std::vector<uint8_t>* bytes;
        bool loads;
    };
    // "e.bmp" holds screenshot bytes and must fail. The endings pc1, pc2 and png, and names under
    // three letters, are refused even when their bytes are valid encodings.
    const Case cases[] = {
        {"a.qsa", &qsa, true},  {"b.QSA", &qsa, true},  {"c.Bmp", &bmp, true}, {"dqsa", &qsa, true},
        {"e.bmp", &qsa, false},  // a screenshot named as a bitmap is read as a bitmap, and refused
        {"f.pc1", &qsa, false},  {"g.pc2", &bmp, false}, {"h.png", &bmp, false}, {"qs", &qsa, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(At(c.name), *c.bytes);
        // Declared inside the loop, so a picture left by an earlier case can never make
        // SamePicture pass.
        Picture read;
        EXPECT_EQ(picbook::LoadPictureFile(At(c.name), &read), c.loads);
        if (c.loads) {
            EXPECT_TRUE(SamePicture(read, picture));
        }
    }
    // A missing file and a directory whose name ends in .qsa both load nothing.
    Picture read;
    EXPECT_FALSE(picbook::LoadPictureFile(At("missing.qsa"), &read));
    fs::create_directory(At("folder.qsa"));
    EXPECT_FALSE(picbook::LoadPictureFile(At("folder.qsa"), &read));
}

TEST_F(PictureFilesTest, SavesOnlyBitmapsOfAPictureAndKeepsTheOldFileOtherwise) {
    const Picture picture = Pattern(6, 2);
    // The upper-case ending is accepted, and the file must equal EncodeBmp's bytes exactly.
    ASSERT_TRUE(picbook::SaveBitmapFile(At("out.BMP"), picture));
    EXPECT_EQ(ReadBytes(At("out.BMP")), formats::EncodeBmp(picture));

    // Seeds a three-byte file, so that any write by a failed save would show up in the comparison
    // below.
    WriteBytes(At("keep.bmp"), {1, 2, 3});
    EXPECT_FALSE(picbook::SaveBitmapFile(At("keep.bmp"), Picture{}));
    EXPECT_FALSE(picbook::SaveBitmapFile(At("keep.png"), picture));
    EXPECT_EQ(ReadBytes(At("keep.bmp")), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(fs::exists(At("keep.png")));
    EXPECT_FALSE(picbook::SaveBitmapFile(At("no-such-folder/x.bmp"), picture));
}

TEST_F(PictureFilesTest, ConvertsScreenshotsAndBitmapsToBitmapsAndPng) {
    const Picture picture = Pattern(5, 4);  // odd width: fine for a screenshot and for PNG
    WriteBytes(At("shot.qsa"), formats::EncodeQsa(picture, "x"));
    std::string error;
    ASSERT_TRUE(picbook::ConvertPictureFile(At("shot.qsa"), At("shot.png"), &error)) << error;
    formats::RgbaImage png;
    ASSERT_TRUE(formats::ReadPng(At("shot.png"), &png, &error)) << error;
    ASSERT_EQ(png.width, 5u);
    ASSERT_EQ(png.height, 4u);
    // 20 pixels is 5 x 4. The picture holds blue, green, red per pixel and the PNG holds red,
    // green, blue, alpha; for p = 1, rgba[4] must equal bgr[5] (red), and alpha must be 255.
    for (size_t p = 0; p < 20; ++p) {
        ASSERT_EQ(png.rgba[p * 4], picture.bgr[p * 3 + 2]) << p;
        ASSERT_EQ(png.rgba[p * 4 + 1], picture.bgr[p * 3 + 1]) << p;
        ASSERT_EQ(png.rgba[p * 4 + 2], picture.bgr[p * 3]) << p;
        ASSERT_EQ(png.rgba[p * 4 + 3], 255) << p;
    }

    // The round trip back through LoadPictureFile checks that the bitmap written from the
    // screenshot reads as the same picture.
    const Picture even = Pattern(6, 4);
    WriteBytes(At("even.qsa"), formats::EncodeQsa(even, "x"));
    ASSERT_TRUE(picbook::ConvertPictureFile(At("even.qsa"), At("even.bmp"), &error)) << error;
    Picture back;
    ASSERT_TRUE(picbook::LoadPictureFile(At("even.bmp"), &back));
    EXPECT_TRUE(SamePicture(back, even));

    // Each refusal names its reason and writes nothing.
    const std::pair<const char*, const char*> refused[] = {
        {"shot.qsa", "shot.jpg"}, {"shot.png", "x.bmp"}, {"missing.qsa", "y.png"}, {"shot.qsa", "no-folder/z.png"}};
    for (const auto& [in, out] : refused) {
        SCOPED_TRACE(std::string(in) + " -> " + out);
        // Cleared before each case, so a message left from an earlier case cannot satisfy the
        // check that this one gave a reason.
        error.clear();
        EXPECT_FALSE(picbook::ConvertPictureFile(At(in), At(out), &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(fs::exists(At(out)));
    }
}

}  // namespace
