// The real client against the test-peer program on datakit's installation, played by an input
// script: the fixture the window families' end-to-end tests share. Each run gets a fresh copy of the
// installation and a peer of its own (on a fresh copy of datakit's accounts, so every run makes its
// character), unless the test keeps the peer for the next run (keepPeer_), which then logs in to the
// same peer with the characters it made; the test says which of the peer's areas to switch on and
// writes the clicks after the demo's way in. Only for test programs built with the datakit, client and peer program paths.
#pragma once

#if defined(QUORIN_DATAKIT_PROGRAM) && defined(QUORIN_CLIENT_PROGRAM) && defined(QUORIN_TESTSERVER_PROGRAM)

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "client_run.h"
#include "datakit_install.h"
#include "input_script.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "temp_folder.h"

namespace client_test {

// The middle of a tile (dx, dy) from the player's, the view centred on the player standing still.
inline std::string Tile(int dx, int dy) {
    return std::to_string(320 + 32 * (dx - dy)) + " " + std::to_string(176 + 16 * (dx + dy));
}

class PeerProgramTest : public testing::Test {
protected:
    // The peer's options after its port, accounts, log and world (the areas the test plays).
    virtual std::vector<std::string> PeerOptions() const = 0;

    // Runs a shell command in the test's folder, its output in `log` there.
    int Run(const std::string& command, const std::vector<std::string>& arguments, const std::string& log) {
        std::vector<std::string> shell = {"-c", command + " >\"" + (folder_.Path() / log).string() + "\" 2>&1"};
        shell.insert(shell.end(), arguments.begin(), arguments.end());
        const int process = platform::StartProgram("/bin/sh", shell, folder_.String());
        return process < 0 ? -1 : platform::WaitProgram(process);
    }

    // datakit's installation in the test's folder and the demo account from its accounts file.
    void Install() {
        ASSERT_EQ(testing_support::RunDatakitOnce(QUORIN_DATAKIT_PROGRAM, {"inst", "tree", "accounts.txt"}, folder_.Path()), 0)
            << ReadFile(folder_.Path() / "datakit.txt");
        std::istringstream lines(ReadFile(folder_.Path() / "accounts.txt"));
        std::string kind;
        while (lines >> kind && kind != "account") lines.ignore(1 << 20, '\n');
        ASSERT_TRUE(lines >> account_ >> password_);
    }

    // The way in from the demo's script, without its last line (which closes the window), as input
    // script lines; *now is the time of the last line and *loginMs that of the character
    // selection's "log in" click (275, 337), which enters the game.
    // The pause after each window and request is 1.5 s: a sanitized client on a busy machine has
    // been seen to open the login window later than 1 s, and the typing then went astray.
    std::string WayIn(int* now, int* loginMs = nullptr) {
        testing_support::ScopedEnvironment only("DEMO_WAY_IN_ONLY", "1");
        EXPECT_EQ(Run("exec /bin/bash \"$0\" \"$@\"",
                      {std::string(QUORIN_TEST_SOURCE_DIR) + "/scripts/demo-input.sh", account_, password_, "rowan",
                       "ember7", "500", "1500", "4000"},
                      "way-in.txt"),
                  0);
        std::istringstream lines(ReadFile(folder_.Path() / "way-in.txt"));
        std::string script, line;
        *now = 0;
        while (std::getline(lines, line)) {
            if (line.empty() || !std::isdigit(static_cast<uint8_t>(line[0]))) continue;
            if (line.find(" close") != std::string::npos) break;
            script += line + "\n";
            *now = std::stoi(line);
            if (loginMs != nullptr && line.find("move 275 337") != std::string::npos) *loginMs = *now;
        }
        return script;
    }

    // The way in as the start of a script that the test carries on.
    InputScript WayInScript(int* loginMs = nullptr) {
        int now = 0;
        std::string text = WayIn(&now, loginMs);
        return InputScript(std::move(text), now);
    }

    // Runs the client in a fresh copy of the installation, with `ini` after the screenshot setting,
    // until the script ends it (at scriptEndMs_, with 30 s to spare); returns the peer's log. The
    // client must leave through the exit window ("Goodbye.") without a crash or a lost connection.
    std::string RunClient(const std::string& ini, const std::string& script, const std::string& name) {
        namespace fs = std::filesystem;
        const fs::path installation = folder_.Path() / name;
        fs::copy(folder_.Path() / "inst", installation, fs::copy_options::recursive);
        for (const auto& map : fs::directory_iterator(folder_.Path() / "installed-maps"))
            fs::copy_file(map.path(), installation / map.path().filename(), fs::copy_options::overwrite_existing);
        fs::create_directories(installation / "SShots");
        WriteFile(installation / "quorin.ini", "[Display]\r\nScreenShotPNG=1\r\n" + ini);
        const fs::path input = folder_.Path() / (name + "-input.txt");
        WriteFile(input, script);
        // A peer kept from the last run serves this one too, with its characters and its log.
        if (peer_ < 0 || !peerKept_) {
            peerLog_ = folder_.Path() / (name + "-peer.log");
            peerPort_ = StartPeer(peerLog_, name);
        }
        const fs::path peerLog = peerLog_;
        const uint16_t port = peerPort_;
        EXPECT_NE(port, 0) << "the peer did not start";
        using testing_support::ScopedEnvironment;
        ScopedEnvironment configHome("QUORIN_CONFIG_HOME", (folder_.Path() / (name + "-config")).string());
        ScopedEnvironment answers("QUORIN_ANSWERS", "I Agree,No");
        ScopedEnvironment audio("ALSOFT_DRIVERS", "null");
        ScopedEnvironment inputScript("QUORIN_INPUT_SCRIPT", input.string());
        const fs::path suppressions = folder_.Path() / "lsan.supp";
        WriteFile(suppressions, "leak:libfontconfig\n");
        ScopedEnvironment leaks("LSAN_OPTIONS", "suppressions=" + suppressions.string());
        const fs::path overtime = folder_.Path() / (name + "-overtime.txt");
        constexpr uint8_t kLoopback[4] = {127, 0, 0, 1};
        constexpr uint16_t kClientPortOffset = 12805;
        const std::string token = MakeToken(0x2A5C, static_cast<uint16_t>(port - kClientPortOffset), kLoopback);
        peerKept_ = keepPeer_;
        const ChildRun run = RunChild(
            "/bin/sh",
            {"-c", kRunScript, QUORIN_CLIENT_PROGRAM, token, keepPeer_ ? "-" : std::to_string(peer_),
             std::to_string(scriptEndMs_ / 1000 + 30), overtime.string()},
            installation, folder_.Path());
        if (!keepPeer_) {
            platform::WaitProgram(peer_);
            peer_ = -1;
        }
        EXPECT_FALSE(fs::exists(overtime)) << ReadFile(overtime);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_FALSE(fs::exists(installation / "CRASHES.TXT")) << ReadFile(installation / "CRASHES.TXT");
        // The exit window's quit ends the game the way the player leaves it.
        EXPECT_EQ(ReadFile(installation / "errors.txt"), "Debug: Goodbye.\n") << run.errors;
        return ReadFile(peerLog);
    }

    // A peer left running after a test that kept it for a next run that never came.
    void TearDown() override {
        if (peer_ >= 0 && peerKept_) {
            Run("kill -TERM " + std::to_string(peer_), {}, "peer-stop.txt");
            platform::WaitProgram(peer_);
            peer_ = -1;
        }
    }

    testing_support::TempFolder folder_;
    int peer_ = -1;
    // Set before RunClient: the peer stays for the next run (the same characters, one log).
    bool keepPeer_ = false;
    int scriptEndMs_ = 0;
    std::string account_, password_;

private:
    bool peerKept_ = false;
    uint16_t peerPort_ = 0;
    std::filesystem::path peerLog_;

    // Open to the tests that run the client their own way (one killed mid-run, one started again on
    // the same installation).
protected:
    // The client with a time limit (asked to stop past it, which the test reports); the peer is
    // stopped when the client ends.
    static constexpr const char* kRunScript = R"(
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
[ "$peer" = - ] || kill -TERM $peer 2>/dev/null
exit $status
)";

    uint16_t StartPeer(const std::filesystem::path& log, const std::string& name) {
        namespace fs = std::filesystem;
        const fs::path portFile = folder_.Path() / "peer.port";
        fs::remove(portFile);
        const fs::path accounts = folder_.Path() / (name + "-accounts.txt");
        fs::copy_file(folder_.Path() / "accounts.txt", accounts, fs::copy_options::overwrite_existing);
        std::vector<std::string> arguments = {"--port", "0", "--port-file", portFile.string(), "--accounts",
                                              accounts.string(), "--log", log.string(), "--world",
                                              (folder_.Path() / "peer-world").string()};
        const std::vector<std::string> options = PeerOptions();
        arguments.insert(arguments.end(), options.begin(), options.end());
        peer_ = platform::StartProgram(QUORIN_TESTSERVER_PROGRAM, arguments, folder_.String());
        if (peer_ < 0) return 0;
        const uint32_t start = platform::MillisecondTimer();
        while (platform::MillisecondTimer() - start < 10000) {
            const std::string text = ReadFile(portFile);
            if (!text.empty() && text.back() == '\n') return static_cast<uint16_t>(std::stoi(text));
            platform::SleepFor(20, false);
        }
        return 0;
    }
};

}  // namespace client_test

#endif
