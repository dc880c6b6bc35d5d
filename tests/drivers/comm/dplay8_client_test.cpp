// The real client over Q_dplay8: datakit's installation with [Drivers] Sockets naming the driver,
// the test-peer program taking message sessions, and the demo's input script. The client logs in,
// creates a character, enters the game and leaves; the peer saw it all over a message session, and
// the driver's six statistics landed in the client's quorin.ini.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "datakit_install.h"
#include "client_run.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnvironment;

constexpr uint8_t kLoopback[4] = {127, 0, 0, 1};
constexpr uint16_t kClientPortOffset = 12805;  // the client connects to the token's port plus this

constexpr const char* kRunScript = R"(
client=$0; token=$1; peer=$2; limit=$3
"$client" "$token" 2>"$QUORIN_CHILD_STDERR" &
child=$!
i=0
while kill -0 $child 2>/dev/null && [ $i -lt $((limit * 20)) ]; do sleep 0.05; i=$((i + 1)); done
kill -0 $child 2>/dev/null && kill -TERM $child
wait $child
status=$?
kill -TERM $peer 2>/dev/null
exit $status
)";

TEST(Dplay8Client, TheClientLogsInAndEntersTheGameOverMessageSessions) {
    testing_support::TempFolder folder;
    const fs::path installation = folder.Path() / "inst", accounts = folder.Path() / "accounts.txt",
                   peerLog = folder.Path() / "peer.log", input = folder.Path() / "input.txt";
    auto run = [&](const std::string& command, const std::vector<std::string>& arguments, const char* log) {
        std::vector<std::string> shell = {"-c", command + " >\"" + (folder.Path() / log).string() + "\" 2>&1"};
        shell.insert(shell.end(), arguments.begin(), arguments.end());
        const int process = platform::StartProgram("/bin/sh", shell, folder.String());
        return process < 0 ? -1 : platform::WaitProgram(process);
    };
    ASSERT_EQ(testing_support::RunDatakitOnce(QUORIN_DATAKIT_PROGRAM, {"inst", "tree", "accounts.txt"}, folder.Path()), 0)
        << client_test::ReadFile(folder.Path() / "datakit.txt");
    std::string account, password;
    {
        std::istringstream lines(client_test::ReadFile(accounts));
        std::string kind;
        while (lines >> kind && kind != "account") lines.ignore(1 << 20, '\n');
        ASSERT_TRUE(lines >> account >> password);
    }
    // The script's pace: each step a good while after the exchange before it, so a machine busy with
    // other tests still finds each screen ready when its keys come.
    // Only the way in: the game entered, the script closes the window.
    ASSERT_EQ(run("DEMO_WAY_IN_ONLY=1 exec /bin/bash \"$0\" \"$@\"",
                  {std::string(QUORIN_TEST_SOURCE_DIR) + "/scripts/demo-input.sh", account, password, "rowan",
                   "ember7", "1000", "2000"},
                  "input.txt"),
              0);
    // A name the client does not replace picks the message-session driver.
    client_test::WriteFile(installation / "quorin.ini", "[Drivers]\r\nSockets=Q_dplay8.so\r\n");

    const fs::path portFile = folder.Path() / "peer.port";
    const int peer = platform::StartProgram(
        QUORIN_TESTSERVER_PROGRAM,
        {"--port", "0", "--port-file", portFile.string(), "--accounts", accounts.string(), "--log", peerLog.string()},
        folder.String());
    ASSERT_GE(peer, 0);
    uint16_t port = 0;
    for (const uint32_t start = platform::MillisecondTimer(); port == 0 && platform::MillisecondTimer() - start < 10000;) {
        const std::string text = client_test::ReadFile(portFile);
        if (!text.empty() && text.back() == '\n') port = static_cast<uint16_t>(std::stoi(text));
        platform::SleepFor(20, false);
    }
    ASSERT_GT(port, kClientPortOffset + 7000) << "the session port rule needs a port from 7000";

    ScopedEnvironment configHome("QUORIN_CONFIG_HOME", (folder.Path() / "config").string());
    ScopedEnvironment answers("QUORIN_ANSWERS", "I Agree,No");
    ScopedEnvironment audio("ALSOFT_DRIVERS", "null");
    ScopedEnvironment script("QUORIN_INPUT_SCRIPT", input.string());
    const fs::path suppressions = folder.Path() / "lsan.supp";
    client_test::WriteFile(suppressions, "leak:libfontconfig\n");
    ScopedEnvironment leaks("LSAN_OPTIONS", "suppressions=" + suppressions.string());
    int scriptEndMs = 0;
    {
        std::istringstream lines(client_test::ReadFile(input));
        std::string line;
        while (std::getline(lines, line))
            if (!line.empty() && std::isdigit(uint8_t(line[0]))) scriptEndMs = std::stoi(line);
    }
    const std::string token = client_test::MakeToken(0x2A5C, static_cast<uint16_t>(port - kClientPortOffset), kLoopback);
    const client_test::ChildRun client = client_test::RunChild(
        "/bin/sh", {"-c", kRunScript, QUORIN_CLIENT_PROGRAM, token, std::to_string(peer), std::to_string(scriptEndMs / 1000 + 20)},
        installation, folder.Path());
    platform::WaitProgram(peer);

    EXPECT_EQ(client.status, 0) << client.errors;
    EXPECT_EQ(client_test::ReadFile(installation / "errors.txt"), "Debug: Goodbye.\n") << client.errors;
    EXPECT_EQ(client.errors.find("Connection to the game server has been lost."), std::string::npos) << client.errors;
    const std::string config = (installation / "quorin.ini").string();
    EXPECT_EQ(platform::ProfileGetString("Drivers", "SocketsActual", std::string(), config), "Q_dplay8.so");

    const std::string log = client_test::ReadFile(peerLog);
    size_t at = 0;
    for (const std::string& step : {std::string("connected (message session)"), "account login: " + account,
                                    std::string("character created: rowan"), std::string("character login: rowan")}) {
        const size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << "no \"" << step << "\" after the earlier steps in\n" << log;
        at = found + step.size();
    }
    for (const char* key : {"DirectPlay Packets Sent (raw)", "DirectPlay Packets Sent (actual)", "DirectPlay Bytes Sent",
                            "DirectPlay Packets Received", "DirectPlay Bytes Received",
                            "DirectPlay Session Length (seconds)"}) {
        const int32_t value = platform::ProfileGetInt("Bandwidth Usage Statistics", key, -1, config);
        EXPECT_GT(value, 0) << key;
    }
}

}  // namespace
