// Starting programs and opening addresses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/process.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

class Programs : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time from sharing,
        // and deleting, one folder.
        folder = fs::temp_directory_path() / ("quorin_process_" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A shell script that records its arguments and its working folder in `out`, and exits with `status`.
    fs::path Script(const std::string& name, int status) {
        const fs::path path = folder / name;
        std::ofstream(path) << "#!/bin/sh\necho \"$*\" > \"" << (folder / "out").string() << "\"\npwd >> \""
                            << (folder / "out").string() << "\"\nexit " << status << "\n";
        // owner_all grants the owner read, write and execute, which lets the script run through
        // its #! line.
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    // Joins the file back line by line. It returns an empty string while out does not exist yet,
    // which the polling loop below relies on.
    std::string Output() const {
        std::ifstream in(folder / "out");
        std::string line, all;
        while (std::getline(in, line)) all += line + "\n";
        return all;
    }

    fs::path folder;
};

TEST_F(Programs, ExitStatusOfAProgramFoundOnThePath) {
    const int child = StartProgram("sh", {"-c", "exit 7"});
    ASSERT_GT(child, 0);
    EXPECT_EQ(WaitProgram(child), 7);
}

TEST_F(Programs, WindowsNameFindsTheProgramWithoutItsExtensionAndAnyCase) {
    Script("game", 3);
    // The script file is named game, with no extension and in lower case, yet GAME.EXE finds it.
    // The third argument sets the child's working folder; pwd prints it in canonical form, hence
    // the fs::canonical call.
    const int child = StartProgram((folder / "GAME.EXE").string(), {"-token", "a b"}, folder.string());
    ASSERT_GT(child, 0);
    EXPECT_EQ(WaitProgram(child), 3);
    EXPECT_EQ(Output(), "-token a b\n" + fs::canonical(folder).string() + "\n");
}

TEST_F(Programs, BareNameIsLookedForInTheCurrentFolder) {
    Script("Setup", 0);
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    // The file is Setup, in a different case and without .exe. The working folder is restored
    // before any assertion can end the test.
    const int child = StartProgram("setup.exe", {});
    fs::current_path(previous);
    ASSERT_GT(child, 0);
    EXPECT_EQ(WaitProgram(child), 0);
}

TEST_F(Programs, FailuresAreReported) {
    // Every way of failing to start yields -1: a missing file, an empty name, a name not on the
    // search path, or a working folder that does not exist.
    EXPECT_EQ(StartProgram((folder / "missing.exe").string(), {}), -1);
    EXPECT_EQ(StartProgram("", {}), -1);
    EXPECT_EQ(StartProgram("quorin-no-such-program", {}), -1);
    Script("tool", 0);
    EXPECT_EQ(StartProgram((folder / "tool").string(), {}, (folder / "no-folder").string()), -1);
    EXPECT_EQ(WaitProgram(-1), -1);
}

TEST_F(Programs, SignalEndIsReportedLikeAShellDoes) {
    const int child = StartProgram("sh", {"-c", "kill -9 $$"});
    ASSERT_GT(child, 0);
    // A child killed by signal 9 reports 128 + 9 = 137, the way a shell reports it.
    EXPECT_EQ(WaitProgram(child), 128 + 9);
}

TEST_F(Programs, HeadlessOpenOnlyWritesTheLine) {
    ::testing::internal::CaptureStderr();
    // Under the test environment's default settings, the address is only echoed to standard error,
    // prefixed by "open: ", and the call still reports success.
    EXPECT_TRUE(OpenAddress("https://example.invalid/page"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "open: https://example.invalid/page\n");
}

TEST_F(Programs, OpenUsesTheConfiguredHandler) {
    const fs::path handler = Script("opener", 0);
    setenv("QUORIN_HEADLESS", "0", 1);
    setenv("QUORIN_OPEN_COMMAND", handler.c_str(), 1);
    ASSERT_TRUE(OpenAddress("file:///tmp/x y.txt"));
    // The handler runs on its own; wait for what it writes (the limit only guards against a hang).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The handler runs detached, so the file is polled until the address has arrived. The first
    // line must equal the whole address, blank included, which shows it reached the handler as a
    // single argument.
    while (Output().find('\n') == std::string::npos || Output().find("x y.txt\n") == std::string::npos) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(Output().substr(0, Output().find('\n')), "file:///tmp/x y.txt");
}

}  // namespace
