// The real client program on the demo installation against the test-peer program: it connects,
// reaches its main menu, and leaves it through "Login canceled. Goodbye." when asked to stop by a
// signal, also after the server went away (which keeps the menu up with its notice until then), or
// when the player closes the game window, with the main menu's packets in the peer's log.
#include <gtest/gtest.h>

#include <filesystem>

#include "client_run.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "protocol/synchronisation.h"
#include "datakit_install.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnvironment;
using testing_support::TempFolder;

constexpr uint8_t kLoopback[4] = {127, 0, 0, 1};

// Starts the client in the background, waits (bounded) until its step log shows the main menu, then
// stops either the client or the peer, and waits for the client. The exit status is the client's.
constexpr const char* kScript = R"(
client=$0; token=$1; way=$2; peer=$3
"$client" "$token" 2>"$QUORIN_CHILD_STDERR" &
child=$!
i=0
while [ $i -lt 600 ]; do
  grep -q "Main menu looping." errors.txt 2>/dev/null && break
  kill -0 $child 2>/dev/null || break
  sleep 0.05
  i=$((i + 1))
done
cp errors.txt reached.txt 2>/dev/null
if [ "$way" = closed ]; then
  # The input script closes the game window; the client leaves by itself.
  i=0
  while [ $i -lt 1200 ] && kill -0 $child 2>/dev/null; do sleep 0.05; i=$((i + 1)); done
  kill -TERM $child 2>/dev/null
elif [ "$way" = terminate ]; then kill -TERM $child; else
  kill -TERM $peer
  # A lost connection keeps the login screens up with its notice until the player leaves; here the
  # stop request is the player leaving.
  i=0
  while [ $i -lt 600 ]; do
    grep -q "Notice: You have lost connection to the game server." "$QUORIN_CHILD_STDERR" 2>/dev/null && break
    kill -0 $child 2>/dev/null || break
    sleep 0.05
    i=$((i + 1))
  done
  kill -0 $child 2>/dev/null && echo stayed > stayed.txt
  kill -TERM $child
fi
wait $child
status=$?
kill -TERM $peer 2>/dev/null
exit $status
)";

class ClientProgram : public testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        datakitStatus_ = testing_support::WriteDemoInstallation(folder_->Path());
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    static fs::path Installation() { return folder_->Path() / "inst"; }

    // The peer program on a free loopback port; its port once it has written it.
    uint16_t StartPeer() {
        portFile_ = scratch_.Path() / "peer.port";
        peerLog_ = scratch_.Path() / "peer.log";
        peer_ = platform::StartProgram(QUORIN_TESTSERVER_PROGRAM,
                                       {"--port", "0", "--port-file", portFile_.string(), "--log", peerLog_.string()},
                                       scratch_.String());
        if (peer_ < 0) return 0;
        // Bounded: only a peer that failed to start takes this long.
        const uint32_t start = platform::MillisecondTimer();
        while (platform::MillisecondTimer() - start < 10000) {
            std::string text = client_test::ReadFile(portFile_);
            if (!text.empty() && text.back() == '\n') return static_cast<uint16_t>(std::stoi(text));
            platform::SleepFor(20, false);
        }
        return 0;
    }

    TempFolder scratch_;
    fs::path portFile_;
    fs::path peerLog_;
    int peer_ = -1;
    static TempFolder* folder_;
    static int datakitStatus_;
};

TempFolder* ClientProgram::folder_ = nullptr;
int ClientProgram::datakitStatus_ = -1;

TEST_P(ClientProgram, LeavesTheMainMenuThroughLoginCanceled) {
    ASSERT_EQ(datakitStatus_, 0) << client_test::ReadFile(folder_->Path() / "datakit.txt");
    const std::string way = GetParam();
    uint16_t port = StartPeer();
    ASSERT_NE(port, 0) << "the peer did not start";
    fs::remove(Installation() / "errors.txt");
    fs::remove(Installation() / "stayed.txt");

    ScopedEnvironment configHome("QUORIN_CONFIG_HOME", (scratch_.Path() / "config").string());
    ScopedEnvironment answers("QUORIN_ANSWERS", "I Agree,No");
    // No sound card here: the positional audio plays to OpenAL's null device.
    ScopedEnvironment audio("ALSOFT_DRIVERS", "null");
    // Under the leak checker the client keeps fontconfig's process-long cache, as the test programs
    // do; that is the library's, not a leak of the client's.
    const fs::path suppressions = scratch_.Path() / "lsan.supp";
    client_test::WriteFile(suppressions, "leak:libfontconfig\n");
    ScopedEnvironment leaks("LSAN_OPTIONS", "suppressions=" + suppressions.string());
    // The player closes the window a few seconds in; wherever the client then is, it must leave cleanly.
    const fs::path inputScript = scratch_.Path() / "close.txt";
    client_test::WriteFile(inputScript, "4000 close\n");
    ScopedEnvironment script("QUORIN_INPUT_SCRIPT", way == std::string("closed") ? inputScript.string() : "");
    fs::remove(Installation() / "CRASHES.TXT");
    const std::string token =
        client_test::MakeToken(0x2222, static_cast<uint16_t>(port - protocol::kGamePortOffset), kLoopback);
    const client_test::ChildRun run = client_test::RunChild(
        "/bin/sh", {"-c", kScript, QUORIN_CLIENT_PROGRAM, token, way, std::to_string(peer_)}, Installation(),
        scratch_.Path());
    platform::WaitProgram(peer_);

    if (way != std::string("closed"))
        EXPECT_EQ(client_test::ReadFile(Installation() / "reached.txt"), "Debug: Main menu looping.\n") << run.errors;
    EXPECT_FALSE(fs::exists(Installation() / "CRASHES.TXT")) << client_test::ReadFile(Installation() / "CRASHES.TXT");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(client_test::ReadFile(Installation() / "errors.txt"), "Debug: Login canceled. Goodbye.\n") << run.errors;
    const std::string log = client_test::ReadFile(peerLog_);
    EXPECT_NE(log.find("channel 41 (0 bytes)"), std::string::npos) << log;
    if (way == std::string("server-gone")) {
        EXPECT_EQ(client_test::ReadFile(Installation() / "stayed.txt"), "stayed\n")
            << "the menu stays up after the loss, showing its notice" << run.errors;
    }
    // Neither way out is a lost game: no box about a lost connection.
    EXPECT_EQ(run.errors.find("Connection to the game server has been lost."), std::string::npos) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(WaysOut, ClientProgram, testing::Values("terminate", "server-gone", "closed"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             const std::string way = info.param;
                             return std::string(way == "terminate" ? "Terminated" : way == "closed" ? "WindowClosed" : "ServerGone");
                         });

}  // namespace
