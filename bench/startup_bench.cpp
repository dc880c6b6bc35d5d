// Start-up time and resident memory of the real client, headless, on datakit's installation against
// the test peer on loopback:
// - StartupToMenuFrame: from starting Quorin_Client to its main menu, in two parts. The client's own
//   work comes before it connects: drivers, data files, fonts, the window. Then the synchronisation
//   exchange, whose time is nearly all the waits its rules prescribe (a challenge that arrives during
//   the first wait still lets that wait run its 2 s; then 100 ms sleeps between pumps), so a client
//   that is quick to connect waits longest. The measured time is start to connected (the peer's log
//   gives the connection on the same monotonic clock); the counters give the exchange and the whole
//   way to the main menu. The menu's first frame after it is the menu-frame benchmark's figure
//   (about a millisecond). The input script closes the window at once, so each run ends there.
// - SdlFirstFrameFloor: a minimal SDL program that opens a window and presents one frame, start to
//   presented (it prints the time): the floor any windowed SDL game pays.
// - VillageResidentMemory: one run along the demo's way in (menu, login, a new character, the first
//   game frames in the village), reporting the client's peak resident memory.
// Each run's peak resident memory is the counter peak_resident_MiB (the kernel's high-water mark of
// the child).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "client_run.h"
#include "platform/clock.h"
#include "platform/process.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kLoopback[4] = {127, 0, 0, 1};
constexpr uint16_t kClientPortOffset = 12805;  // the client connects to the token's port plus this
constexpr uint16_t kTokenKey = 0x2A5C;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "startup_bench: %s\n", why.c_str());
    std::exit(1);
}

struct Run {
    uint32_t startMs = 0;  // the monotonic clock's milliseconds when the program was started
    double seconds = 0;    // start to exit
    double peakMiB = 0;
    int status = -1;
};

// Starts `program` in `folder` with stderr to `errors` (stdout to `output`, when given) and waits for
// it: start time, wall time, exit status and the child's peak resident memory.
Run RunProgram(const std::string& program, const std::vector<std::string>& arguments, const fs::path& folder,
               const fs::path& errors, const fs::path& output = "/dev/null") {
    setenv("QUORIN_BENCH_OUTPUT", output.c_str(), 1);
    std::vector<std::string> shell = {
        "/bin/sh", "-c", "cd \"$1\" && shift && exec \"$@\" 2>\"$QUORIN_BENCH_ERRORS\" >\"$QUORIN_BENCH_OUTPUT\"",
        "sh", folder.string(), program};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : shell) argv.push_back(word.data());
    argv.push_back(nullptr);
    setenv("QUORIN_BENCH_ERRORS", errors.c_str(), 1);
    Run run;
    run.startMs = platform::MillisecondTimer();
    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, argv.data(), environ) != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMiB = double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// The installation, its accounts and a running peer, made once per run and removed at its end.
struct Installation {
    fs::path folder, inst, accounts;
    std::string account, password;
    int peer = -1;
    uint16_t port = 0;

    Installation() {
        setenv("QUORIN_HEADLESS", "1", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("QUORIN_ANSWERS", "I Agree,No", 1);
        folder = fs::temp_directory_path() / ("quorin-startup-bench-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        setenv("QUORIN_CONFIG_HOME", (folder / "config").c_str(), 1);
        inst = folder / "inst";
        accounts = folder / "accounts.txt";
        const Run datakit = RunProgram(QUORIN_DATAKIT_PROGRAM, {"inst", "tree", accounts.string()}, folder,
                                       folder / "datakit.txt");
        if (datakit.status != 0) Fail("datakit failed: " + client_test::ReadFile(folder / "datakit.txt"));
        std::istringstream lines(client_test::ReadFile(accounts));
        std::string kind;
        while (lines >> kind && kind != "account") lines.ignore(1 << 20, '\n');
        if (!(lines >> account >> password)) Fail("no account in " + accounts.string());
        StartPeer();
    }

    ~Installation() {
        if (peer > 0) {
            kill(peer, SIGTERM);
            platform::WaitProgram(peer);
        }
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    void StartPeer() {
        const fs::path portFile = folder / "peer.port";
        peer = platform::StartProgram(QUORIN_TESTSERVER_PROGRAM,
                                      {"--port", "0", "--port-file", portFile.string(), "--accounts",
                                       accounts.string(), "--log", (folder / "peer.log").string()},
                                      folder.string());
        if (peer < 0) Fail("the test peer did not start");
        const uint32_t start = platform::MillisecondTimer();
        while (platform::MillisecondTimer() - start < 10000) {
            const std::string text = client_test::ReadFile(portFile);
            if (!text.empty() && text.back() == '\n') {
                port = static_cast<uint16_t>(std::stoi(text));
                return;
            }
            platform::SleepFor(20, false);
        }
        Fail("the test peer wrote no port");
    }

    std::string Token() const {
        return client_test::MakeToken(kTokenKey, static_cast<uint16_t>(port - kClientPortOffset), kLoopback);
    }

    // Runs the client on the installation with `script` as its input.
    Run Client(const fs::path& script) const {
        setenv("QUORIN_INPUT_SCRIPT", script.c_str(), 1);
        Run run = RunProgram(QUORIN_CLIENT_PROGRAM, {Token()}, inst, folder / "client-stderr.txt");
        unsetenv("QUORIN_INPUT_SCRIPT");
        return run;
    }
};

// The times the peer's log gives for its last session: connected and main menu announced (milliseconds on the monotonic clock). False when one is missing.
struct SessionTimes {
    uint32_t connectedMs = 0, menuMs = 0;
};

bool LastSessionTimes(const fs::path& log, SessionTimes* times) {
    std::istringstream lines(client_test::ReadFile(log));
    std::string line;
    SessionTimes last;
    bool connected = false, menu = false;
    while (std::getline(lines, line)) {
        unsigned session = 0, ms = 0;
        if (std::sscanf(line.c_str(), "session %u at %u ms:", &session, &ms) != 2) continue;
        if (line.find(": connected") != std::string::npos) last.connectedMs = ms, connected = true, menu = false;
        if (line.find("main menu") != std::string::npos && connected && !menu) last.menuMs = ms, menu = true;
    }
    *times = last;
    return connected && menu;
}

Installation& Shared() {
    static Installation installation;
    return installation;
}

// Checks the run's exit and records its peak resident memory; the caller sets the iteration's time.
void Report(benchmark::State& state, const Run& run, const std::string& what, const fs::path& errors) {
    if (run.status != 0) {
        state.SkipWithError((what + " ended with status " + std::to_string(run.status) + ": " +
                             client_test::ReadFile(errors)).c_str());
        return;
    }
    state.counters["peak_resident_MiB"] = benchmark::Counter(run.peakMiB, benchmark::Counter::kAvgIterations);
}

void StartupToMenuFrame(benchmark::State& state) {
    Installation& installation = Shared();
    const fs::path script = installation.folder / "close-at-menu.txt";
    client_test::WriteFile(script, "0 close\n");
    double toMenu = 0, exchange = 0, toExit = 0;
    for (auto _ : state) {
        const Run run = installation.Client(script);
        Report(state, run, "the client", installation.folder / "client-stderr.txt");
        if (run.status != 0) break;
        SessionTimes times;
        if (!LastSessionTimes(installation.folder / "peer.log", &times)) {
            state.SkipWithError("the peer's log has no whole session for the run");
            break;
        }
        const double connected = double(times.connectedMs - run.startMs) / 1000.0;
        const double menu = double(times.menuMs - run.startMs) / 1000.0;
        state.SetIterationTime(connected);
        toMenu += menu, exchange += menu - connected, toExit += run.seconds;
    }
    const double runs = double(state.iterations());
    if (runs > 0) {
        state.counters["to_menu_ms"] = 1000.0 * toMenu / runs;
        state.counters["exchange_ms"] = 1000.0 * exchange / runs;
        state.counters["to_exit_ms"] = 1000.0 * toExit / runs;
    }
}
BENCHMARK(StartupToMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void SdlFirstFrameFloor(benchmark::State& state) {
    Installation& installation = Shared();
    const fs::path output = installation.folder / "floor-output.txt";
    for (auto _ : state) {
        const Run run = RunProgram(QUORIN_FLOOR_PROGRAM, {}, installation.folder, installation.folder / "floor.txt", output);
        Report(state, run, "the SDL floor program", installation.folder / "floor.txt");
        if (run.status != 0) break;
        long long presentedMs = 0;
        if (std::sscanf(client_test::ReadFile(output).c_str(), "presented %lld", &presentedMs) != 1) {
            state.SkipWithError("the SDL floor program printed no presentation time");
            break;
        }
        state.SetIterationTime(double(uint32_t(presentedMs) - run.startMs) / 1000.0);
    }
}
BENCHMARK(SdlFirstFrameFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The main menu for three seconds (music started, the login window open), then closed.
void MenuResidentMemory(benchmark::State& state) {
    Installation& installation = Shared();
    const fs::path script = installation.folder / "close-after-menu.txt";
    client_test::WriteFile(script, "3000 close\n");
    for (auto _ : state) {
        const Run run = installation.Client(script);
        Report(state, run, "the client", installation.folder / "client-stderr.txt");
        state.SetIterationTime(run.seconds);
    }
}
BENCHMARK(MenuResidentMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// One walk of the way in per run: each makes a new character, so it is not repeated.
void VillageResidentMemory(benchmark::State& state) {
    Installation& installation = Shared();
    const fs::path script = installation.folder / "way-in.txt";
    const fs::path errors = installation.folder / "demo-input-errors.txt";
    setenv("QUORIN_BENCH_SCRIPT", script.c_str(), 1);
    const Run writer = RunProgram(
        "/bin/sh",
        {"-c", "DEMO_WAY_IN_ONLY=1 exec /bin/bash \"$0\" \"$@\" >\"$QUORIN_BENCH_SCRIPT\"",
         QUORIN_SOURCE_DIR "/scripts/demo-input.sh", installation.account, installation.password, "benchwalker",
         "walker7", "500", "1000"},
        installation.folder, errors);
    if (writer.status != 0) Fail("demo-input.sh failed: " + client_test::ReadFile(errors));
    for (auto _ : state) {
        const Run run = installation.Client(script);
        Report(state, run, "the client's way in", installation.folder / "client-stderr.txt");
        state.SetIterationTime(run.seconds);
    }
}
BENCHMARK(VillageResidentMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
