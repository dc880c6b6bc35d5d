// The belongings end to end: the real client on datakit's installation against the test-peer program
// with the own character's belongings, played by an input script. The player talks to the shopkeeper,
// takes "Show me your wares." and buys the first offer with "deal"; talks again, opens the vault and
// deposits 9000000 gold (the box sends 7000000, the server deposits what the purse holds); drops two
// potions of a stack through the amount prompt; and trades the short sword for the knight's bread.
// The peer's log shows each step in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "peer_program.h"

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
}

}  // namespace
