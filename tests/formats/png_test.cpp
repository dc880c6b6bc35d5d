// PNG through libpng: a picture comes back exactly, and damaged or missing files are refused with
// a message naming them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/png.h"
#include "formats/whole_file.h"
#include "temp_folder.h"

namespace {

// Every channel different, with transparent and half-transparent pixels.
formats::RgbaImage Frame(uint32_t width, uint32_t height) {
    // The image holds 4 bytes per pixel in RGBA order. Indices 3 and 7 are the alpha bytes of the
    // first two pixels, made fully and half transparent.
    formats::RgbaImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t{width} * height * 4);
    for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = static_cast<uint8_t>(i * 37 + i / 7);
    image.rgba[3] = 0;
    image.rgba[7] = 127;
    return image;
}

TEST(Png, WriteReadAndRefuseDamage) {
    testing_support::TempFolder folder;
    const formats::RgbaImage image = Frame(9, 7);
    const std::string path = (folder.Path() / "f.png").string();
    std::string error;
    // The written file must read back at the same size with every RGBA byte equal, including both
    // alpha values.
    ASSERT_TRUE(formats::WritePng(path, image, &error)) << error;
    formats::RgbaImage back;
    ASSERT_TRUE(formats::ReadPng(path, &back, &error)) << error;
    EXPECT_EQ(back.width, 9u);
    EXPECT_EQ(back.height, 7u);
    EXPECT_EQ(back.rgba, image.rgba);

    std::vector<uint8_t> bytes = *formats::ReadWholeFile(path);
    const std::string cut = (folder.Path() / "cut.png").string();
    // The cut file keeps the first half of the valid PNG. ReplaceFile takes a list of pointer and
    // length spans.
    ASSERT_TRUE(formats::ReplaceFile(cut, {{bytes.data(), bytes.size() / 2}}));
    const std::string text = (folder.Path() / "text.png").string();
    ASSERT_TRUE(formats::ReplaceFile(text, "not a picture"));
    for (const std::string& bad : {cut, text, (folder.Path() / "missing.png").string()}) {
        error.clear();
        EXPECT_FALSE(formats::ReadPng(bad, &back, &error)) << bad;
        // Each refusal, whether for a cut file, plain text or a missing file, must name the path
        // in its message.
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

TEST(Png, PicturesThatCannotBeWrittenLeaveNoFile) {
    testing_support::TempFolder folder;
    const std::string path = (folder.Path() / "f.png").string();
    std::string error;
    EXPECT_FALSE(formats::WritePng(path, formats::RgbaImage{}, &error));
    // A 4x4 image needs 64 bytes; one byte fewer must be refused.
    formats::RgbaImage lying = Frame(4, 4);
    lying.rgba.pop_back();
    EXPECT_FALSE(formats::WritePng(path, lying, &error));
    EXPECT_FALSE(formats::WritePng((folder.Path() / "no/such/f.png").string(), Frame(2, 2), &error));
    // None of the three failed writes may leave a file at the target.
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
