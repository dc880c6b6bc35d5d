/*
 * Tests the diagnostics log behind System::Notify, the exported function table, Timer and the
 * recursive CritSec. Each Notify test points QUORIN_CONFIG_HOME at a temporary folder, so the log
 * path is derived from there. Each also captures standard error, where every message is echoed.
 * The log checks cover one time-stamped line per call, rotation to a ".old" file past the size
 * limit, and an unwritable location that still lets the echo through.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "corvane/critsec.h"
#include "corvane/system.h"
#include "corvane/text.h"
#include "corvane/timer.h"
#include "platform/clock.h"
#include "platform/exports.h"
#include "temp_folder.h"

// The library's table, as a binder finds it.
extern "C" const QuorinExport* QuorinExports(void);

namespace {

// Lines come back without their newline; a missing file gives an empty list.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

TEST(NotifyTest, AppendsOneTimeStampedLinePerCall) {
    testing_support::TempFolder home;
    // The config folder does not exist yet in the fresh temporary folder, yet the log is later
    // read from inside it.
    testing_support::ScopedEnvironment configHome("QUORIN_CONFIG_HOME", (home.Path() / "config").string());

    testing::internal::CaptureStderr();
    corvane::System::Notify("Calling desktop destructor.\n");
    corvane::System::Notify(corvane::String("two\nparts\r\n"));
    corvane::System::Notify(static_cast<const char*>(nullptr));
    std::string errors = testing::internal::GetCapturedStderr();

    // Breaks inside the text turn into spaces, a trailing "\r\n" becomes "\n", and a null pointer
    // prints as an empty line.
    EXPECT_EQ(errors, "Calling desktop destructor.\ntwo parts\n\n");
    std::string logPath = corvane::System::DiagnosticsLogPath();
    EXPECT_EQ(logPath, (home.Path() / "config" / "diagnostics.log").string());
    std::vector<std::string> lines = ReadLines(logPath);
    ASSERT_EQ(lines.size(), 3u);
    // A date and a time to the millisecond, one space, then the message without its line break.
    const std::regex stamped(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} (.*))");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[0], match, stamped)) << lines[0];
    EXPECT_EQ(match[1], "Calling desktop destructor.");
    ASSERT_TRUE(std::regex_match(lines[1], match, stamped)) << lines[1];
    EXPECT_EQ(match[1], "two parts");
    ASSERT_TRUE(std::regex_match(lines[2], match, stamped)) << lines[2];
    // The null message still gets its own stamped line, empty after the stamp.
    EXPECT_EQ(match[1], "");

    // The log grows; earlier lines stay.
    testing::internal::CaptureStderr();
    corvane::System::Notify("Finished. Sleeping 30 msec.\n");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadLines(logPath).size(), 4u);
}

TEST(NotifyTest, AFullLogStepsAsideAndANewOneStarts) {
    testing_support::TempFolder home;
    testing_support::ScopedEnvironment configHome("QUORIN_CONFIG_HOME", (home.Path() / "config").string());
    const std::string logPath = corvane::System::DiagnosticsLogPath();
    const std::string line(4000, 'n');
    testing::internal::CaptureStderr();
    corvane::System::Notify("first\n");
    // Enough lines to pass the limit twice: the log never holds much more than the limit, and the
    // older half is kept whole beside it.
    const long lines = 2 * corvane::System::kDiagnosticsLogLimit / static_cast<long>(line.size()) + 10;
    for (long i = 0; i < lines; ++i) corvane::System::Notify(line.c_str());
    corvane::System::Notify("last\n");
    testing::internal::GetCapturedStderr();
    // Opens at the end to read the size in bytes; gives -1 when the file cannot be opened.
    const auto size = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        return file ? static_cast<long>(file.tellg()) : -1L;
    };
    const long limit = corvane::System::kDiagnosticsLogLimit;
    EXPECT_GT(size(logPath), 0);
    // The current log may exceed the limit by about one line (4000 bytes plus its stamp) before it
    // rotates.
    EXPECT_LE(size(logPath), limit + 4100);
    // The rotated file stepped aside once full, so it is over the limit by less than one line.
    EXPECT_GT(size(logPath + ".old"), limit);
    EXPECT_LE(size(logPath + ".old"), limit + 4100);
    const std::vector<std::string> current = ReadLines(logPath);
    ASSERT_FALSE(current.empty());
    // The leading space is the one after the stamp, so only a message starting with "last"
    // matches.
    EXPECT_NE(current.back().find(" last"), std::string::npos);
    // The first line went with the first full log, which the second one replaced.
    for (const std::string& kept : ReadLines(logPath + ".old")) EXPECT_EQ(kept.find(" first"), std::string::npos);
}

TEST(NotifyTest, AnUnwritableLogDoesNotStopTheCaller) {
    testing_support::TempFolder home;
    // A file where the folder should be: the log cannot be created below it.
    std::ofstream(home.Path() / "blocked") << "x";
    testing_support::ScopedEnvironment configHome("QUORIN_CONFIG_HOME", (home.Path() / "blocked").string());
    testing::internal::CaptureStderr();
    corvane::System::Notify("still said\n");
    // Notify neither fails nor drops the echo when the log cannot be written.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "still said\n");
}

TEST(CorvaneExportsTest, ListsNotifyUnderItsQualifiedName) {
    const QuorinExport* table = QuorinExports();
    ASSERT_NE(table, nullptr);
    bool found = false;
    // The table ends at the first row with a null name.
    for (const QuorinExport* row = table; row->name != nullptr; ++row) {
        if (std::string(row->name) == "System::Notify") {
            found = true;
            using NotifyText = void (*)(const char*);
            // Notify is overloaded, so the static_cast selects the const char* version whose
            // address the row must hold.
            EXPECT_EQ(reinterpret_cast<NotifyText>(row->address), static_cast<NotifyText>(&corvane::System::Notify));
        }
    }
    EXPECT_TRUE(found);
}

TEST(TimerTest, CountsSecondsFromItsStart) {
    corvane::Timer timer;
    // A new timer reads exactly zero before its first Update.
    EXPECT_EQ(timer.Seconds(), 0.0);
    // Waits on the counter itself, so the test holds on a loaded machine too.
    uint64_t frequency = platform::CounterFrequency();
    uint64_t start = platform::CounterNow();
    // frequency / 50 ticks is a fiftieth of a second, the 0.02 s checked below.
    while (platform::CounterNow() - start < frequency / 50) {
        platform::SleepFor(1, false);
    }
    timer.Update();
    double first = timer.Seconds();
    EXPECT_GE(first, 0.02);
    EXPECT_EQ(static_cast<double>(timer), first);  // reading does not advance it
    timer.Update();
    EXPECT_GE(timer.Seconds(), first);
    timer.Reset();
    // After Reset the reading is zero until Update measures again.
    EXPECT_EQ(timer.Seconds(), 0.0);
    timer.Update();
    EXPECT_LT(timer.Seconds(), first + 3600.0);
}

TEST(CritSecTest, LockExcludesOtherThreadsAndIsRecursive) {
    corvane::CritSec section;
    {
        corvane::Lock outer(section);
        corvane::Lock inner(section);  // the holder may enter again
    }
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                corvane::Lock hold(section);
                // The read and the write are separate steps. Without exclusion, two threads could
                // write the same value and the total would fall short of 4 × 20000 = 80000.
                long seen = counter;
                counter = seen + 1;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(counter, 80000);
    // Every Lock released its hold, so TryEnter succeeds; it must be paired with Leave.
    EXPECT_TRUE(section.TryEnter());
    section.Leave();
}

}  // namespace
