// Chat end to end: the real client on datakit's installation against the test-peer program, played
// by the demo's input script. The player says "hello village", asks WHO and opens the filter popup;
// the peer's log shows each request as the peer understood it, and the screenshots show the echo in
// the chat view, the bubble over the view, the players-online window and the popup where they stand.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "datakit_install.h"
#include "formats/png.h"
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
constexpr uint32_t kScreenWidth = 640, kScreenHeight = 480;
// The demo script's screenshots: the first game frame, then the three chat sights.
constexpr int kInGame = 6, kChatEcho = 7, kPlayersOnline = 8, kFilterPopup = 9;

struct Box {
    int left, right, top, bottom;
};
// Where each sight shows on the screen.
constexpr Box kChatView{102, 562, 371, 454};
constexpr Box kBubbles{217, 423, 21, 60};
constexpr Box kPlayersWindow{254, 385, 43, 278};
constexpr Box kFilterPopupBox{96, 224, 360, 459};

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

class ChatProgram : public testing::Test {
protected:
    int Run(const std::string& command, const std::vector<std::string>& arguments, const std::string& log) {
        std::vector<std::string> shell = {"-c", command + " >\"" + (folder_.Path() / log).string() + "\" 2>&1"};
        shell.insert(shell.end(), arguments.begin(), arguments.end());
        const int process = platform::StartProgram("/bin/sh", shell, folder_.String());
        return process < 0 ? -1 : platform::WaitProgram(process);
    }

    uint16_t StartPeer() {
        const fs::path portFile = folder_.Path() / "peer.port";
        peer_ = platform::StartProgram(QUORIN_TESTSERVER_PROGRAM,
                                       {"--port", "0", "--port-file", portFile.string(), "--accounts",
                                        (folder_.Path() / "accounts.txt").string(), "--log", peerLog_.string()},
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

    formats::RgbaImage Shot(int number) {
        formats::RgbaImage image;
        std::string error;
        const fs::path path = folder_.Path() / "inst" / "SShots" / ("Quorin" + std::to_string(number) + ".png");
        EXPECT_TRUE(formats::ReadPng(path.string(), &image, &error)) << path << ": " << error;
        return image;
    }

    // Pixels inside the box that differ between two screenshots.
    static int Changed(const formats::RgbaImage& a, const formats::RgbaImage& b, const Box& box) {
        if (a.width != kScreenWidth || b.width != kScreenWidth || a.height != kScreenHeight || b.height != kScreenHeight)
            return -1;
        int changed = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                const size_t at = (size_t(y) * kScreenWidth + size_t(x)) * 4;
                changed += a.rgba[at] != b.rgba[at] || a.rgba[at + 1] != b.rgba[at + 1] || a.rgba[at + 2] != b.rgba[at + 2];
            }
        return changed;
    }

    TempFolder folder_;
    fs::path peerLog_ = folder_.Path() / "peer.log";
    int peer_ = -1;
};

TEST_F(ChatProgram, SaysHelloAsksWhoAndOpensTheFilter) {
    ASSERT_EQ(testing_support::RunDatakitOnce(QUORIN_DATAKIT_PROGRAM, {"inst", "tree", "accounts.txt"}, folder_.Path()), 0)
        << client_test::ReadFile(folder_.Path() / "datakit.txt");
    std::string account, password;
    {
        std::istringstream lines(client_test::ReadFile(folder_.Path() / "accounts.txt"));
        std::string kind;
        while (lines >> kind && kind != "account") lines.ignore(1 << 20, '\n');
        ASSERT_TRUE(lines >> account >> password);
    }
    const fs::path input = folder_.Path() / "input.txt";
    // The demo's path up to the chat line, WHO and the filter; then the script closes the window.
    ASSERT_EQ(Run("DEMO_UNTIL=chat exec /bin/bash \"$0\" \"$@\"",
                  {std::string(QUORIN_TEST_SOURCE_DIR) + "/scripts/demo-input.sh", account, password, "rowan", "ember7",
                   "500", "1000"},
                  "input.txt"),
              0);
    const fs::path installation = folder_.Path() / "inst";
    fs::create_directories(installation / "SShots");
    client_test::WriteFile(installation / "quorin.ini", "[Display]\r\nScreenShotPNG=1\r\n");

    const uint16_t port = StartPeer();
    ASSERT_NE(port, 0) << "the peer did not start";
    ScopedEnvironment configHome("QUORIN_CONFIG_HOME", (folder_.Path() / "config").string());
    ScopedEnvironment answers("QUORIN_ANSWERS", "I Agree,No");
    ScopedEnvironment audio("ALSOFT_DRIVERS", "null");
    ScopedEnvironment script("QUORIN_INPUT_SCRIPT", input.string());
    const fs::path suppressions = folder_.Path() / "lsan.supp";
    client_test::WriteFile(suppressions, "leak:libfontconfig\n");
    ScopedEnvironment leaks("LSAN_OPTIONS", "suppressions=" + suppressions.string());
    int scriptEndMs = 0;
    {
        std::istringstream lines(client_test::ReadFile(input));
        std::string line;
        while (std::getline(lines, line))
            if (!line.empty() && std::isdigit(uint8_t(line[0]))) scriptEndMs = std::stoi(line);
    }
    const fs::path overtime = folder_.Path() / "overtime.txt";
    const std::string token = client_test::MakeToken(0x2A5C, static_cast<uint16_t>(port - kClientPortOffset), kLoopback);
    const client_test::ChildRun run = client_test::RunChild(
        "/bin/sh",
        {"-c", kRunScript, QUORIN_CLIENT_PROGRAM, token, std::to_string(peer_), std::to_string(scriptEndMs / 1000 + 20),
         overtime.string()},
        installation, folder_.Path());
    platform::WaitProgram(peer_);
    EXPECT_FALSE(fs::exists(overtime)) << client_test::ReadFile(overtime);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_FALSE(fs::exists(installation / "CRASHES.TXT")) << client_test::ReadFile(installation / "CRASHES.TXT");

    // The peer's log: the line, then WHO, then the popup's mask (the server's own, once per bit line).
    const std::string log = client_test::ReadFile(peerLog_);
    size_t at = log.find("character login: rowan");
    ASSERT_NE(at, std::string::npos) << log;
    for (const std::string step : {"chat: hello village", "who: 5 players online", "filter mask 0x07FF kept"}) {
        const size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << "no \"" << step << "\" after the earlier steps in\n" << log;
        at = found;
    }
    size_t masks = 0;
    for (size_t p = log.find("filter mask 0x07FF kept"); p != std::string::npos; p = log.find("filter mask 0x07FF kept", p + 1))
        ++masks;
    EXPECT_EQ(masks, 11u) << log;

    // Each sight changed its part of the screen: the echo and template lines in the chat view and the
    // bubble over the view; then the players-online window; then the popup.
    const formats::RgbaImage inGame = Shot(kInGame), echo = Shot(kChatEcho), players = Shot(kPlayersOnline),
                         popup = Shot(kFilterPopup);
    EXPECT_GT(Changed(inGame, echo, kChatView), 200);
    EXPECT_GT(Changed(inGame, echo, kBubbles), 200);
    EXPECT_GT(Changed(echo, players, kPlayersWindow), 2000);
    EXPECT_GT(Changed(players, popup, kFilterPopupBox), 2000);
}

}  // namespace
