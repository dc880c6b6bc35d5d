// The belongings end to end: the real client on datakit's installation against the test-peer program
// with the own character's belongings, played by an input script. The player talks to the shopkeeper,
// takes "Show me your wares." and buys the first offer with "deal"; talks again, opens the vault and
// deposits 9000000 gold (the box sends 7000000, the server deposits what the purse holds); drops two
// potions of a stack through the amount prompt; and trades the short sword for the knight's bread.
// The peer's log shows each step in order; a screenshot of the inventory page shows the figure in
// its character view.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "peer_program.h"
#include "png_io.h"

namespace {

using client_test::Tile;

class ItemsProgram : public client_test::PeerProgramTest {
protected:
    std::vector<std::string> PeerOptions() const override {
        return {"--village-own", "--character", "--items", "--items-trade", std::to_string(tradeAfterMs_)};
    }

    // The way in from the demo's script (without its last line, which closes the window), then the
    // belongings' clicks, then F10 and the exit window's quit button.
    std::string Script() {
        int loginMs = 0;
        client_test::InputScript script = WayInScript(&loginMs);
        // The button is held long enough that a slow frame of the sanitized client still sees it down.
        script.SetClickHold({100, 200});
        // The game's first frames: the map and the own character settle before the first click.
        script.Wait(2000);
        script.Click(Tile(0, 2), 7000);   // the shopkeeper: a step, the talk, his conversation
        script.Click("250 204", 1500);    // "Show me your wares."
        script.Click("260 69", 300);      // the first offer
        script.Click("346 248", 1500);    // deal
        script.Click("413 248", 300);     // the shop closed
        script.Click(Tile(0, 1), 2000);   // talking again from beside him
        script.Click("250 217", 1500);    // "I would like to see my vault."
        script.Click("400 160", 200);     // the vault's amount box
        script.Type("9000000");
        script.Click("400 221", 1500);    // deposit
        script.Click("400 235", 300);     // the vault closed
        script.Click("196 357", 400);     // the inventory page
        script.Press("F2", 500, 40);      // its screenshot
        script.Click("150 386", 100);     // the potion stack picked up ...
        script.Click("420 250", 600);     // ... and let go over the ground: the amount prompt
        script.Press("Backspace", 0);
        script.Type("2");
        script.Click("360 175", 1000);    // OK
        // The knight's trade opens about now (the peer counts from the character's entry, which comes
        // a moment after the way in's log-in click).
        tradeAfterMs_ = script.Now() - loginMs + 500;
        script.Wait(2500);
        script.Click("110 380", 100);     // the short sword picked up ...
        script.Click("35 235", 1200);     // ... into the own offer
        script.Click("110 310", 3500);    // accept; the peer completes the trade
        script.Quit();
        scriptEndMs_ = script.Now();
        return script.Text();
    }

    int tradeAfterMs_ = 60000;
};

// The pixels of a screen area that stand out from its commonest colour (the page's ground, whose
// grain stays well inside the margin) by more than 48 in a channel.
int Marked(const testing_support::RgbImage& image, int left, int right, int top, int bottom) {
    auto pixel = [&](int x, int y) {
        return image.rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3;
    };
    std::map<uint32_t, int> counts;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint8_t* p = pixel(x, y);
            ++counts[uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]];
        }
    uint32_t ground = 0;
    int most = 0;
    for (const auto& [colour, n] : counts)
        if (n > most) most = n, ground = colour;
    const int g[3] = {int(ground >> 16), int(ground >> 8 & 0xFF), int(ground & 0xFF)};
    int marked = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint8_t* p = pixel(x, y);
            bool stands = false;
            for (int k = 0; k < 3; ++k) stands = stands || std::abs(p[k] - g[k]) > 48;
            marked += stands ? 1 : 0;
        }
    return marked;
}

TEST_F(ItemsProgram, MerchantChainVaultDropAndTradeWithTheKnight) {
    Install();
    const std::string script = Script();
    const std::string log = RunClient("", script, "belongings");
    ASSERT_NE(log.find("character login: rowan"), std::string::npos) << log;
    // The belongings are sent as the character enters (logged before the login packet's own line).
    size_t at = log.find("items: inventory of 5");
    ASSERT_NE(at, std::string::npos) << log;
    for (const std::string step :
         {"his conversation sent", "conversation 7: choice 1, the shop sent",
          "deal: offer 1, 5 x Health Potion for 30 gold, 470 gold left, new inventory sent",
          "conversation 7: choice 2, the vault sent", "bank: deposit of 7000000 gold asked, 470 deposited",
          "drop 2 of slot 2 (10 x Health Potion), new inventory sent", "trade: the knight (player 20) opens a trade",
          "trade: the client offers slots 1 0 0 0", "trade: the client accepts revision",
          "trade complete: the client gave Short Sword, the knight gave 2 x Loaf of Bread"}) {
        const size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << "no \"" << step << "\" after the earlier steps in\n" << log;
        at = found;
    }
    EXPECT_NE(log.find("trade refresh 1"), std::string::npos) << log;

    // The inventory page: inside the character view (its frame left out) the figure stands on the
    // page's plain ground; the same ground between the slots and the view is empty. The way in takes
    // screenshots of its own; the page's is the newest, the highest number.
    std::string shot;
    int newest = -1;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path() / "belongings" / "SShots")) {
        const std::string name = entry.path().stem().string();
        const size_t digits = name.find_first_of("0123456789");
        if (entry.path().extension() != ".png" || digits == std::string::npos) continue;
        const int number = std::atoi(name.c_str() + digits);
        if (number > newest) newest = number, shot = entry.path().string();
    }
    ASSERT_FALSE(shot.empty()) << "no screenshot of the inventory page";
    testing_support::RgbImage image;
    std::string error;
    ASSERT_TRUE(testing_support::ReadRgbPng(shot, &image, &error)) << error;
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    EXPECT_GT(Marked(image, 470, 550, 380, 430), 300) << "no figure in the character view of " << shot;
    EXPECT_LT(Marked(image, 400, 460, 380, 430), 20) << "the ground beside the view is not plain in " << shot;
}

}  // namespace
