// "TCP/IP Settings" answered headless: OK writes what the box shows, Cancel and closing write nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "comm_test_support.h"
#include "headless_answers.h"
#include "temp_folder.h"

namespace {

// Read in binary so line endings are compared exactly as written.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Socks2Settings, OkWritesTheAlternatePortSettingAndNothingElseDoes) {
    comm_test::CommDriver driver = comm_test::LoadDriver();
    ASSERT_NE(driver.setup, nullptr);
    struct Case {
        const char* before;  // nullptr: no file
        const char* answer;
        int32_t result;
        const char* after;  // nullptr: still no file
    };
    // OK writes the box's state: a missing key is written as 0, and any other non-zero value (7)
    // is shown checked and written as 1. Other sections are kept, and the new section follows them
    // after a blank line. Cancel and closing return 0 and leave the file as it was, or absent.
    const Case cases[] = {
        {nullptr, "OK", 1, "[Sockets]\nUseAltPort=0\n"},
        {"[Sockets]\nUseAltPort=7\n", "OK", 1, "[Sockets]\nUseAltPort=1\n"},
        {"[Other]\nKey=1\n", "OK", 1, "[Other]\nKey=1\n\n[Sockets]\nUseAltPort=0\n"},
        {"[Sockets]\nUseAltPort=7\n", "Cancel", 0, "[Sockets]\nUseAltPort=7\n"},
        {nullptr, "Cancel", 0, nullptr},
        {"[Sockets]\nUseAltPort=1\n", "[close]", 0, "[Sockets]\nUseAltPort=1\n"},
    };
    for (const Case& c : cases) {
        testing_support::TempFolder folder;
        testing_support::ScopedCurrentFolder current(folder.Path());
        testing_support::ScopedEnvironment answers("QUORIN_ANSWERS", c.answer);
        // Without this reset, later cases would keep the answers read for the first case.
        platform::ResetHeadlessAnswers();  // the script is read once; each case brings its own
        const std::filesystem::path file = folder.Path() / "quorin.ini";
        if (c.before != nullptr) std::ofstream(file, std::ios::binary) << c.before;

        // With no display, the dialog shows on stderr; capturing it proves the box with this title
        // was shown.
        testing::internal::CaptureStderr();
        EXPECT_EQ(driver.setup(), c.result) << c.answer;
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_NE(shown.find("TCP/IP Settings"), std::string::npos) << shown;

        if (c.after == nullptr) {
            EXPECT_FALSE(std::filesystem::exists(file)) << c.answer;
        } else {
            EXPECT_EQ(ReadText(file), c.after) << c.answer << " after " << (c.before ? c.before : "no file");
        }
    }
    platform::FreeLibrary(driver.library);
}

}  // namespace
