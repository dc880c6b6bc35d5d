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

    void Add(int wait, const std::string& what) {
        now_ += wait;
        script_ += std::to_string(now_) + " " + what + "\n";
    }
    // The button is held long enough that a slow frame of the sanitized client still sees it down.
    void Click(const std::string& at, int after, int button = 0) {
        Add(0, "move " + at);
        Add(300, "button down " + std::to_string(button));
        Add(200, "button up " + std::to_string(button));
        now_ += after;
    }
    void Press(const std::string& key, int after) {
        Add(0, "key down " + key);
        Add(40, "key up " + key);
        now_ += after;
    }
    // Lower-case letters and digits by their keys; a capital with Shift held.
    void TypeText(const std::string& text) {
        for (char c : text) {
            const bool capital = std::isupper(static_cast<uint8_t>(c)) != 0;
            const char lower = static_cast<char>(std::tolower(static_cast<uint8_t>(c)));
            const std::string key = std::isdigit(static_cast<uint8_t>(c)) != 0
                                        ? std::to_string(c == '0' ? 11 : c - '0' + 1)
                                        : std::string(1, lower);
            if (capital) Add(0, "key down Left Shift");
            Add(30, "key down " + key);
            Add(0, "text " + std::string(1, c));
            Add(30, "key up " + key);
            if (capital) Add(30, "key up Left Shift");
            now_ += 30;
        }
    }
    void Quit() {
        Press("F10", 800);
        Click("381 184", 500);  // the exit window's quit
        scriptEndMs_ = now_;
    }

    // Run 1 after the demo's way in (which makes the character).
    std::string FirstRun() {
        script_ = WayIn(&now_);
        now_ += 2000;
        // The party: the options page's button 1 (the page at (96, 370)), the join window at (219, 126).
        Click("530 357", 400);      // the options tab
        Click("176 450", 800);      // join a party
        TypeText("Brannoc");        // into the focused name box
        Click("393 178", 2000);     // OK: the peer forms the party
        Click("166 315", 800);      // the party bar's size button: expanded upwards
        Add(0, "key down F2");      // a screenshot of the expanded party window
        Add(40, "key up F2");
        now_ += 500;
        Click("164 196", 1200);     // the option's tick box: cleared against the server's "on"
        Click("176 450", 1500);     // the options page now leaves the party
        // The bow two tiles south and one east of the start: the character steps beside it (one tile
        // south of the start) and picks it up.
        Click("196 357", 300);      // the inventory page
        Click(Tile(1, 2), 3500);
        Click("296 386", 1500, 1);  // a right click on the sixth slot, the bow: worn
        Click("260 386", 200);      // the bread in the fifth slot picked up ...
        Click("584 351", 500);      // ... and let go on the first quick slot
        // The practice monster behind the wall, three tiles east and two north: with the bow in hand,
        // a click shoots once the line of fire is clear (the character walks round the wall until it is).
        Click(Tile(3, -2), 7000);
        Quit();
        return script_;
    }

    // Run 2: the account logs in, the character chosen in the list (the only one) logs in with its
    // password; the quick bar comes back with the inventory, and key 1 uses its slot.
    std::string SecondRun() {
        std::istringstream lines(WayIn(&now_));
        script_.clear();
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find("move 320 317") != std::string::npos) break;  // "new character": not this time
            script_ += line + "\n";
            now_ = std::stoi(line);
        }
        now_ += 2500;
        Click("356 297", 200);  // the selection's password field
        TypeText("ember7");
        Click("275 337", 6000);  // log in
        Press("2", 1500);        // the key 1 (scan code 2)
        Quit();
        return script_;
    }

    std::string script_;
    int now_ = 0;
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
