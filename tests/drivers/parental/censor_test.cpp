// Q_censor: identification, and its dialog answered headless: OK writes the six [Parents] switches
// as the boxes showed them, Cancel (or closing) leaves the file byte for byte, and a read-only file
// is refused with an error rather than reported as saved.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "drivers/driver_common.h"
#include "drivers/export_binding.h"
#include "headless_answers.h"
#include "platform/library.h"
#include "temp_folder.h"

namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Censor : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library = platform::LoadLibrary(std::string(std::getenv("QUORIN_GAME_DIR")) + "/q_censor.dll");
        ASSERT_NE(library, nullptr) << platform::LibraryError();
    }
    static void TearDownTestSuite() { platform::FreeLibrary(library); }
    static platform::Library* library;
};
platform::Library* Censor::library = nullptr;

TEST_F(Censor, IdentifiesItselfAsTheParentalControlsDriver) {
    auto type = drivers::BindExport(library, drivers::kInfxGetDriverType);
    auto name = drivers::BindExport(library, drivers::kInfxGetDriverName);
    ASSERT_NE(type, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(type(), drivers::kKindParentalControls);
    EXPECT_STREQ(name(), "Parental Controls");
}

TEST_F(Censor, OkWritesTheSwitchesAndCancelLeavesTheFileAsItWas) {
    auto setup = drivers::BindExport(library, drivers::kRunSetupProgram);
    ASSERT_NE(setup, nullptr);
    const std::string allOff = "SwearFilter=0\nNoGore=0\nNoMagic=0\nNoAttack=0\nNoMonsters=0\nNoPlayers=0\n";
    struct Case {
        const char* before;  // nullptr: no file
        bool readOnly;
        const char* answer;
        int32_t result;
        std::string after;   // empty: the file stays as it was (or absent)
    };
    const Case cases[] = {
        {nullptr, false, "OK", 1, "[Parents]\n" + allOff},
        {"[Other]\nKey=1\n", false, "OK", 1, "[Other]\nKey=1\n\n[Parents]\n" + allOff},
        // Any non-zero value ticks its box, and OK writes it back as 1; a value that is no number
        // reads as 0.
        {"[Parents]\nNoGore=2\nNoPlayers=1\nNoMagic=lots\n", false, "OK", 1,
         "[Parents]\nNoGore=1\nNoPlayers=1\nNoMagic=0\nSwearFilter=0\nNoAttack=0\nNoMonsters=0\n"},
        {nullptr, false, "Cancel", 0, ""},
        {"[Other]\nKey=1\n", false, "Cancel", 0, ""},
        {"[Parents]\r\nNoGore=2\r\n", false, "Cancel", 0, ""},
        {"[Parents]\nNoGore=1\n", false, "[close]", 0, ""},
        // A read-only file keeps its contents; the parent is told.
        {"[Parents]\nNoGore=1\n", true, "OK", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " on " + (c.before != nullptr ? c.before : "no file"));
        testing_support::TempFolder folder;
        testing_support::ScopedCurrentFolder current(folder.Path());
        testing_support::ScopedEnvironment answers("QUORIN_ANSWERS", c.answer);
        platform::ResetHeadlessAnswers();
        const std::filesystem::path file = folder.Path() / "quorin.ini";
        if (c.before != nullptr) std::ofstream(file, std::ios::binary) << c.before;
        if (c.readOnly) ::chmod(file.c_str(), 0444);

        testing::internal::CaptureStderr();
        EXPECT_EQ(setup(), c.result);
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_NE(shown.find("Parental Control Settings"), std::string::npos) << shown;
        if (c.readOnly) EXPECT_NE(shown.find("could not be saved"), std::string::npos) << shown;

        if (c.after.empty() && c.before == nullptr) {
            EXPECT_FALSE(std::filesystem::exists(file));
        } else {
            EXPECT_EQ(ReadText(file), c.after.empty() ? std::string(c.before) : c.after);
        }
        if (c.readOnly) ::chmod(file.c_str(), 0644);
    }
}

}  // namespace
