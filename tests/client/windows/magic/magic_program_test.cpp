// Skills and magic end to end: the real client on datakit's installation against the test-peer
// program with the own character and its spells and skills, played by an input script. The player
// activates Fire Bolt on the spell page and right-clicks the practice monster (the peer hears the
// cast with the monster's number and answers with the words, a hit and a target prompt), answers
// the prompt on the monster, activates Blacksmithing on the skill page, opens the forge with a right
// click in the world and makes the dagger three times (each attempt after the last one's result
// line), and leaves through the exit window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "peer_program.h"

namespace {

using client_test::Tile;

class MagicProgram : public client_test::PeerProgramTest {
protected:
    std::vector<std::string> PeerOptions() const override {
        return {"--village-own", "--character", "--magic-prompt-on-cast", "1", "4", "77"};
    }

    // The way in from the demo's script (without its last line, which closes the window), then the
    // panel's and the world's clicks, then F10 and the exit window's quit button.
    std::string Script() {
        client_test::InputScript script = WayInScript();
        // The game's first frames: the map and the own character settle before the first click.
        script.Wait(2000);
        script.Click("262 357", 400);        // the spells tab
        script.RightClick("120 388", 300);   // Fire Bolt, the strip's first icon: the current action
        script.RightClick(Tile(3, -1), 1500);  // the practice monster beyond the wall: the cast, then the prompt
        script.RightClick(Tile(3, -1), 1000);  // the prompt answered on the monster
        script.Click("329 357", 400);        // the skills tab
        script.RightClick("190 423", 300);   // Blacksmithing, the second row's second icon
        script.RightClick(Tile(1, 1), 800);  // its window opens: the forge at (170, 60)
        script.Click("200 90", 300);         // the first recipe, Iron Dagger
        script.Click("190 242", 200);        // the count box
        script.Press("14", 0);               // Backspace
        script.Type("3");
        script.Wait(170);
        script.Click("246 242", 3000);  // make, three times over
        script.Quit();
        scriptEndMs_ = script.Now();
        return script.Text();
    }
};

TEST_F(MagicProgram, FireBoltAtTheMonsterThePromptAnsweredAndTheDaggerMadeThreeTimes) {
    Install();
    const std::string script = Script();
    const std::string log = RunClient("", script, "magic");
    size_t at = log.find("magic: spell and skill levels sent");
    ASSERT_NE(at, std::string::npos) << log;
    for (const std::string step :
         {"magic: target prompt 77 flags 4", "cast fire bolt at monster 20, words said", "damage, strike 1",
          "prompt answer kind 2 id 20", "request 77, as asked", "make recipe 1, made, 9 iron left",
          "make recipe 1, made, 8 iron left", "make recipe 1, failed, 7 iron left"}) {
        const size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << "no \"" << step << "\" after the earlier steps in\n" << log;
        at = found;
    }
    EXPECT_EQ(log.find("make recipe 1", at + 1), std::string::npos) << "a count of 3 makes three attempts\n" << log;
    EXPECT_EQ(log.find("make recipe 2"), std::string::npos) << log;
}

}  // namespace
