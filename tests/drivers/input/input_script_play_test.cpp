// Input scripts played into the driver through SDL's queue, and sessions recorded into scripts that
// replay to the same entry results.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "input_test_support.h"

namespace {

using namespace input_test;
using testing_support::ScopedEnvironment;

// Adds script writing to the shared driver fixture; the file lives in the test's own temporary
// folder, which is also the current folder.
class InputScriptTest : public InputDriverTest {
protected:
    // Writes the text in binary mode so each byte and each "\n" reaches the driver unchanged, and
    // returns the path to put in QUORIN_INPUT_SCRIPT. Every call overwrites the same script.txt.
    std::string WriteScript(const std::string& text) {
        const std::string path = (folder.Path() / "script.txt").string();
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before its path is handed out.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

// Counts occurrences, overlapping ones included, because each search restarts one byte after the
// last hit: "aa" occurs twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    // An empty part would be found at every position, giving text.size() + 1.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(InputScriptTest, ScriptEventsReachTheDriverAndTheWindowAndBadLinesAreReportedOnce) {
    ScopedEnvironment script{"QUORIN_INPUT_SCRIPT", WriteScript("# a short session\n"
                                                                "0 key down Enter\n"
                                                                "0 key up 28\n"
                                                                "5 move 100 50\n"
                                                                "5 button down 0\n"
                                                                "7 button up 0\n"
                                                                "this is no event\n"
                                                                "8 key down NoSuchKey\n"
                                                                "10 wheel 2\n"
                                                                "20 text h\xC3\xA9llo\n"
                                                                "25 move 639 10\n"
                                                                "30 focus lost\n")};
    // Stderr is captured for the whole session so that the reports for bad lines can be counted at
    // the end.
    testing::internal::CaptureStderr();
    Start();
    // The first poll plays every time-0 line. "Enter" and "28" give the same scan, so a key can be
    // named or numbered: {28, -28}.
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(keyCalls, (std::vector<int32_t>{28, -28}));
    Pump();
    bool windowSawEnter = false;
    // The window gets key-down messages whose lParam carries the scan in bits 16 to 23, so (lParam
    // >> 16) & 0xFF must be 28.
    for (const Seen& seen : windowMessages)
        windowSawEnter = windowSawEnter || (seen.message == platform::kMsgKeyDown && ((seen.lParam >> 16) & 0xFF) == 28);
    EXPECT_TRUE(windowSawEnter) << "the game window gets the script's keys too";

    testNow = 1004;
    // "5 move" is due at 1000 + 5 = 1005, so at 1004 button 0 still reads up.
    EXPECT_EQ(PollMouse().b[0], 0) << "not yet time";
    testNow = 1005;
    // At 1005 the move and "button down 0" have both played; button 0 is the first of the four
    // button slots.
    EXPECT_EQ(PollMouse(), (Mouse{{1, 0, 0, 0}, 100, 50, 0}));
    testNow = 1010;
    // By 1010 the button is up and "wheel 2" has played. The wheel reads 240, i.e. 120 per notch.
    // The bad line at 8 changes nothing.
    EXPECT_EQ(PollMouse(), (Mouse{{0, 0, 0, 0}, 100, 50, 240}));
    // Cleared so that only the characters of the "text" line are collected below.
    windowMessages.clear();
    testNow = 1020;
    Frame();
    Pump();
    std::u16string typed;
    // Each UTF-16 unit arrives as one character message, so the two UTF-8 bytes of é come through
    // as the single unit U+00E9.
    for (const Seen& seen : windowMessages) {
        if (seen.message == platform::kMsgChar) typed.push_back(static_cast<char16_t>(seen.wParam));
    }
    EXPECT_EQ(typed, u"h\u00E9llo");
    testNow = 1025;
    // The script's "move 639 10" is played as written: 639 is the last column of the 640-wide
    // window.
    EXPECT_EQ(PollMouse().x, 639);
    testNow = 1030;
    // After "30 focus lost" the keyboard entry returns 0 instead of 1.
    EXPECT_EQ(Frame(), 0) << "the script took the focus away";
    // Five more frames, 500 ms of time, show that the bad lines are reported once and not again on
    // every poll.
    for (int poll = 0; poll < 5; ++poll) {
        testNow += 100;
        Frame();
        PollMouse();
    }
    const std::string reports = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(reports, "line 7:"), 1u) << reports;
    EXPECT_EQ(Count(reports, "line 8:"), 1u) << reports;
    // Two reports in all, each naming the driver, one per bad line.
    EXPECT_EQ(Count(reports, "Q_Input"), 2u) << reports;
}

// The missing file is named on stderr, but init still returns 1 and live input keeps working:
// tapping A gives scan 30.
TEST_F(InputScriptTest, AMissingScriptIsReportedAndTheDriverStillStarts) {
    ScopedEnvironment script{"QUORIN_INPUT_SCRIPT", (folder.Path() / "absent.txt").string()};
    testing::internal::CaptureStderr();
    Start();
    const std::string reports = testing::internal::GetCapturedStderr();
    EXPECT_NE(reports.find("absent.txt"), std::string::npos) << reports;
    window.Tap(SDL_SCANCODE_A);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(keyCalls, (std::vector<int32_t>{30, -30}));
}

// Start runs at 1000, but the script's clock starts only at the first keyboard poll at 6000, so
// lines at 100 are due at 6100 and still pending at 6099.
TEST_F(InputScriptTest, ScriptTimeStartsAtTheClientsFirstPollNotAtTheEngineStart) {
    // The client starts its input engine, then connects for a while before its first menu frame.
    ScopedEnvironment script{"QUORIN_INPUT_SCRIPT", WriteScript("100 key down Enter\n100 key up Enter\n")};
    Start();
    testNow = 6000;
    Frame();
    EXPECT_TRUE(keyCalls.empty()) << "the first poll only starts the script's clock";
    testNow = 6099;
    Frame();
    EXPECT_TRUE(keyCalls.empty());
    testNow = 6100;
    Frame();
    EXPECT_EQ(keyCalls, (std::vector<int32_t>{28, -28}));
}

// One frame of the session: the clock value to set, and input to push before the pump. A null
// input is a frame with no new events.
struct Step {
    uint32_t at;
    std::function<void(const GameWindow&)> input;
};

// Everything the entries answer in one frame, as text.
std::string FrameResults(const InputDriver& driver) {
    // Polls in a fixed order: keyboard, mouse, then peek. Peek runs after the consuming mouse
    // read, so it shows what is left after a frame. A recording and its replay must therefore
    // produce equal strings.
    std::ostringstream out;
    // Cleared so that only this frame's handler calls are listed.
    keyCalls.clear();
    out << "keyboard " << driver.keyboard(&OnKeyDown, &OnKeyUp) << " calls";
    for (int32_t call : keyCalls) out << ' ' << call;
    Mouse m;
    driver.mouse(&m.b[0], &m.b[1], &m.b[2], &m.b[3], &m.x, &m.y, &m.z);
    out << " | mouse " << m.b[0] << m.b[1] << m.b[2] << m.b[3] << ' ' << m.x << ',' << m.y << ',' << m.z;
    driver.peek(&m.b[0], &m.b[1], &m.b[2], &m.b[3], &m.x, &m.y, &m.z);
    out << " | peek " << m.b[0] << m.b[1] << m.b[2] << m.b[3] << ' ' << m.x << ',' << m.y << ',' << m.z;
    out << " | held";
    // Key states for a fixed set of scans, 200 included, so that held keys such as the shifted and
    // released ones show up in the text.
    for (int32_t scan : {30, 42, 48, 200}) out << ' ' << driver.keyDown(scan);
    out << " | char " << driver.toChar(48);
    return out.str();
}

// The session includes a lost focus with 600 ms of unfocused time and a move outside the 640 x 480
// window.
TEST_F(InputScriptTest, ARecordedSessionReplaysToTheSameEntryResults) {
    const std::vector<Step> steps = {
        {1000, [](const GameWindow& w) { w.Motion(100, 60); w.Key(SDL_SCANCODE_A, true); }},
        {1016, [](const GameWindow& w) { w.Key(SDL_SCANCODE_A, false); w.Button(SDL_BUTTON_LEFT, true); }},
        {1033, [](const GameWindow& w) { w.Button(SDL_BUTTON_LEFT, false); w.Key(SDL_SCANCODE_LSHIFT, true); w.Tap(SDL_SCANCODE_B); }},
        {1050, [](const GameWindow& w) { w.Wheel(2); w.Motion(700, 200); w.Button(SDL_BUTTON_RIGHT, true); w.Button(SDL_BUTTON_RIGHT, false); }},
        {1066, [](const GameWindow& w) { w.Key(SDL_SCANCODE_UP, true); w.Key(SDL_SCANCODE_LSHIFT, false); }},
        {1083, [](const GameWindow& w) { w.Focus(false); }},
        {1100, nullptr},
        {1700, [](const GameWindow& w) { w.Focus(true); }},
        {1716, nullptr},
        {1733, [](const GameWindow& w) { w.Key(SDL_SCANCODE_UP, false); w.Motion(3, 470); }},
    };
    const std::string recording = (folder.Path() / "recorded.txt").string();
    std::vector<std::string> played;
    {
        // Recording is on only inside this block. The engine is unloaded here, while the variable
        // is still set, and the file is read only afterwards.
        ScopedEnvironment record{"QUORIN_INPUT_RECORD", recording};
        Start();
        for (const Step& step : steps) {
            testNow = step.at;
            if (step.input) step.input(window);
            Pump();
            played.push_back(FrameResults(driver));
        }
        driver.unload();
    }
    std::ifstream in(recording);
    const std::string recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first step is the first poll, so the recording's times start at 0; A has scan 30.
    EXPECT_NE(recorded.find("0 key down 30"), std::string::npos) << recorded;
    // Motion(700, 200) is recorded with x held to 639, the last column of the window.
    EXPECT_NE(recorded.find("move 639 200"), std::string::npos) << recorded;
    EXPECT_NE(played[0].find("calls 30"), std::string::npos) << played[0];
    // After the second step the left button is down and the other three are up, giving "1000".
    EXPECT_NE(played[1].find("mouse 1000"), std::string::npos) << played[1];

    std::vector<std::string> replayed;
    {
        ScopedEnvironment script{"QUORIN_INPUT_SCRIPT", recording};
        // Resets the clock from the last step's 1733 back to 1000, so the replay starts at the
        // same time as the recording did.
        testNow = 1000;
        Start();
        for (const Step& step : steps) {
            testNow = step.at;
            // No input is pushed: every event comes from the script, and the pump delivers
            // whatever the driver queued for this time.
            Pump();
            replayed.push_back(FrameResults(driver));
        }
    }
    // Every frame must match, unfocused ones included, so the replay has to reproduce the focus
    // loss and the held keys too.
    EXPECT_EQ(replayed, played) << recorded;
}

}  // namespace
