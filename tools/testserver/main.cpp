// quorin-testserver: the game-server test peer on its own, for the demo and for trying the client
// by hand. It listens on 127.0.0.1 only and logs what each client sends.
//
//   quorin-testserver --port N [--script FILE] [--accounts FILE] [--log FILE] [--port-file FILE]
//                     [--run-ms N] [--exit-after-disconnect] [--enet-port N]
//                     [any script instruction as --word value, e.g. --full, --day 12]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/termination.h"
#include "platform/window.h"
#include "testserver/test_peer.h"
#include "platform/program_info.h"

namespace {

// The pause after each pass of the loop, so the program does not spin while it still drains socket
// messages and runs timed actions every few milliseconds.
constexpr uint32_t kPassPauseMs = 5;

// Exit code 2 marks a problem with the arguments; a peer that cannot start or a script that cannot
// be read ends with 1 instead.
int Usage(const char* problem) {
    std::fprintf(stderr, "quorin-testserver: %s\n", problem);
    std::fprintf(stderr,
                 "usage: quorin-testserver --port N [--script FILE] [--accounts FILE] [--log FILE] "
                 "[--port-file FILE] [--run-ms N] [--exit-after-disconnect] [--enet-port N] [--full] [--no-challenge] [--day T] ...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (platform::AnswerHelpOrVersion(
            argc, argv,
            {"quorin-testserver",
             "usage: quorin-testserver --port N [--script FILE] [--accounts FILE] [--log FILE] ...\n",
             "A stand-in game server on 127.0.0.1 for tests and the demo."}))
        return 0;
    testserver::PeerOptions options;
    // Message sessions on the TCP port + 100 unless --enet-port names another (0: none).
    options.messageSessions = true;
    std::string script, logFile, portFile;
    std::vector<std::string> instructions;
    int64_t runMs = -1;
    bool portGiven = false;
    bool exitAfterDisconnect = false;  // a scripted run ends once its client has come and gone
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // Steps i past the value it returns, so the loop's own ++i moves on to the next argument;
        // null when the option is the last argument.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (argument == "--port" || argument == "--script" || argument == "--accounts" || argument == "--log" ||
            argument == "--port-file" || argument == "--run-ms" || argument == "--enet-port") {
            const char* text = value();
            if (text == nullptr) return Usage(("missing value after " + argument).c_str());
            if (argument == "--port") {
                char* end = nullptr;
                long port = std::strtol(text, &end, 10);
                // The end check rejects trailing characters such as "80x"; the range is that of a
                // 16-bit port.
                if (*end != '\0' || port < 0 || port > 65535) return Usage("the port is not a number from 0 to 65535");
                options.port = static_cast<uint16_t>(port);
                portGiven = true;
            } else if (argument == "--enet-port") {
                char* end = nullptr;
                long port = std::strtol(text, &end, 10);
                if (*end != '\0' || port < 0 || port > 65535) return Usage("the ENet port is not a number from 0 to 65535");
                // A value of 0 switches message sessions off; any other value keeps them on that
                // port.
                options.messageSessions = port != 0;
                options.enetPort = static_cast<uint16_t>(port);
            } else if (argument == "--script") {
                script = text;
            } else if (argument == "--accounts") {
                options.accountsFile = text;
            } else if (argument == "--log") {
                logFile = text;
            } else if (argument == "--port-file") {
                portFile = text;
            } else {
                // A negative value, like the default of -1, leaves the loop running until
                // termination is requested.
                runMs = std::atoll(text);
            }
        } else if (argument == "--exit-after-disconnect") {
            exitAfterDisconnect = true;
        } else if (argument.rfind("--", 0) == 0) {
            // Any script instruction: "--day 12" is the line "day 12"; values follow until the next option.
            std::string line = argument.substr(2);
            while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) line += std::string(" ") + argv[++i];
            instructions.push_back(line);
        } else {
            return Usage(("unexpected argument " + argument).c_str());
        }
    }
    // The port is required, but 0 is accepted and leaves the choice of a free port to StartPeer.
    if (!portGiven) return Usage("--port is required (0 picks a free port)");

    std::string error;
    for (const std::string& line : instructions) {
        // The instructions change only the options, with no peer yet, before StartPeer reads them.
        // The first line that fails ends the program with exit code 2.
        if (!testserver::ApplyScriptLine(&options, nullptr, line, &error)) return Usage(error.c_str());
    }
    testserver::TestPeer* peer = testserver::StartPeer(options, &error);
    if (peer == nullptr) {
        std::fprintf(stderr, "quorin-testserver: %s\n", error.c_str());
        return 1;
    }
    if (!logFile.empty()) testserver::SetPeerLogFile(peer, logFile);
    // The script is loaded after the start because LoadPeerScript needs the running peer for its
    // scripted sends. On failure the peer is stopped before the program exits with 1.
    if (!script.empty() && !testserver::LoadPeerScript(peer, script, &error)) {
        std::fprintf(stderr, "quorin-testserver: %s\n", error.c_str());
        testserver::StopPeer(peer);
        return 1;
    }
    // Writes the port the peer really took, so a test that passed --port 0 can read it from the
    // file.
    if (!portFile.empty()) std::ofstream(portFile) << testserver::PeerPort(peer) << '\n';
    std::printf("quorin-testserver listening on 127.0.0.1:%u\n", testserver::PeerPort(peer));
    if (testserver::PeerMessageSessionPort(peer) != 0)
        std::printf("quorin-testserver taking message sessions on 127.0.0.1:%u (UDP)\n",
                    testserver::PeerMessageSessionPort(peer));
    // Flushes at once so that a parent process reading the pipe sees the listening lines before
    // any client connects.
    std::fflush(stdout);

    platform::InstallTerminationHandlers();
    uint32_t start = platform::MillisecondTimer();
    bool clientSeen = false;
    while (!platform::TerminationRequested() && (runMs < 0 || platform::MillisecondTimer() - start < runMs)) {
        platform::WindowMessage message{};
        // All pending window messages are drained first because the sockets report through them;
        // ServicePeer then runs the timed actions that are due.
        while (platform::PeekMessageAnsi(&message, nullptr, 0, 0, platform::kPeekRemove) != 0)
            platform::DispatchMessageAnsi(&message);
        testserver::ServicePeer(peer);
        // A client may come and go within one pass; its log entries show it was there.
        if (!testserver::PeerLog(peer).empty()) clientSeen = true;
        // Exits only once a client has been seen, so waiting for the first client does not end the
        // run.
        if (exitAfterDisconnect && clientSeen && testserver::PeerClientCount(peer) == 0) break;
        platform::SleepFor(kPassPauseMs, true);
    }
    // The chaos figures are printed only when the hostile server was on.
    if (testserver::PeerOptionsOf(peer).chaos.on) {
        std::printf("%s\n", testserver::ChaosFiguresLine(testserver::PeerChaosFigures(peer)).c_str());
        std::fflush(stdout);
    }
    testserver::StopPeer(peer);
    return 0;
}
