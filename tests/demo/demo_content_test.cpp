// What datakit writes for the window system and the test peer: each interface picture of group 0
// in the size the client cuts out of it, opaque where the client draws it unkeyed and keyed around
// the shapes it draws keyed; and the peer's accounts file with the demo account alone, the same
// from either way of asking for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <sstream>

#include "datakit_install.h"
#include "art/pc1_picture.h"
#include "data/effect_table.h"
#include "ui/controls.h"
#include "ui/drag_and_drop.h"
#include "ui/notice_window.h"
#include "ui/scroll.h"
#include "platform/process.h"
#include "temp_folder.h"
#include "world/entities/entity_channels.h"
#include "world/entities/frame_pass.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

int RunDatakit(const std::vector<std::string>& arguments, const fs::path& folder) {
    return testing_support::RunDatakitOnce(QUORIN_DATAKIT_PROGRAM, arguments, folder);
}

class DemoContent : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        status_ = RunDatakit({"inst", "tree", "accounts.txt"}, folder_->Path());
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override { ASSERT_EQ(status_, 0) << ReadText(folder_->Path() / "datakit.txt"); }

    static art::PixelImage Picture(int number, int group = 0) {
        art::PixelImage image;
        std::string error;
        const fs::path path =
            folder_->Path() / "inst" / "ARTDIR" / std::to_string(group) / (std::to_string(number) + ".PC1");
        EXPECT_TRUE(art::ReadPc1File(path.string(), &image, &error)) << number << ": " << error;
        return image;
    }
    static bool Drawn(const art::PixelImage& image, uint32_t x, uint32_t y) {
        return x < image.width && y < image.height && image.pixels[size_t(y) * image.width + x] != 0;
    }

    static TempFolder* folder_;
    static int status_;
};

TempFolder* DemoContent::folder_ = nullptr;
int DemoContent::status_ = -1;

TEST_F(DemoContent, InterfacePicturesHaveTheSizesTheClientCuts) {
    const ui::PointerPicture pointer;
    const struct {
        int number;
        int32_t width, height;
        bool opaque;  // drawn unkeyed, or a solid shape: every pixel drawn
    } pictures[] = {
        {pointer.picture, pointer.sourceX + pointer.width, pointer.sourceY + pointer.height, false},
        {ui::kScrollThumbVerticalPicture, ui::kScrollBarThickness, ui::kScrollThumbLength, true},
        {ui::kScrollThumbHorizontalPicture, ui::kScrollThumbLength, ui::kScrollBarThickness, true},
        {ui::kTickBoxPicture, ui::kTickBoxClearSourceX + ui::kTickBoxSize, ui::kTickBoxSize, true},
        {ui::kDragCrossPicture, ui::kDragCrossSize, ui::kDragCrossSize, false},
        {ui::kNoticePicture, ui::kNoticeRectangle.right - ui::kNoticeRectangle.left,
         ui::kNoticeRectangle.bottom - ui::kNoticeRectangle.top, true},
    };
    for (const auto& expected : pictures) {
        SCOPED_TRACE(expected.number);
        const art::PixelImage image = Picture(expected.number);
        EXPECT_EQ(int32_t(image.width), expected.width);
        EXPECT_EQ(int32_t(image.height), expected.height);
        const size_t drawn = image.pixels.size() - size_t(std::count(image.pixels.begin(), image.pixels.end(), 0));
        if (expected.opaque)
            EXPECT_EQ(drawn, image.pixels.size());
        else
            EXPECT_TRUE(drawn > 0 && drawn < image.pixels.size()) << drawn;
    }
    // The bank and group the client draws them from is the one datakit writes.
    EXPECT_EQ(pointer.bank, 0);
    EXPECT_EQ(ui::kScrollThumbBank, 0);
    EXPECT_EQ(ui::kTickBoxBank, 0);
    EXPECT_EQ(ui::kDragCrossBank, 0);
    EXPECT_EQ(ui::kNoticeBank, 0);
}

TEST_F(DemoContent, KeyedPicturesAreShapedAroundTheirHotSpots) {
    // The pointer's tip is its hot spot; the rest of its square shows the screen behind it.
    const ui::PointerPicture pointer;
    const art::PixelImage arrow = Picture(pointer.picture);
    EXPECT_TRUE(Drawn(arrow, uint32_t(pointer.sourceX + pointer.hotX), uint32_t(pointer.sourceY + pointer.hotY)));
    EXPECT_FALSE(Drawn(arrow, uint32_t(pointer.sourceX + pointer.width - 1), uint32_t(pointer.sourceY)));
    EXPECT_FALSE(Drawn(arrow, uint32_t(pointer.sourceX + pointer.width - 1),
                       uint32_t(pointer.sourceY + pointer.height - 1)));
    // The cross is centred where the client centres it on the pointer, its corners keyed.
    const art::PixelImage cross = Picture(ui::kDragCrossPicture);
    const uint32_t last = uint32_t(ui::kDragCrossSize - 1);
    EXPECT_TRUE(Drawn(cross, uint32_t(ui::kDragCrossOffset), uint32_t(ui::kDragCrossOffset)));
    for (uint32_t x : {0u, last})
        for (uint32_t y : {0u, last}) EXPECT_FALSE(Drawn(cross, x, y)) << x << "," << y;
    // The tick box's two halves differ: ticked at the first source x, clear at the second.
    const art::PixelImage ticks = Picture(ui::kTickBoxPicture);
    size_t differing = 0;
    for (int32_t y = 0; y < ui::kTickBoxSize; ++y)
        for (int32_t x = 0; x < ui::kTickBoxSize; ++x) {
            const size_t row = size_t(y) * ticks.width;
            differing += ticks.pixels[row + size_t(ui::kTickBoxTickedSourceX + x)] !=
                         ticks.pixels[row + size_t(ui::kTickBoxClearSourceX + x)];
        }
    EXPECT_GE(differing, 6u);
}

// The flash of a struck character, the blood drops of a wounded one, the glow and the alignment
// auras: each number is an attachable effect whose frames, followed from the first by its rules,
// all show a 64 x 64 picture of the effect group that has something drawn.
TEST_F(DemoContent, EffectsTheClientAttachesHavePicturesForEveryFrame) {
    std::vector<client::data::Effect> effects;
    const std::string file = ReadText(folder_->Path() / "inst" / client::data::kEffectFileName);
    ASSERT_TRUE(client::data::ParseEffects(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()), &effects));
    for (int number : {world::kFlashEffect, world::kBloodEffectA, world::kBloodEffectB, world::kGlowEffect,
                       world::kGlowEffect + 1, world::kGlowEffect + 2}) {
        SCOPED_TRACE(number);
        ASSERT_LT(size_t(number), effects.size());
        const client::data::Effect& effect = effects[size_t(number)];
        EXPECT_GT(effect.attachValue, 0);
        std::set<int> visited;
        for (int f = 0; f >= 0 && f < int(effect.picture.size()) && visited.insert(f).second;) {
            const art::PixelImage image = Picture(effect.picture[size_t(f)], 12);
            EXPECT_EQ(image.width, 64u);
            EXPECT_EQ(image.height, 64u);
            EXPECT_GT(image.pixels.size() - size_t(std::count(image.pixels.begin(), image.pixels.end(), 0)), 0u) << f;
            const uint8_t rule = effect.nextRule[size_t(f)];
            f = rule == 0 ? f + 1 : rule == 1 ? effect.jumpTarget[size_t(f)] : -1;
        }
        EXPECT_GE(visited.size(), 4u);
    }
}

// The peer's accounts: "account <name> <password>" once, no characters; name and password are what
// the login fields take (at most 15 letters or digits).
TEST_F(DemoContent, PeerAccountsHoldTheDemoAccountAlone) {
    const std::string text = ReadText(folder_->Path() / "accounts.txt");
    std::istringstream lines(text);
    std::string line;
    int accounts = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind, name, password, rest;
        if (!(words >> kind) || kind[0] == '#') continue;
        ASSERT_EQ(kind, "account") << text;
        ASSERT_TRUE(words >> name >> password) << line;
        EXPECT_FALSE(words >> rest) << line;
        for (const std::string& field : {name, password}) {
            EXPECT_TRUE(field.size() >= 1 && field.size() <= 15) << field;
            EXPECT_TRUE(std::all_of(field.begin(), field.end(), [](char c) { return std::isalnum(uint8_t(c)) != 0; }))
                << field;
        }
        ++accounts;
    }
    EXPECT_EQ(accounts, 1) << text;

    // Only the accounts file, for a peer that must start before the installation can name it.
    TempFolder alone;
    ASSERT_EQ(RunDatakit({"--peer-accounts", "peer/accounts.txt"}, alone.Path()), 0) << ReadText(alone.Path() / "datakit.txt");
    EXPECT_EQ(ReadText(alone.Path() / "peer" / "accounts.txt"), text);
    EXPECT_FALSE(fs::exists(alone.Path() / "inst"));
}

}  // namespace
