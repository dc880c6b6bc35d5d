// The real `game` program, headless, against busybox httpd serving the tree datakit writes for the
// demo: an empty folder becomes the demo installation, a second run fetches only the version file,
// a file changed on the server is fetched again, and --play starts the program the description names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "loopback_servers.h"
#include "patch_fixture.h"
#include "temp_folder.h"
#include "updater/crc.h"

namespace {

namespace fs = std::filesystem;

// Runs the built game program headless as a child process against loopback HTTP servers, then
// checks the installed files on disk and what the program prints. ProgramRun holds the exit code
// (-1 when the program did not exit normally) and the captured standard output. GameProgramTest
// gives each test a temporary home, with QUORIN_CONFIG_HOME and XDG_DATA_HOME pointed inside it
// and a target folder to install into. The tests cover a tree datakit writes from the demo,
// starting the described program with --play, exit statuses, retries, and a soak that kills the
// program mid-patch and checks that every file is whole.
struct ProgramRun {
    int status = -1;
    std::string output;
};

// Wraps the text in single quotes so the shell passes it unchanged. Each embedded quote becomes
// '\'' (close, escaped quote, reopen), so it's turns into 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The folder holding the built game and datakit programs, read from QUORIN_GAME_DIR.
fs::path GameDirectory() { return fs::path(std::getenv("QUORIN_GAME_DIR")); }

// Standard error goes to /dev/null, so output holds only standard output. The status stays -1 if
// popen fails or the program was ended by a signal.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::string command = Quote(program);
    for (const std::string& argument : arguments) command += " " + Quote(argument);
    command += " 2>/dev/null";
    ProgramRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    const int status = pclose(pipe);
    // A normal exit gives its exit code; a death by signal gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Overlapping matches count, because the search resumes one past each hit: "aa" occurs twice in
// "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

class GameProgramTest : public ::testing::Test {
protected:
    // home_ is declared before config_ and data_, so it is constructed first and its path can feed
    // the two environment overrides. Declaration order, not the initializer list, decides this.
    GameProgramTest()
        : config_("QUORIN_CONFIG_HOME", (home_.Path() / "config").string()),
          data_("XDG_DATA_HOME", (home_.Path() / "data").string()) {
        game_ = (GameDirectory() / "game").string();
        fs::create_directories(home_.Path() / "target");
    }

    // Every run is headless against base and installs into home/target; the extra options go after
    // these fixed ones.
    ProgramRun Game(const std::string& base, std::vector<std::string> more = {}) {
        std::vector<std::string> arguments = {"--headless", "--patch-server", base, "--directory",
                                              (home_.Path() / "target").string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunProgram(game_, arguments);
    }

    testing_support::TempFolder home_;
    testing_support::ScopedEnvironment config_;
    testing_support::ScopedEnvironment data_;
    std::string game_;
};

TEST_F(GameProgramTest, DemoTreeBringsAnEmptyFolderUpToDate) {
    const fs::path demo = home_.Path() / "demo";
    const fs::path tree = home_.Path() / "tree";
    // datakit reads the demo folder and writes the tree to serve into tree.
    const ProgramRun datakit = RunProgram((GameDirectory() / "datakit").string(), {demo.string(), tree.string()});
    ASSERT_EQ(datakit.status, 0) << datakit.output;
    updater_test::BusyboxHttpServer server(tree.string());
    ASSERT_TRUE(server.Ready());
    const fs::path target = home_.Path() / "target";

    const ProgramRun first = Game(server.BaseAddress());
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("All files up to date! Please click 'Play'."), std::string::npos) << first.output;
    // Every regular demo file must be byte-equal in target, and "Retrieving " must appear once per
    // file, so none is fetched twice or skipped.
    size_t listed = 0;
    for (const auto& entry : fs::recursive_directory_iterator(demo)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), demo);
        EXPECT_EQ(updater_test::ReadFile(target / relative), updater_test::ReadFile(entry.path())) << relative;
        ++listed;
    }
    EXPECT_GT(listed, 0u);
    EXPECT_EQ(Count(first.output, "Retrieving "), listed) << first.output;

    // Current: the description is not fetched again (its file is the same one, not a replacement).
    const auto descriptionInode = [&] {
        struct stat info{};
        stat((target / "patch.cfg").c_str(), &info);
        return info.st_ino;
    };
    // If the inode is unchanged, patch.cfg was neither rewritten nor replaced by the second run.
    const auto before = descriptionInode();
    const ProgramRun second = Game(server.BaseAddress());
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(Count(second.output, "Retrieving "), 0u) << second.output;
    EXPECT_EQ(descriptionInode(), before);

    // One file changed on the server: the tree is written again from the demo with that change.
    updater_test::WriteFile(demo / "license.txt", "A CHANGED LICENCE\r\n");
    // The tree is rebuilt from the demo with backslashed local paths. Only license.txt differs, so
    // the third run must fetch just that one file.
    std::vector<updater_test::TreeFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(demo)) {
        if (!entry.is_regular_file()) continue;
        std::string relative = fs::relative(entry.path(), demo).generic_string();
        std::string local = relative;
        std::replace(local.begin(), local.end(), '/', '\\');
        files.push_back({local, updater_test::ReadFile(entry.path()), 1});
    }
    updater_test::WriteFolder(tree, updater_test::MakeTree(files).files);
    const ProgramRun third = Game(server.BaseAddress());
    EXPECT_EQ(third.status, 0) << third.output;
    EXPECT_EQ(Count(third.output, "Retrieving "), 1u) << third.output;
    EXPECT_NE(third.output.find("Retrieving license.txt..."), std::string::npos) << third.output;
    EXPECT_EQ(updater_test::ReadFile(target / "license.txt"), "A CHANGED LICENCE\r\n");
}

TEST_F(GameProgramTest, PlayStartsTheDescribedProgramWithItsArguments) {
    const fs::path tree = home_.Path() / "tree";
    // The script writes each argument followed by | to a temporary file and then renames it, so
    // played.txt appears only when complete and the poll below never reads half a file.
    const std::string launcher = "#!/bin/sh\nprintf '%s|' \"$@\" > played.tmp && mv played.tmp played.txt\n";
    // A one-file tree whose description names the launcher as the program, plus two
    // blank-separated arguments.
    updater_test::WriteFolder(tree, updater_test::MakeTree({{"bin\\launcher.sh", launcher, 0, "launcher.sh"}},
                                                           [](updater::DescriptionWriter& writer) {
                                                               writer.AddText(updater::kTagProgram, "bin/launcher.sh");
                                                               writer.AddText(updater::kTagArguments, "#qcGLBOAAAA token");
                                                           })
                                        .files);
    updater_test::BusyboxHttpServer server(tree.string());
    ASSERT_TRUE(server.Ready());
    const ProgramRun run = Game(server.BaseAddress(), {"--play"});
    EXPECT_EQ(run.status, 0) << run.output;
    const fs::path played = home_.Path() / "target/played.txt";
    // played.txt may appear after game exits, so the test polls every 10 ms for up to 20 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(played) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(updater_test::ReadFile(played), "#qcGLBOAAAA|token|");
}

TEST_F(GameProgramTest, ExitStatusTellsErrorsAndUsage) {
    updater_test::ScriptedHttpServer server;  // serves nothing: version.dat is not found
    const ProgramRun failed = Game(server.BaseAddress());
    // Patch errors exit with 1; usage errors below exit with 2.
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.output.find("'patch.dat' was not found."), std::string::npos) << failed.output;
    EXPECT_NE(failed.output.find("Errors occured during patching."), std::string::npos) << failed.output;

    // Without an address on the command line, quorin.ini names the server.
    updater_test::Tree tree = updater_test::MakeTree({{"a.txt", "a", 0}});
    server.ServeAll(tree.files);
    // With no --patch-server option, the server address comes from this CRLF ini file in the
    // target folder.
    updater_test::WriteFile(home_.Path() / "target/quorin.ini", "[Updater]\r\nPatchServer=" + server.BaseAddress() + "\r\n");
    const ProgramRun configured = RunProgram(game_, {"--headless", "--directory", (home_.Path() / "target").string()});
    EXPECT_EQ(configured.status, 0) << configured.output;
    EXPECT_EQ(updater_test::ReadFile(home_.Path() / "target/a.txt"), "a");

    // An option missing its value and an unknown option are both usage errors.
    EXPECT_EQ(RunProgram(game_, {"--retries"}).status, 2);
    EXPECT_EQ(RunProgram(game_, {"--bogus"}).status, 2);
}

TEST_F(GameProgramTest, HeadlessRetriesAsOftenAsAsked) {
    updater_test::ScriptedHttpServer server;
    updater_test::Tree tree = updater_test::MakeTree({{"r.txt", "r", 0}});
    server.ServeAll(tree.files);
    // r.txt answers 500 twice and then 200. With --retries 2 the program must agree to retry
    // exactly twice and still succeed.
    server.ServeSequence("r.txt", {{500, "busy"}, {500, "busy"}, {200, "r"}});
    const ProgramRun run = Game(server.BaseAddress(), {"--retries", "2"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Count(run.output, "Would you like to try again? Yes"), 2u) << run.output;
}

// The program killed (SIGKILL) at random moments of a patch: every installed file is then the old
// one or the new one, never a mix, and a run after it completes the patch. QUORIN_KILL_ROUNDS sets
// the number of rounds (the test command's default is short; the soak script runs many) and
// QUORIN_KILL_SEED the seed of the kill moments (the soak script passes its own).
TEST_F(GameProgramTest, KilledAtAnyMomentLeavesOldOrNewFilesAndARerunCompletes) {
    // The round count comes from the environment, but is at least 1, so unparsable text (which
    // atoi turns into 0) still runs one round.
    int rounds = 12;
    if (const char* text = std::getenv("QUORIN_KILL_ROUNDS")) rounds = std::max(1, std::atoi(text));
    unsigned seed = 31;
    if (const char* text = std::getenv("QUORIN_KILL_SEED")) seed = static_cast<unsigned>(std::strtoul(text, nullptr, 10));
    // rand_r advances seed, so the starting value is kept for the report.
    const unsigned firstSeed = seed;
    // Files large enough that a patch takes a while, each one differing in every block.
    auto content = [](char fill, size_t size, int version) {
        std::string bytes(size, fill);
        for (size_t i = 0; i < size; i += 997) bytes[i] = static_cast<char>('0' + version);
        return bytes;
    };
    auto tree = [&](int version) {
        return std::vector<updater_test::TreeFile>{
            {"Data\\Maps\\NM1.MAP", content('m', 1000000, version), 1},
            {"objects.dat", content('o', 500000, version), 0},
            {"readme.txt", content('r', 100000, version), 1},
        };
    };
    // The old and new lists have the same paths in the same order, so index i pairs them below.
    const std::vector<updater_test::TreeFile> oldFiles = tree(1), newFiles = tree(2);
    updater_test::ScriptedHttpServer server;
    const fs::path target = home_.Path() / "target";
    auto patch = [&]() {
        return RunProgram(game_, {"--headless", "--patch-server", server.BaseAddress(), "--directory", target.string()});
    };
    // How long a whole patch takes here: the kills fall within it.
    server.ServeAll(updater_test::MakeTree(oldFiles).files);
    // The first patch installs the old files; the timed second patch measures a whole old-to-new
    // update, floored at 1 ms.
    ASSERT_EQ(patch().status, 0);
    server.ServeAll(updater_test::MakeTree(newFiles).files);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(patch().status, 0);
    const auto wholeMs = std::max<long>(
        1, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    int cutShort = 0;
    for (int round = 0; round < rounds; ++round) {
        // Back to the old installation, then the new patch killed part of the way.
        server.ServeAll(updater_test::MakeTree(oldFiles).files);
        ASSERT_EQ(patch().status, 0);
        server.ServeAll(updater_test::MakeTree(newFiles).files);
        // Falls between 0 and wholeMs inclusive. With wholeMs = 400, the kill lands 0 to 400 ms
        // after the start.
        const long killAfterMs = static_cast<long>(rand_r(&seed) % static_cast<unsigned>(wholeMs + 1));
        // fork and exec are used instead of RunProgram so the test holds the pid to kill. The
        // child's stdout and stderr go to /dev/null.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            execl(game_.c_str(), game_.c_str(), "--headless", "--patch-server", server.BaseAddress().c_str(),
                  "--directory", target.c_str(), static_cast<char*>(nullptr));
            // Reached only if exec fails. _exit leaves without running the test process's exit
            // handlers in the child.
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Counted only when SIGKILL ended the child; one that had already finished exited normally
        // and is not counted.
        if (WIFSIGNALED(status)) ++cutShort;
        // After the kill, each file must equal its whole old or whole new content.
        for (size_t i = 0; i < newFiles.size(); ++i) {
            std::string path = newFiles[i].localPath;
            std::replace(path.begin(), path.end(), '\\', '/');
            const std::string bytes = updater_test::ReadFile(target / path);
            EXPECT_TRUE(bytes == oldFiles[i].content || bytes == newFiles[i].content)
                << path << " is neither old nor new (" << bytes.size() << " bytes) after a kill at " << killAfterMs << " ms";
        }
        // The next run finishes the patch.
        const ProgramRun rerun = patch();
        EXPECT_EQ(rerun.status, 0) << rerun.output;
        // Every file must hold its new content once the rerun has finished.
        for (size_t i = 0; i < newFiles.size(); ++i) {
            std::string path = newFiles[i].localPath;
            std::replace(path.begin(), path.end(), '\\', '/');
            EXPECT_EQ(updater_test::ReadFile(target / path), newFiles[i].content) << path << " after the rerun";
        }
        // Stops after the first round with a failure instead of repeating it.
        if (HasFailure()) break;
    }
    // Most kills land inside the patch (a few find it done already).
    EXPECT_GT(cutShort, 0);
    // Prints the seed so a failing run can be repeated by setting QUORIN_KILL_SEED.
    std::printf("updater kills: %d rounds, seed %u, a whole patch %ld ms, %d killed inside the patch\n", rounds, firstSeed,
                wholeMs, cutShort);
}

}  // namespace
