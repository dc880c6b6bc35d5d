// The village as the real display driver draws it, compared with golden pictures: at dusk, at night
// with its braziers lit, and at night with the parental switches NoMonsters and NoPlayers set, which
// leave only the player's own figure of all the creatures and figures standing around the crossing.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "blit_entries.h"
#include "core/client_state.h"
#include "data/game_data.h"
#include "datakit_install.h"
#include "engine.h"
#include "entries.h"
#include "golden_image.h"
#include "light_entries.h"
#include "temp_folder.h"
#include "text_entries.h"
#include "world/map_store.h"
#include "world/render/world_scene.h"

namespace {

namespace fs = std::filesystem;
using world::render::EntityView;

constexpr int kX = 258, kY = 258;
// The part of the view compared: the crossing with its braziers and what stands on it.
constexpr int kLeft = 160, kTop = 40, kWidth = 320, kHeight = 272;

class VillageGolden : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new testing_support::TempFolder;
        ASSERT_EQ(testing_support::WriteDemoInstallation(folder_->Path()), 0);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(folder_, nullptr);
        current_.emplace(folder_->Path() / "inst");
        client::g_client.programDirectory = (folder_->Path() / "inst").string() + "/";
        using namespace client::data;
        ASSERT_TRUE(LoadFloors() && LoadWalls() && LoadWallExtensions() && LoadBodies() && LoadMonsters() && LoadObjects());
        LoadItemPictures();
        int32_t mode = drivers::kDisplayModeWindowed, w = 640, h = 480;
        display::SetBackBufferFormatOverride(display::PixelKind::k565);
        ASSERT_NE(display::InitGraphicsEngine(&mode, &w, &h, 0, "Quorin"), nullptr);
        display::SetBackBufferFormatOverride(display::PixelKind::kOther);
        display::LbEnable(640, 352);
        ASSERT_EQ(store_.Open((folder_->Path() / "installed-maps" / "NM3.MAP").string()), world::LoadResult::kLoaded);
        world::render::DisplayCalls& c = scene_.Calls();
        c.blit = display::Blit;
        c.stretchBlit = display::StretchBlit;
        c.drawPC2 = display::DrawPC2;
        c.filledBox = display::FilledBox;
        c.drawText = display::FeDrawText;
        c.lbAssignColors = display::LbAssignColors;
        c.lbAdditive = display::LbAdditive;
        c.lbProcess = display::LbProcess;
        c.lbParticle = display::LbParticle;
        c.pushClip = display::PushClipRegion;
        c.popClip = display::PopClipRegion;
        scene_.BuildLattice(display::LbRetrieveGridSize, display::LbRetrieveGridRC);
        scene_.SetOrigin(&store_, kX, kY, 0);
        in_.store = &store_;
        in_.map = 3;
        in_.t = 0;
        in_.ownX = kX;
        in_.ownY = kY;
        // Monsters of each body, three other figures, the own figure and two ground items.
        for (int body = 1; body <= 6; ++body) {
            EntityView m;
            m.kind = world::render::kCharacter;
            m.id = 8192 + body;
            m.body = body;
            m.monsterType = body;
            m.x = kX - 3 + body;
            m.y = kY + 2;
            people_.push_back(m);
        }
        for (int n = 0; n < 4; ++n) {
            EntityView f;
            f.kind = world::render::kCharacter;
            f.id = n;
            f.own = n == 0;
            f.x = kX + (n == 0 ? 0 : n - 2);
            f.y = kY + (n == 0 ? 0 : -2);
            f.gender = n % 2;
            f.facing = f.spriteDirection = n * 2;
            people_.push_back(f);
        }
        for (int n = 0; n < 2; ++n) {
            EntityView item;
            item.kind = world::render::kGroundItem;
            item.picture = 1 + n;
            item.x = kX + 1 + n;
            item.y = kY - 1;
            people_.push_back(item);
        }
        for (EntityView& e : people_) in_.entities.push_back(&e);
    }
    void TearDown() override {
        display::LbDisable();
        display::UnloadGraphicsEngine();
        client::data::ClearGameData();
        current_.reset();
    }

    void Draw(uint8_t timeByte) {
        scene_.TheSky().TheDarkness().OnTimeByte(&timeByte, 1);
        scene_.TheSky().TheDarkness().Snap();
        // Twice: the driver loads a picture the first time it is asked for and draws it from then on.
        for (int pass = 0; pass < 2; ++pass) {
            display::ClearViewport();
            scene_.BuildDrawLists(in_);
            scene_.DrawWorld(in_);
            scene_.Lights(in_);
        }
    }
    // The compared part of the back buffer.
    std::vector<uint16_t> Part() const {
        display::PixelView view = display::TheEngine().backBuffer.View();
        std::vector<uint16_t> part;
        for (int y = kTop; y < kTop + kHeight; ++y)
            for (int x = kLeft; x < kLeft + kWidth; ++x) part.push_back(static_cast<uint16_t>(view.Get(x, y)));
        return part;
    }
    static testing_support::GoldenResult Matches(const std::vector<uint16_t>& part, const char* name) {
        testing_support::FrameView frame{part.data(), kWidth, kHeight, kWidth * sizeof(uint16_t),
                                         testing_support::PixelFormat::Rgb565};
        testing_support::GoldenOptions options;
        options.tolerance = 8;
        return testing_support::CompareWithGolden(frame, name, options);
    }

    static testing_support::TempFolder* folder_;
    std::optional<testing_support::ScopedCurrentFolder> current_;
    world::MapStore store_;
    world::render::WorldScene scene_;
    world::render::FrameInput in_;
    std::vector<EntityView> people_;
};
testing_support::TempFolder* VillageGolden::folder_ = nullptr;

TEST_F(VillageGolden, DuskAndNight) {
    Draw(0x82);
    const auto dusk = Part();
    EXPECT_TRUE(Matches(dusk, "village_dusk")) << Matches(dusk, "village_dusk").message;
    Draw(0x87);
    const auto night = Part();
    EXPECT_TRUE(Matches(night, "village_night")) << Matches(night, "village_night").message;
    // Night is darker than dusk on the whole, and a brazier's pool is orange: more red than blue.
    auto channelSum = [](const std::vector<uint16_t>& p, int shift, int bits) {
        long sum = 0;
        for (uint16_t v : p) sum += (v >> shift) & ((1 << bits) - 1);
        return sum;
    };
    EXPECT_LT(channelSum(night, 5, 6), channelSum(dusk, 5, 6));
    EXPECT_GT(channelSum(night, 11, 5), channelSum(night, 0, 5)) << "the night's light is orange, not blue";
}

TEST_F(VillageGolden, NoMonstersAndNoPlayersLeaveOnlyTheOwnFigure) {
    Draw(0x82);
    const auto all = Part();
    scene_.Settings().noMonsters = true;
    scene_.Settings().noPlayers = true;
    Draw(0x82);
    const auto alone = Part();
    EXPECT_TRUE(Matches(alone, "village_parental")) << Matches(alone, "village_parental").message;
    size_t differing = 0;
    for (size_t i = 0; i < all.size(); ++i) differing += all[i] != alone[i];
    EXPECT_GT(differing, 2000u) << "the creatures and other figures are gone";
    // With only the switches' subjects gone, the own figure and the items are still drawn.
    scene_.Settings().noMonsters = scene_.Settings().noPlayers = false;
    for (EntityView& e : people_)
        if (e.kind == world::render::kCharacter && !e.own) e.x = world::render::kNowhere;
    Draw(0x82);
    EXPECT_EQ(Part(), alone) << "the switches remove exactly the monsters and the other players";
}

}  // namespace
