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

    std::string InputScript() {
        int now = 0;
        std::string script = WayIn(&now);
        const auto add = [&](int wait, const std::string& what) {
            now += wait;
            script += std::to_string(now) + " " + what + "\n";
        };
        // Held long enough that a slow frame of the sanitized client still sees the button down.
        const auto click = [&](const std::string& at, int after) {
            add(0, "move " + at);
            add(100, "button down 0");
            add(200, "button up 0");
            now += after;
        };
        const auto press = [&](const std::string& key) {
            add(0, "key down " + key);
            add(30, "key up " + key);
            now += 30;
        };
        const auto type = [&](const std::string& text) {
            for (char c : text) {
                const std::string key = c >= '1' && c <= '9' ? std::to_string(c - '0' + 1) : c == '0' ? "11" : std::string(1, c);
                add(0, "key down " + key);
                add(0, "text " + std::string(1, c));
                add(30, "key up " + key);
                now += 30;
            }
        };
        now += 2000;  // the map and the own character settle
        add(0, "key down Left Shift");
        press("F4");               // the market, weapons asked for
        add(30, "key up Left Shift");
        now += 800;
        click("392 57", 1000);     // the potions tab
        click("200 77", 800);      // its first listing: three potions at 1.50 gp each
        click("363 123", 100);     // the count box
        press("Backspace");
        type("5");
        click("389 212", 1200);    // buy: min(5, 3) x 1.50 + 0.99 = 5 gold
        click("422 265", 600);     // sell
        click("196 357", 400);     // the inventory page
        click("222 386", 100);     // the kite shield picked up ...
        click("240 116", 400);     // ... into the sell slot
        click("370 144", 100);     // the price box
        type("35");
        click("375 250", 1200);    // confirm
        click("195 265", 400);     // the market closed
        press("F4");               // the mailbox
        now += 1000;
        click("200 75", 1000);     // the knight's message
        click("454 102", 1000);    // its first attachment
        click("355 260", 600);     // reply
        type("thanks");
        click("260 386", 100);     // the bread picked up ...
        click("444 83", 400);     // ... onto the first attachment slot
        click("390 252", 1500);    // send
        press("F10");
        now += 600;
        click("381 184", 500);     // the exit window's quit
        scriptEndMs_ = now;
        return script;
    }
};

TEST_F(MarketProgram, PurchaseSaleAndAReplyToTheKnight) {
    Install();
    const std::string script = InputScript();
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
