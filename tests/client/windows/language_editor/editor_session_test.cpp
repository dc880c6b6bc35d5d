// The editor opened from the real main menu loop, with the real comm driver against the test peer
// on loopback: which keys open it, a translator's session through keyboard and mouse polls (typing
// a file ID and a message, saving, leaving), the keep-alives the peer sees meanwhile, and the menu
// going on afterwards.
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/frame_timing.h"
#include "game/key_hooks.h"
#include "game/main_loops.h"
#include "core/message_files.h"
#include "ui/desktop.h"
#include "ui/input_pass.h"
#include "ui_fixture.h"
#include "windows/language_editor/editor_window.h"
#include "windows/language_editor/language_editor.h"
#include "peer_session.h"
#include "platform/termination.h"
#include "protocol/login_exchanges.h"
#include "scripted_keyboard.h"

namespace {

using loops_test::Hold;
using loops_test::Keyboard;
using loops_test::Press;
using loops_test::Release;
using protocol_test::PeerSession;
using protocol_test::virtualNow;

// Each present (of the menu or of the editor) ends a frame; the test acts there on what the next
// frame's polls will see.
int presented = 0;
// Set only while RunEditorObserved is inside the editor; RecordUpdate uses it to label each
// present as the editor's or the menu's.
bool inEditor = false;
// Counts calls of the opening hook, so a test can tell whether the keys opened the editor and how
// many times.
int editorRuns = 0;
// Virtual clock at the editor's start and end; the keep-alive test keeps only pings sent between
// these two times.
uint32_t editorOpenedAt = 0;
uint32_t editorClosedAt = 0;
// True if the menu's gameKeyDown hook was still installed when the editor started.
bool menuHookSeenDuringEditor = false;
std::vector<std::string> displayCalls;
// Called after each present with the 1-based count of presents so far, so a test acts between
// frames.
std::function<void(int)> onPresent;
// The editor body the hook runs; when null, the hook only does its bookkeeping.
void (*editorToRun)() = nullptr;

// Replaces the display driver's viewport update, so every frame lands in displayCalls and then
// drives onPresent; it returns 1 to the caller.
int32_t RecordUpdate() {
    ++presented;
    displayCalls.push_back(inEditor ? "UpdateViewport editor" : "UpdateViewport menu");
    if (onPresent) onPresent(presented);
    return 1;
}
// Logs each release as "Eliminate group number", so the tests can find "Eliminate 8 250" and
// "Eliminate 0 86" among the frames.
int32_t RecordEliminate(int32_t group, int32_t number) {
    displayCalls.push_back("Eliminate " + std::to_string(group) + " " + std::to_string(number));
    return 0;
}

// Installed through InstallKeyHooks in SetUp, so the menu's key combination lands here; it stamps
// open and close times around the editor body and records whether the menu hook survived into it.
void RunEditorObserved() {
    ++editorRuns;
    inEditor = true;
    editorOpenedAt = virtualNow;
    menuHookSeenDuringEditor = ui::KeyHooksFor().gameKeyDown != nullptr;
    if (editorToRun != nullptr) editorToRun();
    editorClosedAt = virtualNow;
    inEditor = false;
}

// An empty editor body: a test can count openings without opening a window.
void CountOnly() {}

// The pointer the next mouse poll reports.
void PointerAt(int32_t x, int32_t y, bool left) {
    // FakeMouse fields are read by PollMouse, which Connected installs as the input driver.
    interface_test::Mouse().x = x;
    interface_test::Mouse().y = y;
    interface_test::Mouse().left = left ? 1 : 0;
}

// Key events for the next keyboard poll.
void NextPoll(int32_t scan, bool down) { Keyboard().atPoll[Keyboard().polls + 1].push_back({scan, down}); }
// Each scan gets a down and then an up, all in the same next poll, so the letters arrive in order;
// TypeNext({kT, kE}) queues T down, T up, E down, E up.
void TypeNext(const std::vector<int32_t>& scans) {
    for (int32_t scan : scans) {
        NextPoll(scan, true);
        NextPoll(scan, false);
    }
}

// Adds a connected client on top of PeerSession, with display and input drivers that record frames
// and replay scripted input.
class EditorSession : public PeerSession {
protected:
    // The recorders are file-scope globals that outlive a test, so each one is reset here before
    // the hooks are installed.
    void SetUp() override {
        PeerSession::SetUp();
        client::ResetFrameTiming();
        platform::ClearTerminationRequest();
        ui::KeyHooksFor() = ui::KeyHooks();
        ui::ResetMouse();
        interface_test::Mouse() = interface_test::FakeMouse();
        presented = 0;
        inEditor = false;
        editorRuns = 0;
        menuHookSeenDuringEditor = false;
        displayCalls.clear();
        onPresent = nullptr;
        editorToRun = nullptr;
        client::InstallKeyHooks(RunEditorObserved);
    }
    // onPresent is cleared first because test lambdas capture locals by reference, and those
    // locals die with the test body.
    void TearDown() override {
        onPresent = nullptr;
        client::LoopHookSlots() = client::LoopHooks();
        ui::KeyHooksFor() = ui::KeyHooks();
        ui::RemoveDesktop();
        ui::ResetMouse();
        platform::ClearTerminationRequest();
        PeerSession::TearDown();
    }

    // Must run before the loop under test; the drivers are swapped only after Connect, so the
    // login runs on the real drivers.
    void Connected() {
        StartPeerAndDriver();
        ASSERT_TRUE(Connect()) << boxes_;
        auto& display = client::g_client.drivers.display;
        display.updateViewport = RecordUpdate;
        display.eliminate = RecordEliminate;
        loops_test::UseScriptedKeyboard();
        client::g_client.drivers.input.mouse = interface_test::PollMouse;
        client::g_client.drivers.input.keyScanToChar = interface_test::ScanToChar;
        ui::SetDesktop(ui::Region(0, ui::kScreenWidth, 0, ui::kScreenHeight), nullptr);
        // Marks where the session's traffic begins, so KeepAlivesAt skips everything the login
        // sent.
        logStart_ = testserver::PeerLog(peer_).size();
    }

    // Returns the peer-side timestamps of the keep-alive entries logged after Connected, in log
    // order.
    std::vector<uint32_t> KeepAlivesAt() const {
        std::vector<uint32_t> times;
        const auto& log = testserver::PeerLog(peer_);
        for (size_t i = logStart_; i < log.size(); ++i)
            if (log[i].channel == protocol::kKeepAliveChannel) times.push_back(log[i].atMs);
        return times;
    }

    size_t logStart_ = 0;
};

// One way of pressing keys: events pairs a poll index with a key event, and opened is the expected
// editorRuns.
struct KeyCase {
    const char* name;
    std::vector<std::pair<int, loops_test::KeyEvent>> events;  // poll, event
    int opened;
};
// gtest prints a case by its name instead of dumping its bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

constexpr int32_t kBracket = client::kScanLeftBracket;
constexpr int32_t kF12 = client::kScanF12;
constexpr int32_t kRightBracket = 27;
constexpr int32_t kF11 = 87;

class EditorOpening : public EditorSession, public testing::WithParamInterface<KeyCase> {};

// The loop is stopped at present 10, so every scripted event (at most poll 4) has been seen by
// then.
TEST_P(EditorOpening, OnlyF12WhileLeftBracketIsHeldOpensIt) {
    const KeyCase& c = GetParam();
    Connected();
    editorToRun = CountOnly;
    for (const auto& [poll, event] : c.events) Keyboard().atPoll[poll].push_back(event);
    onPresent = [](int frame) {
        if (frame == 10) platform::RequestTermination();
    };
    EXPECT_EQ(client::MainMenuLoop(), client::kMainMenuCancelled);
    EXPECT_EQ(editorRuns, c.opened);
    // The title release shows up in displayCalls only when the editor was opened.
    const bool released = std::find(displayCalls.begin(), displayCalls.end(), "Eliminate 8 250") != displayCalls.end();
    EXPECT_EQ(released, c.opened > 0) << "the title picture is released only for the editor";
    // Only tells something in the cases that open the editor, since it stays false otherwise.
    EXPECT_FALSE(menuHookSeenDuringEditor) << "the menu's hook is removed while the editor runs";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditorOpening,
    testing::Values(KeyCase{"BracketHeldThenF12", {{2, {kBracket, true}}, {3, {kF12, true}}}, 1},
                    KeyCase{"BracketAndF12InOnePoll", {{2, {kBracket, true}}, {2, {kF12, true}}}, 1},
                    KeyCase{"F12Alone", {{3, {kF12, true}}, {4, {kF12, false}}}, 0},
                    KeyCase{"F12HeldThenBracket", {{2, {kF12, true}}, {3, {kBracket, true}}}, 0},
                    KeyCase{"BracketReleasedBeforeF12", {{2, {kBracket, true}}, {3, {kBracket, false}}, {4, {kF12, true}}}, 0},
                    KeyCase{"RightBracketHeldThenF12", {{2, {kRightBracket, true}}, {3, {kF12, true}}}, 0},
                    KeyCase{"BracketHeldThenF11", {{2, {kBracket, true}}, {3, {kF11, true}}}, 0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The same bracket-then-F12 sequence that opens the editor from the menu is fed to the game loop,
// which runs to present 6.
TEST_F(EditorSession, TheGameDoesNotOpenTheEditor) {
    Connected();
    editorToRun = CountOnly;
    Hold(2, kBracket);
    Press(3, kF12);
    onPresent = [](int frame) {
        if (frame == 6) platform::RequestTermination();
    };
    client::GameLoop();
    EXPECT_EQ(editorRuns, 0);
}

// Scan codes of the letters the session types (US layout of the fixture's key translation).
constexpr int32_t kT = 20, kE = 18, kS = 31, kH = 35, kI = 23, kSpace = 57;

// Sets the cursor before each present, so all input is in place by the time the next frame polls
// it.
TEST_F(EditorSession, ATranslatorTypesSavesAndLeavesAndTheMenuGoesOn) {
    Connected();
    editorToRun = language_editor::RunLanguageEditor;
    namespace le = language_editor;
    // Uses integer halves: a place at x 10 with width 21 gives x 20.
    auto centre = [](const le::Place& p) { return std::pair<int32_t, int32_t>{p.x + p.width / 2, p.y + p.height / 2}; };
    // Frame by frame, from the first present on: the editor's first frame follows present 2.
    std::vector<std::function<void()>> steps = {
        [] { NextPoll(kBracket, true); NextPoll(kF12, true); },                       // menu frame 2 opens it
        [] { NextPoll(kF12, false); NextPoll(kBracket, false); },
        [&] { auto [x, y] = centre(le::kFileFieldPlace); PointerAt(x, y, true); },
        [&] { auto [x, y] = centre(le::kFileFieldPlace); PointerAt(x, y, false); },
        [] { TypeNext({kT, kE, kS, kT}); },
        [&] { auto [x, y] = centre(le::kLoadPlace); PointerAt(x, y, true); },
        [&] { auto [x, y] = centre(le::kLoadPlace); PointerAt(x, y, false); },
        [&] { auto [x, y] = centre(le::kMessageFieldPlace); PointerAt(x, y, true); },
        [&] { auto [x, y] = centre(le::kMessageFieldPlace); PointerAt(x, y, false); },
        [] { TypeNext({kH, kI, kSpace, kT, kH, kE, kE}); },
        [&] { auto [x, y] = centre(le::kSavePlace); PointerAt(x, y, true); },
        [&] { auto [x, y] = centre(le::kSavePlace); PointerAt(x, y, false); },
        [&] { auto [x, y] = centre(le::kExitPlace); PointerAt(x, y, true); },
        [&] { auto [x, y] = centre(le::kExitPlace); PointerAt(x, y, false); },
    };
    // Counts menu presents after the editor returned.
    int menuFramesAfter = 0;
    onPresent = [&](int frame) {
        // Present n runs steps[n-1]; once the fourteen steps are used up, frames pass with no
        // input.
        if (frame <= static_cast<int>(steps.size())) steps[frame - 1]();
        // Once termination has been requested, the && stops the count, so it stays at 3 even if
        // more presents follow.
        if (editorRuns == 1 && !inEditor && !platform::TerminationRequested() && ++menuFramesAfter == 3)
            platform::RequestTermination();
    };
    EXPECT_EQ(client::MainMenuLoop(), client::kMainMenuCancelled);
    EXPECT_EQ(editorRuns, 1);
    EXPECT_EQ(menuFramesAfter, 3) << "the menu ran on after the editor closed";

    client::MessageRecord record;
    // The typed file ID "test" becomes test.LAN in the game directory, and record 0 must hold the
    // typed message.
    ASSERT_TRUE(client::LoadMessageRecord((game_.Path() / "test.LAN").string(), 0, &record));
    EXPECT_EQ(record.text, u"hi thee");
    EXPECT_EQ(record.attribute, 0u);
    // The saved file is exactly one record long.
    EXPECT_EQ(std::filesystem::file_size(game_.Path() / "test.LAN"), client::kMessageRecordBytes);

    // The editor's window is gone, and the frames between its open and close were its own.
    EXPECT_EQ(ui::GetDesktop()->FirstChildWindow(), nullptr);
    // The editor's first frame must come right after the title release, with no menu frame drawn
    // in between.
    const auto firstEditorFrame = std::find(displayCalls.begin(), displayCalls.end(), "UpdateViewport editor");
    ASSERT_NE(firstEditorFrame, displayCalls.end());
    EXPECT_EQ(*std::prev(firstEditorFrame), "Eliminate 8 250");
    // The last display call is "Eliminate 0 86".
    EXPECT_EQ(displayCalls.back(), "Eliminate 0 86") << "the menu ended as it always does";
}

TEST_F(EditorSession, KeepsTheConnectionAliveEveryTwoSecondsWhileOpen) {
    Connected();
    editorToRun = language_editor::RunLanguageEditor;
    Hold(2, kBracket);
    Press(3, kF12);
    // Copied from the layout's place, so the click lands 5 pixels inside its corner.
    const language_editor::Place exit = language_editor::kExitPlace;
    bool pressed = false;
    onPresent = [&](int) {
        // From 7000 ms after the open, the first frame presses the left button and each later
        // frame reports it released.
        if (inEditor && virtualNow - editorOpenedAt >= 7000) {
            // A click on "Exit Editor": down in one frame, up in the next.
            PointerAt(exit.x + 5, exit.y + 5, !pressed);
            pressed = true;
        }
        // Stops the menu in the first frame after the editor has returned.
        if (editorRuns == 1 && !inEditor) platform::RequestTermination();
    };
    client::MainMenuLoop();
    ASSERT_EQ(editorRuns, 1);

    // (The menu sends its own keep-alive in the frame the editor returned in: its four seconds are over.)
    std::vector<uint32_t> during;
    // Keeps only the pings sent while the editor was open and makes their times relative to the
    // open.
    for (uint32_t at : KeepAlivesAt())
        if (at >= editorOpenedAt && at < editorClosedAt) during.push_back(at - editorOpenedAt);
    // Frames of the editor are 25 ms apart on the test's clock: "more than 2000 ms" is 2025 ms.
    EXPECT_EQ(during, (std::vector<uint32_t>{2025, 4050, 6075}));
    // Every keep-alive in the whole log, the menu's included, must carry the same payload.
    for (const auto& entry : testserver::PeerLog(peer_)) {
        if (entry.channel == protocol::kKeepAliveChannel) {
            EXPECT_EQ(std::string(entry.payload.begin(), entry.payload.end()), "PING!");
        }
    }
}

}  // namespace
