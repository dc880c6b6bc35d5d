// The market and the post end to end: the real client on datakit's installation against the
// test-peer program with the market and the mailbox, played by an input script. Shift+F4 opens the
// market; the potions tab lists; five of a listing of three potions are bought (a total of 5 gold);
// the kite shield is sold from the inventory page through the sell window. F4 opens the mailbox; the
// knight's message is read, its first attachment taken, and a reply with a loaf of bread attached
// reaches the knight. The peer's log shows each step in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "peer_program.h"

namespace {

class MarketProgram : public client_test::PeerProgramTest {
protected:
    std::vector<std::string> PeerOptions() const override {
        return {"--village-own", "--character", "--items", "--market", "--mail"};
    }

    std::string Script() {
        client_test::InputScript script = WayInScript();
        // Held long enough that a slow frame of the sanitized client still sees the button down.
        script.SetClickHold({100, 200});
        script.Wait(2000);  // the map and the own character settle
        script.PressWith("Left Shift", "F4", 800);  // the market, weapons asked for
        script.Click("392 57", 1000);     // the potions tab
        script.Click("200 77", 800);      // its first listing: three potions at 1.50 gp each
        script.Click("363 123", 100);     // the count box
        script.Press("Backspace", 30);
        script.Type("5");
        script.Click("389 212", 1200);    // buy: min(5, 3) x 1.50 + 0.99 = 5 gold
        script.Click("422 265", 600);     // sell
        script.Click("196 357", 400);     // the inventory page
        script.Click("222 386", 100);     // the kite shield picked up ...
        script.Click("240 116", 400);     // ... into the sell slot
        script.Click("370 144", 100);     // the price box
        script.Type("35");
        script.Click("375 250", 1200);    // confirm
        script.Click("195 265", 400);     // the market closed
        script.Press("F4", 1030);         // the mailbox
        script.Click("200 75", 1000);     // the knight's message
        script.Click("454 102", 1000);    // its first attachment
        script.Click("355 260", 600);     // reply
        script.Type("thanks");
        script.Click("260 386", 100);     // the bread picked up ...
        script.Click("444 83", 400);      // ... onto the first attachment slot
        script.Click("390 252", 1500);    // send
        script.Quit(630);
        scriptEndMs_ = script.Now();
        return script.Text();
    }
};

TEST_F(MarketProgram, PurchaseSaleAndAReplyToTheKnight) {
    Install();
    const std::string script = Script();
    const std::string log = RunClient("", script, "market");
    size_t at = log.find("market: 4 categories of listings");
    ASSERT_NE(at, std::string::npos) << log;
    for (const std::string step : {
             "market: weapons listed (4)",
             "market: potions listed (3)",
             "market: purchase of 5 from listing 301 (Health Potion by Mira, 1.50 gp each), total 5 gold, bought 3; purse 495, vault 1000",
             "market: sale of slot 4 (Kite Shield) at 35.00 gp in potions, tax 35, listed; purse 460, vault 1000",
             "mail: mailbox of 2 sent",
             "mail: message 301 from Brannoc sent",
             "mail: attachment 0 (Health Potion x 2) of message 301 taken",
             "mail to Brannoc subject \"Re: Supplies for the road\" text \"thanks\" attachments Loaf of Bread x 3, "
             "postage 25: delivered; purse 435, vault 1000",
         }) {
        const size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << "no \"" << step << "\" after the earlier steps in\n" << log;
        at = found;
    }
}

}  // namespace
