// The belongings end to end: the real client on datakit's installation against the test-peer program
// with the own character's belongings, played by an input script. The player talks to the shopkeeper,
// takes "Show me your wares." and buys the first offer with "deal"; talks again, opens the vault and
// deposits 9000000 gold (the box sends 7000000, the server deposits what the purse holds); drops two
// potions of a stack through the amount prompt; and trades the short sword for the knight's bread.
// The peer's log shows each step in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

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

class ItemsProgram : public testing::Test {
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
                                        (folder_.Path() / "peer-world").string(), "--village-own", "--character", "--items",
                                        "--items-trade", std::to_string(tradeAfterMs_)},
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
    // belongings' clicks, then F10 and the exit window's quit button.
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
        int now = 0, loginMs = 0;
        while (std::getline(lines, line)) {
            if (line.empty() || !std::isdigit(uint8_t(line[0]))) continue;
            if (line.find(" close") != std::string::npos) break;
            script += line + "\n";
            now = std::stoi(line);
            // The character selection's "log in" (275, 337) enters the game.
            if (line.find("move 275 337") != std::string::npos) loginMs = now;
        }
        const auto add = [&](int wait, const std::string& what) {
            now += wait;
            script += std::to_string(now) + " " + what + "\n";
        };
        // The button is held long enough that a slow frame of the sanitized client still sees it down.
        const auto click = [&](const std::string& at, int after) {
            add(0, "move " + at);
            add(100, "button down 0");
            add(200, "button up 0");
            now += after;
        };
        // The game's first frames: the map and the own character settle before the first click.
        now += 2000;
        const auto type = [&](const std::string& text) {
            for (char c : text) {
                const std::string key = std::to_string(c == '0' ? 11 : c - '0' + 1);
                add(0, "key down " + key);
                add(0, "text " + std::string(1, c));
                add(30, "key up " + key);
                now += 30;
            }
        };
        click(Tile(0, 2), 7000);   // the shopkeeper: a step, the talk, his conversation
        click("250 204", 1500);    // "Show me your wares."
        click("260 69", 300);      // the first offer
        click("346 248", 1500);    // deal
        click("413 248", 300);     // the shop closed
        click(Tile(0, 1), 2000);   // talking again from beside him
        click("250 217", 1500);    // "I would like to see my vault."
        click("400 160", 200);     // the vault's amount box
        type("9000000");
        click("400 221", 1500);    // deposit
        click("400 235", 300);     // the vault closed
        click("196 357", 400);     // the inventory page
        click("150 386", 100);     // the potion stack picked up ...
        click("420 250", 600);     // ... and let go over the ground: the amount prompt
        add(0, "key down Backspace");
        add(30, "key up Backspace");
        type("2");
        click("360 175", 1000);    // OK
        // The knight's trade opens about now (the peer counts from the character's entry, which comes
        // a moment after the way in's log-in click).
        tradeAfterMs_ = now - loginMs + 500;
        now += 2500;
        click("110 380", 100);     // the short sword picked up ...
        click("35 235", 1200);     // ... into the own offer
        click("110 310", 3500);    // accept; the peer completes the trade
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
        ASSERT_EQ(Run("exec \"$0\" inst tree accounts.txt", {QUORIN_DATAKIT_PROGRAM}, "datakit.txt"), 0)
            << client_test::ReadFile(folder_.Path() / "datakit.txt");
        std::istringstream lines(client_test::ReadFile(folder_.Path() / "accounts.txt"));
        std::string kind;
        while (lines >> kind && kind != "account") lines.ignore(1 << 20, '\n');
        ASSERT_TRUE(lines >> account_ >> password_);
    }

    TempFolder folder_;
    int peer_ = -1;
    int scriptEndMs_ = 0;
    int tradeAfterMs_ = 60000;
    std::string account_, password_;
};

TEST_F(ItemsProgram, MerchantChainVaultDropAndTradeWithTheKnight) {
    Install();
    const std::string script = InputScript();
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
