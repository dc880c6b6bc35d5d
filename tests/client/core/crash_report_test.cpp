// Crash reports: real faults in the client's start-up (a data loader that faults, in a child
// process) and reports written from a machine state the test chooses.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "client_run.h"
#include "core/crash_report.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using client_test::ReadFile;
using client_test::WriteFile;
using testing_support::ScopedEnvironment;
using testing_support::TempFolder;

// The five banner lines that open every report, each ending in CR LF. The tests look for them in
// order, and count the second one to tell how many reports a file holds.
const std::vector<std::string> kBanner = {
    "//=====================================================\r\n",
    "  A crash has occured.                                 \r\n",
    "  Be sure to mention system specifications, version,   \r\n",
    "   what caused and what time this crash occured, etc.  \r\n",
    "=====================================================//\r\n",
};

// Restarts the search one character past each hit, so overlapping matches are counted too: "aa" in
// "aaa" gives 2.
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class FaultTest : public testing::Test {
protected:
    // Members are built in declaration order, so game_ and scratch_ exist before configHome_
    // points QUORIN_CONFIG_HOME into scratch_. The files written here give the child's start-up
    // its license, news and version entries, so it gets as far as loading data files, the step
    // errors.txt names when the fault hits.
    FaultTest() : configHome_("QUORIN_CONFIG_HOME", (scratch_.Path() / "config").string()) {
        WriteFile(game_.Path() / "license.txt", "Terms.");
        WriteFile(game_.Path() / "whatsnew.txt", "00000001\r\nNews.");
        WriteFile(game_.Path() / "quorin.ini", "[Version]\r\nlicense.txt=1\r\nwhatsnew.txt=1\r\n");
    }

    client_test::ChildRun Fault(const char* kind) {
        // Runs the fault child with the game and scratch folders; kind picks the fault, and the
        // second argument is passed through unchanged.
        return client_test::RunChild(QUORIN_FAULT_CHILD, {kind, "#qcGLBOAAPPHPAAAAAB"}, game_.Path(), scratch_.Path());
    }

    std::string Report() const { return ReadFile(game_.Path() / "CRASHES.TXT"); }

    TempFolder game_;
    TempFolder scratch_;
    ScopedEnvironment configHome_;
    // QUORIN_ANSWERS is held empty for the whole test.
    ScopedEnvironment answers_{"QUORIN_ANSWERS", ""};
};

TEST_F(FaultTest, InvalidAccessWritesACompleteReportThenTearsDownAndTellsThePlayer) {
    auto run = Fault("access");
    // The fault is handled, and the child still ends with status 0; the report is read only after
    // the child has exited.
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string report = Report();
    ASSERT_FALSE(report.empty()) << run.errors;

    size_t at = 0;
    // Each banner line must be found at or after the previous one's position, which checks their
    // order without requiring them to be adjacent.
    for (const std::string& line : kBanner) {
        size_t found = report.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << report;
        at = found;
    }
    // A blank line separates the banner from the exception line, which shows the code as eight hex
    // digits followed by its name.
    EXPECT_NE(report.find("\r\n\r\nException code: C0000005 ACCESS_VIOLATION\r\n"), std::string::npos) << report;

    std::smatch fault;
    // Group 1 is the fault address, groups 2 and 3 are the section and offset within the module,
    // and group 4 is the module's path.
    ASSERT_TRUE(std::regex_search(report, fault,
                                  std::regex("Fault address:  ([0-9A-F]{16}) ([0-9A-F]{2}):([0-9A-F]{16}) (.*)\r\n")))
        << report;
    EXPECT_NE(fault[4].str().find("client_fault_child"), std::string::npos) << "the faulting module's path";
    // Section 00 with an empty path is what the report prints for an unplaced location, as the
    // chosen-state test below shows.
    EXPECT_NE(fault[2].str(), "00") << "the section of the faulting code";

    const char* registerLines[] = {
        "\r\nRegisters:\r\n",
        "RAX: [0-9A-F]{16}\r\nRBX: [0-9A-F]{16}\r\nRCX: [0-9A-F]{16}\r\nRDX: [0-9A-F]{16}\r\n"
        "RSI: [0-9A-F]{16}\r\nRDI: [0-9A-F]{16}\r\n",
        "CS:RIP: [0-9A-F]{4}:[0-9A-F]{16}\r\n",
        "SS:RSP: [0-9A-F]{4}:[0-9A-F]{16}  RBP:[0-9A-F]{16}\r\n",
        "DS:[0-9A-F]{4}  ES:[0-9A-F]{4}  FS:[0-9A-F]{4}  GS:[0-9A-F]{4}\r\n",
        "Flags: [0-9A-F]{8,16}\r\n",
        "\r\nCall stack:\r\nAddress +Frame +Logical addr +Module\r\n",
    };
    for (const char* pattern : registerLines) EXPECT_TRUE(std::regex_search(report, std::regex(pattern))) << pattern;
    std::smatch rip;
    ASSERT_TRUE(std::regex_search(report, rip, std::regex("CS:RIP: [0-9A-F]{4}:([0-9A-F]{16})")));
    // The saved RIP must equal the fault address, so the registers come from the faulting context.
    EXPECT_EQ(rip[1].str(), fault[1].str());

    // The walk starts at the fault and goes back through the callers in the client's own code.
    std::regex frameLine("([0-9A-F]{16})  [0-9A-F]{16}  [0-9A-F]{4}:[0-9A-F]{16} (.*)\r\n");
    std::vector<std::string> frames;
    for (auto it = std::sregex_iterator(report.begin(), report.end(), frameLine); it != std::sregex_iterator(); ++it)
        frames.push_back((*it)[1].str());
    // At least three frames means the fault plus two callers, and the walk's first frame must be
    // the faulting instruction itself.
    ASSERT_GE(frames.size(), 3u) << report;
    EXPECT_EQ(frames[0], fault[1].str());
    // The report ends with a blank line, which keeps it apart from the report the next crash
    // appends.
    EXPECT_EQ(report.substr(report.size() - 4), "\r\n\r\n");

    // Teardown first, then the box with the report's text; the step log names the step that ran.
    size_t teardown = run.errors.find("Finished. Sleeping 30 msec.");
    size_t box = run.errors.find("Quorin: An error has occured and has been recorded into CRASHES.TXT");
    ASSERT_NE(teardown, std::string::npos) << run.errors;
    ASSERT_NE(box, std::string::npos) << run.errors;
    // The announcement that closes teardown comes before the box text on the child's stderr, so
    // the player is told only after the drivers are freed.
    EXPECT_LT(teardown, box);
    // errors.txt holds only the latest step announced, which here is the data loading that
    // faulted.
    EXPECT_EQ(ReadFile(game_.Path() / "errors.txt"), "Debug: Loading data files...\n");
}

// Two children fault in turn into the same CRASHES.TXT. The second report is appended, so the
// banner appears twice and the access-violation report comes first.
TEST_F(FaultTest, EachCrashAppendsItsOwnReportNamedByItsCause) {
    auto first = Fault("access");
    auto second = Fault("divide");
    EXPECT_EQ(second.status, 0) << second.errors;
    const std::string report = Report();
    EXPECT_EQ(Count(report, kBanner[1]), 2u);
    size_t access = report.find("Exception code: C0000005 ACCESS_VIOLATION");
    size_t divide = report.find("Exception code: C0000094 INT_DIVIDE_BY_ZERO");
    ASSERT_NE(access, std::string::npos) << report;
    ASSERT_NE(divide, std::string::npos) << report;
    EXPECT_LT(access, divide);
}

// ---------------------------------------------------------------------------------------------------
// Reports of a chosen machine state.

platform::CrashInfo StateWithFrames(const std::vector<const char*>& modules) {
    // Value-initialized, so every field not set here is zero, including the fault's own section,
    // offset and module path.
    platform::CrashInfo info{};
    // A code with no name of its own, to exercise the "Unknown exception" wording.
    info.code = 0x12345678;
    info.faultAddress = 0x10;
    info.registers.rax = 0x1122334455667788ull;
    info.registers.rip = 0x10;
    info.registers.flags = 0x246;
    info.registers.cs = 0x33;
    for (const char* module : modules) {
        platform::CrashFrame& frame = info.frames[info.frameCount++];
        // frameCount has already been incremented here. Frame 1 therefore gets address 0x1000 and
        // frame 0x7010, and frame 2 gets 0x2000 and 0x7020; every frame sits in section 2 at
        // offset 0x40.
        frame.address = 0x1000 * info.frameCount;
        frame.frame = 0x7000 + 0x10 * info.frameCount;
        frame.location.section = 2;
        frame.location.offset = 0x40;
        // snprintf cuts a module name longer than the path buffer and always terminates it.
        std::snprintf(frame.location.path, sizeof frame.location.path, "%s", module);
    }
    return info;
}

TEST(CrashReportTest, WritesTheStateWholeAndNamesUnlistedCodes) {
    TempFolder folder;
    std::string file = (folder.Path() / "CRASHES.TXT").string();
    char text[client::kCrashUserTextBytes];
    // The second frame's empty module path prints as nothing after its location. The text buffer
    // receives the message meant for the player.
    client::WriteCrashReport(StateWithFrames({"/games/quorin/Quorin_Client", ""}), file.c_str(), text);
    const std::string report = ReadFile(file);
    EXPECT_NE(report.find("Exception code: 12345678 Unknown exception 0x12345678\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Fault address:  0000000000000010 00:0000000000000000 \r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("RAX: 1122334455667788\r\n"), std::string::npos);
    EXPECT_NE(report.find("CS:RIP: 0033:0000000000000010\r\n"), std::string::npos);
    // Flags 0x246 prints with eight digits, which the fault test's 8-to-16-digit pattern also
    // accepts.
    EXPECT_NE(report.find("Flags: 00000246\r\n"), std::string::npos);
    EXPECT_NE(report.find("0000000000001000  0000000000007010  0002:0000000000000040 /games/quorin/Quorin_Client\r\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("0000000000002000  0000000000007020  0002:0000000000000040 \r\n"), std::string::npos);
    EXPECT_STREQ(text, client::kCrashUserText);
}

// Each case lists frames from first to last. The text follows the last frame whose module is one
// of the two named libraries, matched in any letter case and folder. The client's own module after
// it does not restore the plain text.
TEST(CrashReportTest, AForeignModuleOnTheStackChangesTheTextAndTheLastOneWins) {
    struct Case {
        std::vector<const char*> modules;
        const char* text;
    };
    const Case cases[] = {
        {{"/games/quorin/Quorin_Client"}, client::kCrashUserText},
        {{"C:\\Windows\\System32\\WebHdll.dll", "/games/quorin/Quorin_Client"}, client::kWebHancerWarning},
        {{"/lib/mtmtask.dll"}, client::kSub7Warning},
        {{"/lib/mtmtask.dll", "/lib/webhdll.dll"}, client::kWebHancerWarning},
        {{"/lib/webhdll.dll", "/lib/MTMTASK.DLL", "/games/quorin/Quorin_Client"}, client::kSub7Warning},
    };
    TempFolder folder;
    std::string file = (folder.Path() / "CRASHES.TXT").string();
    // The same file is reused, so each case appends another report; only the returned text is
    // checked.
    for (const Case& c : cases) {
        char text[client::kCrashUserTextBytes];
        client::WriteCrashReport(StateWithFrames(c.modules), file.c_str(), text);
        EXPECT_STREQ(text, c.text);
    }
    // A file that cannot be opened ends the report before the walk: the player gets the plain text.
    char text[client::kCrashUserTextBytes];
    client::WriteCrashReport(StateWithFrames({"/lib/mtmtask.dll"}), folder.String().c_str(), text);
    EXPECT_STREQ(text, client::kCrashUserText);
}

}  // namespace
