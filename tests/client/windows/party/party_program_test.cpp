// The party, the bow and the quick bar end to end: the real client on datakit's installation against
// one test-peer program for two runs with one character, played by input scripts.
//   Run 1: the character is made and enters; the options page's party button opens the join-party
//   window, "Brannoc" (the knight, player 20) is joined, the party window is expanded and its option
//   cleared, and the party is left again from the options page. The bow beside the start is picked
//   up, worn from the inventory and shot at the practice monster behind the wall; the bread goes on
//   the first quick slot, and the client leaves through the exit window (which saves the quick bar).
//   Run 2: the same character logs in to the same peer; its bread is back on the quick slot and the
//   key 1 uses it.
// The peer's log shows each step in order.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "peer_program.h"

namespace {

using client_test::Tile;

class PartyProgram : public client_test::PeerProgramTest {
protected:
    std::vector<std::string> PeerOptions() const override {
        // The spell levels come with the magic: the quick bar is restored once they and the inventory
        // are there.
        return {"--village-own", "--village-bots", "--character", "--items", "--magic", "--party"};
    }

    // The button is held long enough that a slow frame of the sanitized client still sees it down.
    static constexpr client_test::InputScript::ClickHold kHold{300, 200};

    std::string Finish(client_test::InputScript& script) {
        script.Quit(800);
        scriptEndMs_ = script.Now();
        return script.Text();
    }

    // Run 1 after the demo's way in (which makes the character).
    std::string FirstRun() {
        client_test::InputScript script = WayInScript();
        script.SetClickHold(kHold);
        script.Wait(2000);
        // The party: the options page's button 1 (the page at (96, 370)), the join window at (219, 126).
        script.Click("530 357", 400);      // the options tab
        script.Click("176 450", 800);      // join a party
        script.Type("Brannoc");        // into the focused name box
        script.Click("393 178", 2000);     // OK: the peer forms the party
        script.Click("166 315", 800);      // the party bar's size button: expanded upwards
        script.Press("F2", 500, 40);  // a screenshot of the expanded party window
        script.Click("164 196", 1200);     // the option's tick box: cleared against the server's "on"
        script.Click("176 450", 1500);     // the options page now leaves the party
        // The bow two tiles south and one east of the start: the character steps beside it (one tile
        // south of the start) and picks it up.
        script.Click("196 357", 300);      // the inventory page
        script.Click(Tile(1, 2), 3500);
        script.Click("296 386", 1500, 1);  // a right click on the sixth slot, the bow: worn
        script.Click("260 386", 200);      // the bread in the fifth slot picked up ...
        script.Click("584 351", 500);      // ... and let go on the first quick slot
        // The practice monster behind the wall, three tiles east and two north: with the bow in hand,
        // a click shoots once the line of fire is clear (the character walks round the wall until it is).
        script.Click(Tile(3, -2), 7000);
        return Finish(script);
    }

    // Run 2: the account logs in, the character chosen in the list (the only one) logs in with its
    // password; the quick bar comes back with the inventory, and key 1 uses its slot.
    std::string SecondRun() {
        int wayInEnd = 0;
        std::istringstream lines(WayIn(&wayInEnd));
        std::string text, line;
        int now = 0;
        while (std::getline(lines, line)) {
            if (line.find("move 320 317") != std::string::npos) break;  // "new character": not this time
            text += line + "\n";
            now = std::stoi(line);
        }
        client_test::InputScript script(text, now);
        script.SetClickHold(kHold);
        script.Wait(2500);
        script.Click("356 297", 200);  // the selection's password field
        script.Type("ember7");
        script.Click("275 337", 6000);  // log in
        script.Press("2", 1500, 40);  // the key 1 (scan code 2)
        return Finish(script);
    }
};

void ExpectInOrder(const std::string& log, size_t at, std::initializer_list<std::string> steps) {
    for (const std::string& step : steps) {
        const size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << "no \"" << step << "\" after the earlier steps in\n" << log;
        at = found;
    }
}

TEST_F(PartyProgram, PartyBowAndTheQuickBarAcrossTwoRunsWithOneCharacter) {
    Install();
    keepPeer_ = true;
    RunClient("", FirstRun(), "first");
    // The player's quick bar goes with the configuration file into the next run's installation.
    const std::string ini = client_test::ReadFile(folder_.Path() / "first" / "quorin.ini");
    std::string hotkeys;
    if (const size_t section = ini.find("[Hotkey]"); section != std::string::npos)
        hotkeys = ini.substr(section, ini.find("\n[", section) == std::string::npos ? std::string::npos
                                                                                    : ini.find("\n[", section) + 1 - section);
    EXPECT_NE(hotkeys.find("KEY_rowan_0=1004"), std::string::npos) << "the bread (drag id 1004) on quick slot 0\n" << ini;
    keepPeer_ = false;
    const std::string log = RunClient(hotkeys, SecondRun(), "second");

    ASSERT_NE(log.find("character login: rowan"), std::string::npos) << log;
    ExpectInOrder(log, 0,
                  {"party: join player 20 (Brannoc), the party formed", "party: option cleared, confirmed",
                   "party: leave the party, the party window closed", "pick up at (259, 260), the bow is taken into slot 6",
                   "use slot 6: item worn", "bow shot at (261, 257)", "use slot 5: one Loaf of Bread used"});
    // The second run is a second login of the same character, not a new one.
    const size_t second = log.find("use slot 5: one Loaf of Bread used");
    EXPECT_EQ(log.find("character created", log.rfind("character login: rowan", second) + 1), std::string::npos) << log;

    // The screenshot of the expanded party window.
    bool shot = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path() / "first" / "SShots")) shot = shot || entry.is_regular_file();
    EXPECT_TRUE(shot);
}

}  // namespace
