// The panel and the movement control end to end: the real client on datakit's installation against
// the test-peer program serving the village with the own character, played by an input script. The
// player raises Strength on the character page, talks to the shopkeeper, clicks the grass behind the
// wall east of the start, strikes the practice monster until it dies and leaves through the exit
// window. A second run with [Parents] NoAttack=1 plays the same clicks: the peer hears no attack and
// no talk.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "datakit_install.h"
#include "client_run.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnvironment;
using testing_support::TempFolder;

constexpr uint8_t kLoopback[4] = {127, 0, 0, 1};
constexpr uint16_t kClientPortOffset = 12805;

constexpr const char* kRunScript = R"(
client=$0; token=$1; peer=$2; limit=$3; overtime=$4
"$client" "$token" 2>"$QUORIN_CHILD_STDERR" &
child=$!
i=0
while kill -0 $child 2>/dev/null && [ $i -lt $((limit * 20)) ]; do sleep 0.05; i=$((i + 1)); done
if kill -0 $child 2>/dev/null; then
  echo "the client still ran after $limit s; asked to stop" >"$overtime"
  kill -TERM $child
fi
wait $child
status=$?
kill -TERM $peer 2>/dev/null
exit $status
)";

// The middle of a tile (dx, dy) from the player's, the view centred on the player standing still.
std::string Tile(int dx, int dy) {
    return std::to_string(320 + 32 * (dx - dy)) + " " + std::to_string(176 + 16 * (dx + dy));
}

class PanelProgram : public testing::Test {
protected:
    int Run(const std::string& command, const std::vector<std::string>& arguments, const std::string& log) {
        std::vector<std::string> shell = {"-c", command + " >\"" + (folder_.Path() / log).string() + "\" 2>&1"};
        shell.insert(shell.end(), arguments.begin(), arguments.end());
        const int process = platform::StartProgram("/bin/sh", shell, folder_.String());
        return process < 0 ? -1 : platform::WaitProgram(process);
    }

    // Each run has a peer of its own on a fresh copy of datakit's accounts, so both make the character.
    uint16_t StartPeer(const fs::path& log, const std::string& name) {
        const fs::path portFile = folder_.Path() / "peer.port";
        fs::remove(portFile);
        const fs::path accounts = folder_.Path() / (name + "-accounts.txt");
        fs::copy_file(folder_.Path() / "accounts.txt", accounts, fs::copy_options::overwrite_existing);
        peer_ = platform::StartProgram(QUORIN_TESTSERVER_PROGRAM,
                                       {"--port", "0", "--port-file", portFile.string(), "--accounts",
                                        accounts.string(), "--log", log.string(), "--world",
                                        (folder_.Path() / "peer-world").string(), "--village-own", "--character"},
                                       folder_.String());
        if (peer_ < 0) return 0;
        const uint32_t start = platform::MillisecondTimer();
        while (platform::MillisecondTimer() - start < 10000) {
            const std::string text = client_test::ReadFile(portFile);
            if (!text.empty() && text.back() == '\n') return static_cast<uint16_t>(std::stoi(text));
            platform::SleepFor(20, false);
        }
        return 0;
    }

    // The way in from the demo's script (without its last line, which closes the window), then the
    // panel's and the world's clicks, then F10 and the exit window's quit button.
    std::string InputScript() {
        const fs::path wayIn = folder_.Path() / "way-in.txt";
        ScopedEnvironment only("DEMO_WAY_IN_ONLY", "1");
        EXPECT_EQ(Run("exec /bin/bash \"$0\" \"$@\"",
                      {std::string(QUORIN_TEST_SOURCE_DIR) + "/scripts/demo-input.sh", account_, password_, "rowan",
                       "ember7", "500", "1000", "4000"},
                      "way-in.txt"),
                  0);
        std::istringstream lines(client_test::ReadFile(wayIn));
        std::string script, line;
        int now = 0;
        while (std::getline(lines, line)) {
            if (line.empty() || !std::isdigit(uint8_t(line[0]))) continue;
            if (line.find(" close") != std::string::npos) break;
            script += line + "\n";
            now = std::stoi(line);
        }
        const auto add = [&](int wait, const std::string& what) {
            now += wait;
            script += std::to_string(now) + " " + what + "\n";
        };
        const auto click = [&](const std::string& at, int after) {
            add(0, "move " + at);
            add(60, "button down 0");
            add(60, "button up 0");
            now += after;
        };
        // The game's first frames: the map and the own character settle before the first click.
        now += 2000;
        click("462 357", 600);   // the character page's tab
        click("212 395", 1500);  // Strength's raise button
        click("130 357", 300);   // back to the chat page
        click(Tile(0, 2), 4000);   // the shopkeeper two tiles south: one step, then the talk
        click(Tile(3, -1), 7000);  // behind the wall: walked round it
        for (int strike = 0; strike < 3; ++strike) click(Tile(0, -1), 1500);  // the practice monster
        add(0, "key down F10");
        add(30, "key up F10");
        now += 600;
        click("381 184", 500);  // the exit window's quit
        scriptEndMs_ = now;
        return script;
    }

    // Runs the client in a fresh copy of the installation until it ends; returns the peer's log.
    std::string RunClient(const std::string& ini, const std::string& script, const std::string& name) {
        const fs::path installation = folder_.Path() / name;
        fs::copy(folder_.Path() / "inst", installation, fs::copy_options::recursive);
        for (const auto& map : fs::directory_iterator(folder_.Path() / "installed-maps"))
            fs::copy_file(map.path(), installation / map.path().filename(), fs::copy_options::overwrite_existing);
        fs::create_directories(installation / "SShots");
        client_test::WriteFile(installation / "quorin.ini", "[Display]\r\nScreenShotPNG=1\r\n" + ini);
        const fs::path input = folder_.Path() / (name + "-input.txt");
        client_test::WriteFile(input, script);
        const fs::path peerLog = folder_.Path() / (name + "-peer.log");
        const uint16_t port = StartPeer(peerLog, name);
        EXPECT_NE(port, 0) << "the peer did not start";
        ScopedEnvironment configHome("QUORIN_CONFIG_HOME", (folder_.Path() / (name + "-config")).string());
        ScopedEnvironment answers("QUORIN_ANSWERS", "I Agree,No");
        ScopedEnvironment audio("ALSOFT_DRIVERS", "null");
        ScopedEnvironment inputScript("QUORIN_INPUT_SCRIPT", input.string());
        const fs::path suppressions = folder_.Path() / "lsan.supp";
        client_test::WriteFile(suppressions, "leak:libfontconfig\n");
        ScopedEnvironment leaks("LSAN_OPTIONS", "suppressions=" + suppressions.string());
        const fs::path overtime = folder_.Path() / (name + "-overtime.txt");
        const std::string token = client_test::MakeToken(0x2A5C, static_cast<uint16_t>(port - kClientPortOffset), kLoopback);
        const client_test::ChildRun run = client_test::RunChild(
            "/bin/sh",
            {"-c", kRunScript, QUORIN_CLIENT_PROGRAM, token, std::to_string(peer_), std::to_string(scriptEndMs_ / 1000 + 30),
             overtime.string()},
            installation, folder_.Path());
        platform::WaitProgram(peer_);
        EXPECT_FALSE(fs::exists(overtime)) << client_test::ReadFile(overtime);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_FALSE(fs::exists(installation / "CRASHES.TXT")) << client_test::ReadFile(installation / "CRASHES.TXT");
        // The exit window's quit ends the game the way the player leaves it.
        EXPECT_EQ(client_test::ReadFile(installation / "errors.txt"), "Debug: Goodbye.\n") << run.errors;
        return client_test::ReadFile(peerLog);
    }

    void Install() {
        ASSERT_EQ(testing_support::RunDatakitOnce(QUORIN_DATAKIT_PROGRAM, {"inst", "tree", "accounts.txt"}, folder_.Path()), 0)
            << client_test::ReadFile(folder_.Path() / "datakit.txt");
        std::istringstream lines(client_test::ReadFile(folder_.Path() / "accounts.txt"));
        std::string kind;
        while (lines >> kind && kind != "account") lines.ignore(1 << 20, '\n');
        ASSERT_TRUE(lines >> account_ >> password_);
    }

    TempFolder folder_;
    int peer_ = -1;
    int scriptEndMs_ = 0;
    std::string account_, password_;
};

TEST_F(PanelProgram, RaisesWalksRoundTheWallKillsTalksAndLeavesAndNoAttackRefusesTheSameClicks) {
    Install();
    const std::string script = InputScript();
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
