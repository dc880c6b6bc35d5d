// The panel and the movement control end to end: the real client on datakit's installation against
// the test-peer program serving the village with the own character, played by an input script. The
// player raises Strength on the character page, talks to the shopkeeper, clicks the grass behind the
// wall east of the start, strikes the practice monster until it dies and leaves through the exit
// window. A second run with [Parents] NoAttack=1 plays the same clicks: the peer hears no attack and
// no talk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "peer_program.h"

namespace {

using client_test::Tile;

class PanelProgram : public client_test::PeerProgramTest {
protected:
    std::vector<std::string> PeerOptions() const override { return {"--village-own", "--character"}; }

    // The way in from the demo's script (without its last line, which closes the window), then the
    // panel's and the world's clicks, then F10 and the exit window's quit button.
    std::string Script() {
        client_test::InputScript script = WayInScript();
        // The game's first frames: the map and the own character settle before the first click.
        script.Wait(2000);
        script.Click("462 357", 600);   // the character page's tab
        script.Click("212 395", 1500);  // Strength's raise button
        script.Click("130 357", 300);   // back to the chat page
        script.Click(Tile(0, 2), 4000);   // the shopkeeper two tiles south: one step, then the talk
        script.Click(Tile(3, -1), 7000);  // behind the wall: walked round it
        for (int strike = 0; strike < 3; ++strike) script.Click(Tile(0, -1), 1500);  // the practice monster
        script.Quit();
        scriptEndMs_ = script.Now();
        return script.Text();
    }
};

TEST_F(PanelProgram, RaisesWalksRoundTheWallKillsTalksAndLeavesAndNoAttackRefusesTheSameClicks) {
    Install();
    const std::string script = Script();
    const std::string log = RunClient("", script, "fighting");
    size_t at = log.find("character login: rowan");
    ASSERT_NE(at, std::string::npos) << log;
    for (const std::string step : {"raise Strength to 13, stats sent", "talk to monster 21, the shopkeeper answers",
                                   "attack on monster 20", "the monster dies"}) {
        const size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << "no \"" << step << "\" after the earlier steps in\n" << log;
        at = found;
    }
    // Walked round the wall: no position on its tiles (x 260, y 257-260).
    for (int y = 257; y <= 260; ++y)
        EXPECT_EQ(log.find("position report (260, " + std::to_string(y) + ")"), std::string::npos) << log;

    const std::string refused = RunClient("[Parents]\r\nNoAttack=1\r\n", script, "parents");
    ASSERT_NE(refused.find("character login: rowan"), std::string::npos) << refused;
    EXPECT_NE(refused.find("raise Strength"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("attack on monster"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("talk to monster"), std::string::npos) << refused;
}

}  // namespace
