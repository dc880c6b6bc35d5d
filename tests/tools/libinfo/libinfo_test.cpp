// libinfo: every driver of the game folder with its kind number, kind name and display name; and
// --setup, which runs one driver's settings dialog in the current folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "temp_folder.h"

namespace {

struct Outcome {
    int status = -1;
    std::string output;
};

// Runs libinfo with the arguments (already quoted for the shell) in `folder`. Listing loads every
// library of the folder, and the leak checker's verdict on what the audio libraries keep at exit
// would be the exit status; it is not what these tests are about.
Outcome RunLibinfo(const std::string& arguments, const std::filesystem::path& folder) {
    const std::string command = "cd '" + folder.string() + "' && ASAN_OPTIONS=detect_leaks=0 '" +
                                QUORIN_LIBINFO_PROGRAM + "' " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return outcome;
    char buffer[4096];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, count);
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Libinfo, ListsEachDriverWithItsKindNumberAndName) {
    testing_support::TempFolder folder;
    const Outcome listed = RunLibinfo("'" + std::string(std::getenv("QUORIN_GAME_DIR")) + "'", folder.Path());
    EXPECT_EQ(listed.status, 0) << listed.output;
    for (const char* line : {"Q_dplay8.so: kind 0 (communications), \"DirectPlay 8\"\n",
                             "Q_socks2.so: kind 0 (communications), \"TCP/IP\"\n",
                             "Q_censor.so: kind 4 (parental controls), \"Parental Controls\"\n"})
        EXPECT_NE(listed.output.find(line), std::string::npos) << line << " in\n" << listed.output;
    EXPECT_EQ(listed.output.find("missing required entry"), std::string::npos) << listed.output;
}

TEST(Libinfo, SetupRunsTheDriversDialogInTheCurrentFolder) {
    const struct {
        const char* answer;
        int status;
        const char* after;
    } cases[] = {
        {"OK", 0, "[Parents]\nNoGore=1\nSwearFilter=0\nNoMagic=0\nNoAttack=0\nNoMonsters=0\nNoPlayers=0\n"},
        {"Cancel", 1, "[Parents]\nNoGore=3\n"},
    };
    for (const auto& c : cases) {
        testing_support::TempFolder folder;
        std::ofstream(folder.Path() / "quorin.ini", std::ios::binary) << "[Parents]\nNoGore=3\n";
        // Headless (as every test runs), the dialog takes the answer the environment gives.
        testing_support::ScopedEnvironment answers("QUORIN_ANSWERS", c.answer);
        const Outcome outcome = RunLibinfo("--setup q_censor.dll", folder.Path());
        EXPECT_EQ(outcome.status, c.status) << c.answer << ": " << outcome.output;
        EXPECT_EQ(ReadText(folder.Path() / "quorin.ini"), c.after) << c.answer;
    }

    testing_support::TempFolder folder;
    const Outcome missing = RunLibinfo("--setup no_such_driver.dll", folder.Path());
    EXPECT_EQ(missing.status, 2) << missing.output;
    const Outcome noDialog = RunLibinfo("--setup Corvane.so", folder.Path());
    EXPECT_EQ(noDialog.status, 2) << noDialog.output;
}

}  // namespace
