// Message boxes without a display: one line on stderr, scripted answers taken in order, the first
// button as the default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../platform/src/headless_answers.h"
#include "platform/dialog.h"

namespace {

using platform::BoxButtons;
using platform::BoxIcon;

// Each test forces headless mode, so boxes never try to open a window, and clears any answer
// script afterwards so it cannot leak into the next test.
class HeadlessMessageBox : public ::testing::Test {
protected:
    void SetUp() override { setenv("QUORIN_HEADLESS", "1", 1); }
    void TearDown() override { Script(nullptr); }

    // Answers are consumed across calls, as ConsumesAnswersInOrderThenFallsBackToDefaults shows.
    // ResetHeadlessAnswers therefore has to run after the variable changes, so the next box reads
    // the new list instead of what earlier boxes left behind.
    static void Script(const char* answers) {
        if (answers == nullptr) {
            unsetenv("QUORIN_ANSWERS");
        } else {
            setenv("QUORIN_ANSWERS", answers, 1);
        }
        platform::ResetHeadlessAnswers();
    }
};

// One scripted box: the answer list to set, the box's buttons, the result it must give, and
// whether a warning is expected.
struct BoxCase {
    const char* answers;  // nullptr: no script
    BoxButtons buttons;
    int expected;
    const char* warningNames;  // the answer a warning line must name; nullptr: no warning
};

TEST_F(HeadlessMessageBox, TakesTheScriptedAnswerOrTheFirstButton) {
    // Answers are matched without regard to case or surrounding spaces, as "  Cancel " and "NO"
    // show. With no script, the first button listed in the box's kind is the result.
    const BoxCase cases[] = {
        {nullptr, BoxButtons::Ok, platform::kResultOk, nullptr},
        {"ok", BoxButtons::Ok, platform::kResultOk, nullptr},
        {nullptr, BoxButtons::OkCancel, platform::kResultOk, nullptr},
        {"  Cancel ", BoxButtons::OkCancel, platform::kResultCancel, nullptr},
        {nullptr, BoxButtons::YesNo, platform::kResultYes, nullptr},
        {"NO", BoxButtons::YesNo, platform::kResultNo, nullptr},
        {nullptr, BoxButtons::YesNoCancel, platform::kResultYes, nullptr},
        {"no", BoxButtons::YesNoCancel, platform::kResultNo, nullptr},
        {"cancel", BoxButtons::YesNoCancel, platform::kResultCancel, nullptr},
        {nullptr, BoxButtons::RetryCancel, platform::kResultRetry, nullptr},
        {"Cancel", BoxButtons::RetryCancel, platform::kResultCancel, nullptr},
        {nullptr, BoxButtons::AbortRetryIgnore, platform::kResultAbort, nullptr},
        {"retry", BoxButtons::AbortRetryIgnore, platform::kResultRetry, nullptr},
        {"Ignore", BoxButtons::AbortRetryIgnore, platform::kResultIgnore, nullptr},
        // Button ids work as answers too.
        {"7", BoxButtons::YesNo, platform::kResultNo, nullptr},
        {"4", BoxButtons::RetryCancel, platform::kResultRetry, nullptr},
        // An empty entry takes the default without complaint.
        {",No", BoxButtons::YesNo, platform::kResultYes, nullptr},
        // Answers this box cannot take: the default, and a warning naming the answer.
        {"Maybe", BoxButtons::YesNo, platform::kResultYes, "Maybe"},
        {"Yes", BoxButtons::OkCancel, platform::kResultOk, "Yes"},
        {"1", BoxButtons::YesNo, platform::kResultYes, "1"},
    };
    // Script is called on every pass, so each case starts from a fresh answer list.
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(std::string("answers: ") + (c.answers != nullptr ? c.answers : "(none)"));
        Script(c.answers);
        testing::internal::CaptureStderr();
        const int result = platform::ShowMessageBox("Question", "Go on?", c.buttons, BoxIcon::Question);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.expected);
        if (c.warningNames == nullptr) {
            // When there is no warning, the box's single line is the whole of stderr.
            EXPECT_EQ(log, "Question: Go on?\n");
        } else {
            // rfind with start 0 is a starts-with test: the box line is written first and the
            // warning follows it.
            EXPECT_EQ(log.rfind("Question: Go on?\n", 0), 0u) << log;
            EXPECT_NE(log.find(std::string("\"") + c.warningNames + "\""), std::string::npos) << log;
            EXPECT_NE(log.find("matches no button"), std::string::npos) << log;
        }
    }
}

TEST_F(HeadlessMessageBox, ConsumesAnswersInOrderThenFallsBackToDefaults) {
    // Spaces around each comma-separated entry are trimmed, so " Retry " still matches Retry.
    Script("No, Retry ,OK");
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::ShowMessageBox("a", "1", BoxButtons::YesNo), platform::kResultNo);
    EXPECT_EQ(platform::ShowMessageBox("b", "2", BoxButtons::RetryCancel), platform::kResultRetry);
    EXPECT_EQ(platform::ShowMessageBox("c", "3", BoxButtons::OkCancel), platform::kResultOk);
    // Used up: every further box takes its first button, silently.
    EXPECT_EQ(platform::ShowMessageBox("d", "4", BoxButtons::YesNoCancel), platform::kResultYes);
    EXPECT_EQ(platform::ShowMessageBox("e", "5", BoxButtons::AbortRetryIgnore), platform::kResultAbort);
    // Once the list is spent, boxes log only their own line and add no warning.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "a: 1\nb: 2\nc: 3\nd: 4\ne: 5\n");
}

TEST_F(HeadlessMessageBox, WritesEachBoxOnOneLine) {
    Script(nullptr);
    testing::internal::CaptureStderr();
    // A line break in the title or text is written as a literal backslash-n, and \r\n collapses
    // into one. Each box therefore stays on exactly one stderr line.
    platform::ShowMessageBox("Error", "Failed to synchronize (on stage 1).\nServer did not acknowledge.\r\nBye");
    // Empty text still gives the separator: "Two\nlines: ".
    platform::ShowMessageBox("Two\nlines", "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Failed to synchronize (on stage 1).\\nServer did not acknowledge.\\nBye\n"
              "Two\\nlines: \n");
}

// With headless mode switched off but no display Qt could open, boxes are answered from the script
// instead of ending the program, and that is said once.
TEST_F(HeadlessMessageBox, FallsBackWhenNoDisplayCanBeReached) {
    // Headless mode is switched off, so reaching the script depends on the fallback alone.
    setenv("QUORIN_HEADLESS", "0", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // With none of these set, Qt has no display to open.
    unsetenv("QT_QPA_PLATFORM");
    Script("No,Cancel");
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::ShowMessageBox("Quorin", "first", BoxButtons::YesNo), platform::kResultNo);
    EXPECT_EQ(platform::ShowMessageBox("Quorin", "second", BoxButtons::OkCancel), platform::kResultCancel);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Quorin: first\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Quorin: second\n"), std::string::npos) << log;
    const size_t note = log.find("headless mode");
    ASSERT_NE(note, std::string::npos) << log;
    // A second search that starts past the first hit must find nothing, so two boxes produce the
    // note only once.
    EXPECT_EQ(log.find("headless mode", note + 1), std::string::npos) << "said more than once: " << log;
}

}  // namespace
