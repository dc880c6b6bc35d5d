// The demo installation's artwork as datakit writes it: the pictures the client shows first in the
// places and sizes it asks for, and sprite archives whose every sprite has its frame references.
#include <gtest/gtest.h>

#include <filesystem>

#include "art/pc1_picture.h"
#include "art/sprite_record.h"
#include "art_tool_runner.h"
#include "storage/archive.h"
#include "../../support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class DemoArt : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new testing_support::TempFolder;
        run_ = art_test::RunProgram("datakit", (folder_->Path() / "game").string() + " " + (folder_->Path() / "tree").string());
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static fs::path Game() { return folder_->Path() / "game"; }

    static testing_support::TempFolder* folder_;
    static art_test::ToolRun run_;
};

testing_support::TempFolder* DemoArt::folder_ = nullptr;
art_test::ToolRun DemoArt::run_;

TEST_F(DemoArt, PicturesInTheirPlacesAndSizes) {
    ASSERT_EQ(run_.exitCode, 0) << run_.output;
    EXPECT_NE(run_.output.find("datakit:   picture 0/86"), std::string::npos) << run_.output;
    const struct {
        const char* path;
        uint32_t width, height;
        bool opaque;  // every pixel drawn
    } pictures[] = {
        {"ARTDIR/0/86.PC1", 640, 480, true}, {"ARTDIR/0/87.PC1", 274, 134, false}, {"ARTDIR/0/85.PC1", 128, 128, true},
        // Floors hold their variants (and animation steps) side by side, 64 x 32 each.
        {"ARTDIR/1/1.PC1", 256, 32, false},  {"ARTDIR/1/486.PC1", 256, 32, false}, {"ARTDIR/5/1.PC1", 48, 48, false},
    };
    for (const auto& picture : pictures) {
        art::PixelImage image;
        std::string error;
        ASSERT_TRUE(art::ReadPc1File((Game() / picture.path).string(), &image, &error)) << error;
        EXPECT_EQ(image.width, picture.width) << picture.path;
        EXPECT_EQ(image.height, picture.height) << picture.path;
        const size_t drawn = image.pixels.size() - std::count(image.pixels.begin(), image.pixels.end(), 0);
        if (picture.opaque)
            EXPECT_EQ(drawn, image.pixels.size()) << picture.path;
        else
            EXPECT_TRUE(drawn > image.pixels.size() / 10 && drawn < image.pixels.size()) << picture.path << ": " << drawn;
    }
    // Each of a floor's 64 x 32 cells is a diamond: its corners are transparent, its centre drawn.
    art::PixelImage floor;
    std::string error;
    ASSERT_TRUE(art::ReadPc1File((Game() / "ARTDIR/1/2.PC1").string(), &floor, &error));
    ASSERT_EQ(floor.width % 64, 0u);
    for (uint32_t cell = 0; cell < floor.width / 64; ++cell) {
        const auto at = [&](uint32_t x, uint32_t y) { return floor.pixels[size_t(y) * floor.width + cell * 64 + x]; };
        EXPECT_EQ(at(0, 0), 0) << cell;
        EXPECT_EQ(at(63, 31), 0) << cell;
        EXPECT_NE(at(32, 16), 0) << cell;
    }
}

TEST_F(DemoArt, EverySpriteHasItsFrameReferences) {
    ASSERT_EQ(run_.exitCode, 0) << run_.output;
    // Every figure frame (archives 1 and 2, the weapon sets included) stands on a 256 x 192 canvas
    // whose feet point is where the world puts the tile; the creatures (101-103) are drawn 64 x 72.
    const struct {
        const char* archive;
        uint32_t width, height;
    } archives[] = {{"1.PC2", 256, 192}, {"2.PC2", 256, 192}, {"101.PC2", 64, 72}, {"102.PC2", 64, 72}, {"103.PC2", 64, 72}};
    for (const auto& [archive, width, height] : archives) {
        const std::string path = (Game() / "ARTDIR" / "0.PC2" / archive).string();
        void* reader = QAOpenRead(path.c_str());
        const uint32_t count = QAGetReadKeyCount(reader);
        EXPECT_GE(count, 32u) << archive;  // two animations or more, eight directions, two records each
        for (uint32_t i = 0; i < count; ++i) {
            char key[24];
            QAGetReadKeyName(reader, i, key);
            if (std::string(key).rfind("ANIM", 0) == 0) continue;
            ArchiveLocation found = QALocate(reader, key);
            ASSERT_NE(found.data, nullptr) << archive << " " << key;
            art::Sprite sprite;
            std::string error;
            ASSERT_TRUE(art::ParseSpriteRecord(found.data, found.dataSize, &sprite, &error)) << key << ": " << error;
            EXPECT_EQ(sprite.width, width) << archive;
            EXPECT_EQ(sprite.height, height) << archive;
            for (const art::PixelImage& frame : sprite.frames)
                EXPECT_GT(frame.pixels.size() - std::count(frame.pixels.begin(), frame.pixels.end(), 0), 100u) << key;
            found = QALocate(reader, ("ANIM" + std::string(key)).c_str());
            ASSERT_NE(found.data, nullptr) << archive << " ANIM" << key;
            art::FrameReference reference;
            ASSERT_TRUE(art::ParseFrameReference(found.data, found.dataSize, &reference, &error)) << error;
            EXPECT_EQ(reference.frames.size(), sprite.frames.size()) << key;
            EXPECT_GT(reference.secondValue, 0) << key;
        }
        for (const char* expected : {"walkDIR0", "walkDIR7"}) EXPECT_NE(QALocate(reader, expected).data, nullptr) << archive;
        QACloseRead(reader);
    }
}

}  // namespace
