// The game window in both of the client's loops, with the real display driver and the real comm
// driver against the test peer: Alt+Enter switches full screen and back and [Display] Windowed
// follows; while the window is minimised nothing is presented, yet the loop goes on pumping and the
// connection with its keep-alives goes on.
#include <SDL.h>

#include <functional>

#include "core/frame_timing.h"
#include "game/main_loops.h"
#include "engine.h"
#include "entries.h"
#include "peer_session.h"
#include "platform/profile.h"
#include "platform/termination.h"

namespace {

using protocol_test::PeerSession;
using protocol_test::virtualNow;

// The test's step for each frame. FrameEnd is stored in the driver table as a plain function, so
// it can only reach the test's lambda through this global; null means the loop runs with no step.
std::function<void(int)> everyFrame;
int frame = 0;

// The loop's frame clock reads the peer session's virtual time, so the test moves the loop's clock
// by adding to virtualNow rather than by waiting.
double FrameNow() { return static_cast<double>(virtualNow); }

// The real frame end, then the test's step for the frame.
int32_t FrameEnd() {
    // The display's own frame end runs first, so each step sees the state after that frame was
    // presented or skipped; the counter makes the first step frame 1.
    const int32_t result = display::UpdateViewport();
    if (everyFrame) everyFrame(++frame);
    return result;
}

enum class Loop { MainMenu, Game };

// Parameterised by which of the client's two loops runs, so the same schedule is checked in both.
class WindowModesInLoops : public PeerSession, public testing::WithParamInterface<Loop> {
protected:
    void SetUp() override {
        PeerSession::SetUp();
        // Frame timing is reset and pointed at virtual time before any loop starts, and a
        // termination request left from another test is cleared, or the loop would end at once.
        client::ResetFrameTiming();
        client::FrameClockSlot().nowMs = FrameNow;
        platform::ClearTerminationRequest();
        everyFrame = nullptr;
        frame = 0;
    }
    void TearDown() override {
        // The step is cleared first so no callback reaches this test's locals, and the engine is
        // unloaded before the peer session goes.
        everyFrame = nullptr;
        display::UnloadGraphicsEngine();
        client::g_client.mainWindow = nullptr;
        platform::ClearTerminationRequest();
        client::FrameClockSlot() = {};
        PeerSession::TearDown();
    }

    void Connected() {
        // The connection comes up before the window, so the loop starts with the client already
        // connected.
        StartPeerAndDriver();
        ASSERT_TRUE(Connect()) << boxes_;
        int32_t mode = drivers::kDisplayModeWindowed, width = 640, height = 480;
        window_ = display::InitGraphicsEngine(&mode, &width, &height, 0, "Quorin");
        ASSERT_NE(window_, nullptr);
        client::g_client.mainWindow = window_;
        auto& d = client::g_client.drivers.display;
        // Without this entry the loop would call the display's frame end directly and the test's
        // steps would never run.
        d.updateViewport = FrameEnd;
        d.clearViewport = display::ClearViewport;
        d.eliminate = display::ForgetImageOrSetZoom;
    }

    SDL_Window* Sdl() const { return static_cast<SDL_Window*>(platform::NativeWindowOf(window_)); }
    // SDL_PushEvent copies the event into its queue; the const_cast only meets its non-const
    // parameter.
    void Push(const SDL_Event& event) const { SDL_PushEvent(const_cast<SDL_Event*>(&event)); }
    void Key(SDL_Scancode code, bool down, Uint16 mod) const {
        SDL_Event event{};
        event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = SDL_GetWindowID(Sdl());
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = code;
        event.key.keysym.sym = SDL_GetKeyFromScancode(code);
        event.key.keysym.mod = mod;
        Push(event);
    }
    // The four key events go in as one batch and are handled by the loop's pump on a later frame.
    void AltEnter() const {
        Key(SDL_SCANCODE_LALT, true, KMOD_LALT);
        Key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
        Key(SDL_SCANCODE_RETURN, false, KMOD_LALT);
        Key(SDL_SCANCODE_LALT, false, KMOD_NONE);
    }
    void WindowEvent(SDL_WindowEventID what) const {
        SDL_Event event{};
        event.window.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(Sdl());
        event.window.event = static_cast<Uint8>(what);
        Push(event);
    }
    bool FullScreen() const {
        return (SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    static int32_t WindowedKey() {
        return platform::ProfileGetInt("Display", "Windowed", -1, display::SettingsFilePath());
    }
    size_t KeepAlivesSince(size_t logIndex) const {
        size_t count = 0;
        const auto& log = testserver::PeerLog(peer_);
        // Counts the peer log entries noted "keep-alive" from logIndex onward, so only those sent
        // since the minimise are counted.
        for (size_t i = logIndex; i < log.size(); ++i) count += log[i].note == "keep-alive" ? 1 : 0;
        return count;
    }

    platform::WindowHandle window_ = nullptr;
};

TEST_P(WindowModesInLoops, AltEnterSwitchesAndAMinimisedWindowPresentsNothingWhileTheConnectionGoesOn) {
    Connected();
    bool fullAfterFirst = false, windowedAfterSecond = false;
    int32_t keyAfterFirst = -1, keyAfterSecond = -1;
    int width = 0, height = 0;
    uint32_t presentedWhenMinimised = 0, presentedBeforeRestore = 0, presentedAtEnd = 0;
    size_t logAtMinimise = 0, keepAlivesWhileMinimised = 0;
    bool stillConnected = false;
    // Events pushed in one frame are handled in the loop's next pump, so each check comes two
    // frames after the event it looks at: switch at 2, check at 4, switch back at 4, check at 6.
    everyFrame = [&](int f) {
        // The game loop gets 20 ms of virtual time per frame.
        if (GetParam() == Loop::Game) virtualNow += 20;
        switch (f) {
            case 2: AltEnter(); break;
            case 4:
                fullAfterFirst = FullScreen();
                keyAfterFirst = WindowedKey();
                AltEnter();
                break;
            case 6:
                windowedAfterSecond = !FullScreen();
                keyAfterSecond = WindowedKey();
                SDL_GetWindowSize(Sdl(), &width, &height);
                WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
                break;
            case 8:
                // The baseline is taken two frames after the minimise, once the event has been
                // handled.
                presentedWhenMinimised = display::FramesPresented();
                logAtMinimise = testserver::PeerLog(peer_).size();
                break;
            case 22:
                // Fourteen minimised frames: more than a second of real time, nine seconds of the
                // loop's own clock.
                presentedBeforeRestore = display::FramesPresented();
                keepAlivesWhileMinimised = KeepAlivesSince(logAtMinimise);
                stillConnected = client::g_client.connected;
                WindowEvent(SDL_WINDOWEVENT_RESTORED);
                break;
            case 25:
                presentedAtEnd = display::FramesPresented();
                platform::RequestTermination();
                break;
            default: break;
        }
        // Frames 9 to 21 each add 700 ms: 13 × 700 = 9100 ms on the loop's clock, enough for
        // keep-alives to fall due.
        if (f > 8 && f < 22) virtualNow += 700;
    };
    if (GetParam() == Loop::MainMenu) {
        client::MainMenuLoop();
    } else {
        client::GameLoop();
    }
    everyFrame = nullptr;
    EXPECT_TRUE(fullAfterFirst);
    EXPECT_EQ(keyAfterFirst, 0);
    EXPECT_TRUE(windowedAfterSecond);
    EXPECT_EQ(keyAfterSecond, 1);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(presentedBeforeRestore, presentedWhenMinimised) << "nothing presented while minimised";
    EXPECT_GT(presentedAtEnd, presentedBeforeRestore) << "presenting resumes when restored";
    EXPECT_TRUE(stillConnected);
    // The keep-alive count is checked only in the main menu loop.
    if (GetParam() == Loop::MainMenu) {
        EXPECT_GE(keepAlivesWhileMinimised, 2u) << "keep-alives go on";
    }
}

// The name generator gives the two instances readable names instead of index numbers.
INSTANTIATE_TEST_SUITE_P(BothLoops, WindowModesInLoops, testing::Values(Loop::MainMenu, Loop::Game),
                         [](const testing::TestParamInfo<Loop>& info) {
                             return info.param == Loop::MainMenu ? std::string("MainMenu") : std::string("Game");
                         });

}  // namespace
