// The demo installation's artwork as datakit writes it: the pictures the client shows first in the
// places and sizes it asks for, and sprite archives whose every sprite has its frame references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "art/pc1_picture.h"
#include "art/sprite_record.h"
#include "art_tool_runner.h"
#include "storage/archive.h"
#include "../../support/datakit_install.h"
#include "../../support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class DemoArt : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new testing_support::TempFolder;
        const char* gameDir = std::getenv("QUORIN_GAME_DIR");
        const std::string datakit = std::string(gameDir != nullptr ? gameDir : ".") + "/datakit";
        run_.exitCode = testing_support::RunDatakitOnce(datakit, {"inst", "tree"}, folder_->Path());
        std::ifstream log(folder_->Path() / "datakit.txt");
        run_.output.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static fs::path Game() { return folder_->Path() / "inst"; }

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

// Every sprite of one archive by key with its frame count; also checks that each has its frame
// references and a drawn size.
struct ArchiveSprites {
    std::map<std::string, size_t> frames;
    uint32_t width = 0, height = 0;
};

ArchiveSprites ReadSprites(const fs::path& path) {
    ArchiveSprites out;
    void* reader = QAOpenRead(path.string().c_str());
    EXPECT_NE(reader, nullptr) << path;
    if (reader == nullptr) return out;
    const uint32_t count = QAGetReadKeyCount(reader);
    for (uint32_t i = 0; i < count; ++i) {
        char key[24];
        QAGetReadKeyName(reader, i, key);
        if (std::string(key).rfind("ANIM", 0) == 0) continue;
        ArchiveLocation found = QALocate(reader, key);
        EXPECT_NE(found.data, nullptr) << path << " " << key;
        if (found.data == nullptr) continue;
        art::Sprite sprite;
        std::string error;
        EXPECT_TRUE(art::ParseSpriteRecord(found.data, found.dataSize, &sprite, &error)) << key << ": " << error;
        if (out.width == 0) out.width = sprite.width, out.height = sprite.height;
        EXPECT_EQ(sprite.width, out.width) << path << " " << key;
        EXPECT_EQ(sprite.height, out.height) << path << " " << key;
        found = QALocate(reader, ("ANIM" + std::string(key)).c_str());
        EXPECT_NE(found.data, nullptr) << path << " ANIM" << key;
        if (found.data != nullptr) {
            art::FrameReference reference;
            EXPECT_TRUE(art::ParseFrameReference(found.data, found.dataSize, &reference, &error)) << error;
            EXPECT_EQ(reference.frames.size(), sprite.frames.size()) << key;
            EXPECT_GT(reference.secondValue, 0) << key;
        }
        out.frames[key] = sprite.frames.size();
    }
    QACloseRead(reader);
    return out;
}

TEST_F(DemoArt, EverySpriteHasItsFrameReferences) {
    ASSERT_EQ(run_.exitCode, 0) << run_.output;
    // The figures stand on the canvas the world draws figure layers from; creatures are plain sprites.
    const struct {
        const char* archive;
        uint32_t width, height;
    } archives[] = {{"1.PC2", 256, 192}, {"2.PC2", 256, 192}, {"101.PC2", 64, 72}, {"102.PC2", 64, 72}, {"103.PC2", 64, 72}};
    for (const auto& a : archives) {
        const fs::path path = Game() / "ARTDIR" / "0.PC2" / a.archive;
        const ArchiveSprites sprites = ReadSprites(path);
        EXPECT_GE(sprites.frames.size(), 16u) << a.archive;  // two animations or more, eight directions
        EXPECT_EQ(sprites.width, a.width) << a.archive;
        EXPECT_EQ(sprites.height, a.height) << a.archive;
        for (const char* expected : {"walkDIR0", "walkDIR7"}) EXPECT_EQ(sprites.frames.count(expected), 1u) << a.archive;
    }
}

// A worn piece is drawn over the body with the body's sprite name and frame: a name the piece lacks,
// or a frame count that differs, leaves the figure undressed for that animation.
TEST_F(DemoArt, WornPiecesFollowEveryAnimationOfTheBody) {
    ASSERT_EQ(run_.exitCode, 0) << run_.output;
    const ArchiveSprites body = ReadSprites(Game() / "ARTDIR" / "0.PC2" / "1.PC2");
    ASSERT_EQ(body.frames, ReadSprites(Game() / "ARTDIR" / "0.PC2" / "2.PC2").frames) << "both bodies know the same animations";
    const auto withSuffix = [&body](std::initializer_list<const char*> suffixes) {
        std::map<std::string, size_t> chosen;
        for (const auto& [key, frames] : body.frames) {
            const std::string name = key.substr(0, key.rfind("DIR"));
            for (const std::string suffix : suffixes)
                if (name.size() > suffix.size() && name.ends_with(suffix)) chosen[key] = frames;
        }
        return chosen;
    };
    // Pieces the village's figures wear, by the layer archive of their slot (objects.dat numbers).
    const struct {
        const char* what;
        int archive, item;
        std::map<std::string, size_t> expected;
    } pieces[] = {
        {"chain mail", 2, 11, body.frames},
        {"iron helm", 5, 14, body.frames},
        {"gloves", 1, 16, body.frames},
        {"boots", 1, 17, body.frames},
        {"kite shield", 6, 9, withSuffix({"KD"})},
        {"long sword", 3, 2, withSuffix({"SW", "KD"})},
        {"battle axe", 3, 3, withSuffix({"TH", "KD"})},
        {"short bow", 3, 5, withSuffix({"BO", "KD"})},
    };
    for (const auto& piece : pieces) {
        const fs::path path = Game() / "ARTDIR" / (std::to_string(piece.archive) + ".PC2") / (std::to_string(piece.item) + ".PC2");
        const ArchiveSprites sprites = ReadSprites(path);
        EXPECT_EQ(sprites.width, body.width) << piece.what;
        EXPECT_EQ(sprites.height, body.height) << piece.what;
        EXPECT_FALSE(piece.expected.empty()) << piece.what;
        EXPECT_EQ(sprites.frames, piece.expected) << piece.what;
    }
}

}  // namespace
