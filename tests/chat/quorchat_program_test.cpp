// Two quorchat programs, headless, against a real ngircd (directly and through dante's SOCKS4),
// watched by a third participant of the test's own; the ident responder of one is queried over TCP.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "chat/chat_client.h"
#include "chat_test_support.h"
#include "loopback_peers.h"

// The test's own environment, which is copied into each child with one variable replaced.
extern char** environ;

namespace {

constexpr uint32_t kProgramLimitMilliseconds = 30000;

// Reads a whole file; a missing file reads as empty text.
std::string ReadFile(const std::filesystem::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// One quorchat process with its own per-machine folder, stopped by the test if it outlives it.
class Quorchat {
public:
    // Writes the settings file and the script into this instance's own folder, then spawns the
    // program with the test's environment, dropping any existing QUORIN_CONFIG_HOME and setting it
    // to that folder, so each instance reads its own settings and writes its own log. The settings
    // hold the nickname, the computer name and a free ident port, followed by extraSettings. If
    // posix_spawn fails, processId_ stays -1 and Started returns false.
    Quorchat(const std::string& nickname, uint16_t serverPort, const std::string& script, const std::string& extraSettings) {
        identPort_ = loopback::FreePort();
        std::ofstream(folder_.Path() / "DURUDIZIZ.INI")
            << "[Chat Client]\nDefaultName=" << nickname << "\nComputerName=" << kComputerName << "\n"
            << "[Ident]\nPort=" << identPort_ << "\nAddress=127.0.0.1\n" << extraSettings;
        std::ofstream(folder_.Path() / "script.txt") << script;
        const std::string program = std::string(std::getenv("QUORIN_GAME_DIR")) + "/quorchat";
        std::vector<std::string> args = {program, "--server", "127.0.0.1", "--port", std::to_string(serverPort),
                                         "--script", (folder_.Path() / "script.txt").string()};
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            if (!std::string(*e).starts_with("QUORIN_CONFIG_HOME=")) env.emplace_back(*e);
        }
        env.push_back("QUORIN_CONFIG_HOME=" + folder_.String());
        std::vector<char*> argv, envp;
        // These pointers into args and env stay valid because both vectors outlive the posix_spawn
        // call.
        for (auto& a : args) argv.push_back(a.data());
        for (auto& e : env) envp.push_back(e.data());
        // posix_spawn needs both lists to end with a null pointer.
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        pid_t child = -1;
        if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0) processId_ = child;
    }
    ~Quorchat() {
        if (processId_ > 0) {
            // A program still running when the test ends is killed outright and reaped.
            kill(processId_, SIGKILL);
            waitpid(processId_, nullptr, 0);
        }
    }
    bool Started() const { return processId_ > 0; }
    // The exit status once the program ended, or -1 when it is still running.
    int Poll() {
        int status = 0;
        if (processId_ > 0 && waitpid(processId_, &status, WNOHANG) == processId_) {
            processId_ = -1;
            // The status is kept after reaping, so later calls return the same value; death by a
            // signal reads as 128 plus the signal number, for example 137 for SIGKILL.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return exitCode_;
    }
    std::string Log() const { return ReadFile(folder_.Path() / "QUORCHAT.LOG"); }
    std::string Settings() const { return ReadFile(folder_.Path() / "DURUDIZIZ.INI"); }
    uint16_t IdentPort() const { return identPort_; }
    static constexpr char kComputerName[] = "QWERTYU";

private:
    testing_support::TempFolder folder_;
    uint16_t identPort_ = 0;
    int processId_ = -1;
    int exitCode_ = -1;
};

class QuorchatProgramTest : public ::testing::TestWithParam<bool> {};

TEST_P(QuorchatProgramTest, TwoProgramsMeetTalkProbeAndLog) {
    const bool viaProxy = GetParam();
    peers::Ngircd server;
    ASSERT_TRUE(server.Ready()) << server.Failure();
    // Held by pointer so the proxy exists only in the proxied run, yet lives until both programs,
    // declared after it, are gone.
    std::unique_ptr<peers::DanteProxy> proxy;
    std::string proxySettings;
    if (viaProxy) {
        proxy = std::make_unique<peers::DanteProxy>();
        ASSERT_TRUE(proxy->Ready()) << proxy->Failure();
        proxySettings = "[Socks4 Support]\nGateVer=2\nEnabled=True\nPort=" + std::to_string(proxy->Port()) +
                        "\nIPAddr=127.0.0.1\n";
    }
    // The two scripts interlock: bob replies only after he has seen alice's room and private
    // messages, alice waits for that reply, and both wait for the tester's closing line before
    // they exit.
    Quorchat alice("alice", server.Port(),
                   "log on\nwaituser bob\nsay hello room\nmsg bob just you\nfriend bob\nwaitonline bob\n"
                   "wait bob: hi alice\nwait tester: all done\nexit\n",
                   proxySettings);
    Quorchat bob("bob", server.Port(),
                 "log on\nwaituser alice\nwait alice: hello room\nwaitprivate alice: just you\nfriend alice\n"
                 "waitonline alice\nsay hi alice\nwait tester: all done\nexit\n",
                 proxySettings);
    ASSERT_TRUE(alice.Started());
    ASSERT_TRUE(bob.Started());

    // The test's own participant watches the room and tells both when it has seen enough.
    chattest::RecordingHost host;
    chat::ChatClient tester(&host);
    tester.Start(chattest::Settings("tester", server.Port()));
    auto pump = [&] { tester.Pump(); };
    // The wait also ends when alice exits early, so a failing program does not hold the test for
    // the whole limit; both logs are printed if the wait fails.
    ASSERT_TRUE(loopback::PumpUntil(pump, [&] { return chattest::Shows(tester, "bob: hi alice") || alice.Poll() >= 0; },
                                    kProgramLimitMilliseconds))
        << "alice log:\n" << alice.Log() << "\nbob log:\n" << bob.Log();
    EXPECT_TRUE(chattest::Shows(tester, "alice: hello room"));
    // The private message must not reach the room.
    EXPECT_FALSE(chattest::Shows(tester, "alice: just you"));

    // The ident responder of a running program answers with its nickname and computer code.
    loopback::Client query;
    ASSERT_TRUE(query.Connect(alice.IdentPort()));
    // An ident query of two port numbers; the reply must echo them, then USERID, the computer name
    // and the nickname.
    ASSERT_TRUE(query.Send("40000 , " + std::to_string(server.Port()) + "\r\n"));
    ASSERT_TRUE(loopback::PumpUntil(pump, [&] {
        // Drain reads whatever has arrived; the wait ends at a complete line or when the responder
        // closes.
        query.Drain();
        return query.Received().ends_with("\n") || query.PeerClosed();
    }));
    EXPECT_EQ(query.Received(), "40000 , " + std::to_string(server.Port()) + " : USERID : QWERTYU : alice\n");

    // Releases the last wait in both scripts; each program must then exit with status 0.
    ASSERT_TRUE(tester.SendChannelMessage("all done"));
    ASSERT_TRUE(loopback::PumpUntil(pump, [&] { return alice.Poll() >= 0 && bob.Poll() >= 0; }, kProgramLimitMilliseconds));
    EXPECT_EQ(alice.Poll(), 0);
    EXPECT_EQ(bob.Poll(), 0);

    const std::string aliceLog = alice.Log();
    const std::string bobLog = bob.Log();
    // Who joins first is up to the server, so "has joined" lines are not expected in either log.
    for (const char* line : {"Began logging at ", "alice: hello room\r\n",
                             "[PRIV_OUT] just you\r\n", "bob: hi alice\r\n", "tester: all done\r\n", "Stopped logging at "}) {
        EXPECT_NE(aliceLog.find(line), std::string::npos) << line << "\n" << aliceLog;
    }
    for (const char* line : {"alice: hello room\r\n", "[PRIV] alice: just you\r\n", "bob: hi alice\r\n"}) {
        EXPECT_NE(bobLog.find(line), std::string::npos) << line << "\n" << bobLog;
    }
    // Friends and the last nickname are kept for the next start.
    EXPECT_NE(alice.Settings().find("0Name=bob"), std::string::npos) << alice.Settings();
    EXPECT_NE(bob.Settings().find("DefaultName=bob"), std::string::npos);
}

// Runs the test once directly and once through the proxy, and names each run.
INSTANTIATE_TEST_SUITE_P(Paths, QuorchatProgramTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ThroughSocks4" : "Direct"; });

}  // namespace
