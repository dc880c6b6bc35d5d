// The game window while the game runs: Alt+Enter switches desktop full screen and back (and the
// choice is kept), the window can be resized, presentation stops while the window is minimised or
// hidden, frames are capped (lower in the background), and caps that make no sense fall back.
#include <SDL.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "corvane/system.h"
#include "display_test_support.h"
#include "platform/profile.h"
#include "platform/window.h"

namespace display_test {
namespace {

using display::TheEngine;
using Clock = std::chrono::steady_clock;

// The settings file the display driver reads and writes, so the test reads back exactly what the
// driver stored.
std::string Ini() { return display::SettingsFilePath(); }

// Every message waiting now, dispatched as the client's pump does.
void Pump() {
    // Pushed SDL events take effect only when dispatched; this drains every message until peek
    // returns 0.
    platform::WindowMessage message{};
    while (platform::PeekMessageWide(&message, nullptr, 0, 0, platform::kPeekRemove) != 0)
        platform::DispatchMessageWide(&message);
}

class WindowModesTest : public EngineTest {
protected:
    SDL_Window* Sdl() const { return static_cast<SDL_Window*>(platform::NativeWindowOf(window_)); }
    void Key(SDL_Scancode code, bool down, Uint16 mod, bool repeat = false) const {
        SDL_Event event{};
        event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = SDL_GetWindowID(Sdl());
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        // The repeat flag marks auto-repeat key-downs, which the test uses to check that a held
        // key switches once.
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = code;
        event.key.keysym.sym = SDL_GetKeyFromScancode(code);
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }
    void AltEnter(int repeats = 0) const {
        Key(SDL_SCANCODE_LALT, true, KMOD_LALT);
        Key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
        // The repeats come between the Return press and release, as they do while the key is held.
        for (int i = 0; i < repeats; ++i) Key(SDL_SCANCODE_RETURN, true, KMOD_LALT, true);
        Key(SDL_SCANCODE_RETURN, false, KMOD_LALT);
        Key(SDL_SCANCODE_LALT, false, KMOD_NONE);
        // Pumping here lets the caller check the result right after the call.
        Pump();
    }
    void WindowEvent(SDL_WindowEventID what) const {
        SDL_Event event{};
        event.window.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(Sdl());
        event.window.event = static_cast<Uint8>(what);
        SDL_PushEvent(&event);
        Pump();
    }
    bool SdlFullScreen() const {
        return (SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    static int32_t WindowedKey() { return platform::ProfileGetInt("Display", "Windowed", -1, Ini()); }
    // Milliseconds that `frames` frame ends take.
    static double FramesTake(int frames) {
        // Wall time on the steady clock, so frame pacing and sleeps are measured as they happen.
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < frames; ++i) display::UpdateViewport();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
};

TEST_F(WindowModesTest, AltEnterSwitchesFullScreenAndBackOncePerPressAndKeepsTheChoice) {
    Start(640, 480);
    ASSERT_NE(Sdl(), nullptr);
    EXPECT_NE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_RESIZABLE, 0u) << "the player can resize the window";
    EXPECT_FALSE(SdlFullScreen());

    // If each repeat switched too, 1 + 3 = 4 switches would end in a window; full screen here
    // proves only the first press counts.
    AltEnter(3);  // held: the repeats switch nothing more
    EXPECT_TRUE(SdlFullScreen());
    EXPECT_EQ(TheEngine().mode, drivers::kDisplayModeFullScreen);
    // The Windowed key reads 0 after switching to full screen and 1 after switching back.
    EXPECT_EQ(WindowedKey(), 0);
    EXPECT_EQ(platform::SendMessageWide(window_, platform::kMsgWindowMoving, 0, 0), 1) << "full screen stays put";
    display::UpdateViewport();

    AltEnter();
    EXPECT_FALSE(SdlFullScreen());
    EXPECT_EQ(TheEngine().mode, drivers::kDisplayModeWindowed);
    EXPECT_EQ(WindowedKey(), 1);
    int w = 0, h = 0;
    SDL_GetWindowSize(Sdl(), &w, &h);
    // Back in a window, the size is the 640 × 480 it had before full screen.
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);

    // Enter without Alt, and Ctrl+Alt+Enter, are no switch.
    Key(SDL_SCANCODE_RETURN, true, KMOD_NONE);
    Key(SDL_SCANCODE_RETURN, false, KMOD_NONE);
    // Alt with Ctrl held as well must not switch either.
    Key(SDL_SCANCODE_RETURN, true, KMOD_LALT | KMOD_LCTRL);
    Key(SDL_SCANCODE_RETURN, false, KMOD_LALT | KMOD_LCTRL);
    Pump();
    EXPECT_FALSE(SdlFullScreen());
}

TEST_F(WindowModesTest, AFullScreenStartSwitchesToAWindowToo) {
    // Starting in full screen, with the kOther pixel kind; the window still comes back at the 64 ×
    // 48 asked for.
    Start(64, 48, display::PixelKind::kOther, drivers::kDisplayModeFullScreen);
    ASSERT_TRUE(SdlFullScreen());
    AltEnter();
    EXPECT_FALSE(SdlFullScreen());
    EXPECT_EQ(WindowedKey(), 1);
    int w = 0, h = 0;
    SDL_GetWindowSize(Sdl(), &w, &h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
}

TEST_F(WindowModesTest, MinimisedOrHiddenPresentsNothingAndComesRoundEvery100Ms) {
    Start(64, 48);
    const uint32_t before = display::FramesPresented();
    display::UpdateViewport();
    EXPECT_EQ(display::FramesPresented(), before + 1);

    for (SDL_WindowEventID away : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
        SCOPED_TRACE(away);
        WindowEvent(away);
        // The baseline is taken after the frame in which the window went away.
        display::UpdateViewport();  // the frame the window went away in
        const uint32_t presented = display::FramesPresented();
        // Five frame ends at one round per 100 ms: the bound 4 × 100 − 10 = 390 ms lets the first
        // round end early and leaves 10 ms of slack.
        EXPECT_GE(FramesTake(5), 4 * 100.0 - 10) << "the loop sleeps between pumps";
        EXPECT_EQ(display::FramesPresented(), presented) << "nothing is presented";
        // Each way of going away is undone by its own event: restored after minimised, shown after
        // hidden.
        WindowEvent(away == SDL_WINDOWEVENT_MINIMIZED ? SDL_WINDOWEVENT_RESTORED : SDL_WINDOWEVENT_SHOWN);
        display::UpdateViewport();
        EXPECT_EQ(display::FramesPresented(), presented + 1) << "presenting resumes";
    }
}

TEST_F(WindowModesTest, FramesAreCappedAndLowerInTheBackground) {
    // The caps are written before Start because the engine reads them when it starts.
    platform::ProfileWriteInt("Display", "FrameCap", 50, Ini());
    platform::ProfileWriteInt("Display", "BackgroundFrameCap", 20, Ini());
    Start(64, 48);
    display::UpdateViewport();
    // Lower bounds only: a busy machine may make frames longer, never shorter than the cap. Frames
    // keep their cadence, so a late wake-up before the measure starts shortens it by up to one frame.
    EXPECT_GE(FramesTake(10), 9 * 20.0 - 5);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(TheEngine().pacing.focused);
    display::UpdateViewport();  // the frame the focus was lost in
    // The background cap of 20 is 50 ms a frame; four frames give 3 × 50 − 5 = 145 ms.
    EXPECT_GE(FramesTake(4), 3 * 50.0 - 5);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(TheEngine().pacing.focused);
}

TEST_F(WindowModesTest, DefaultsAreWrittenOnFirstStart) {
    // With no display keys written before it, Start writes VSync 1, FrameCap 200 and
    // BackgroundFrameCap 15.
    Start(16, 16);
    EXPECT_EQ(platform::ProfileGetInt("Display", "VSync", -1, Ini()), 1);
    EXPECT_EQ(platform::ProfileGetInt("Display", "FrameCap", -1, Ini()), 200);
    EXPECT_EQ(platform::ProfileGetInt("Display", "BackgroundFrameCap", -1, Ini()), 15);
    EXPECT_TRUE(TheEngine().pacing.vsync);
}

TEST_F(WindowModesTest, CapsOutsideOneToAThousandFallBackWithADiagnosticsLine) {
    struct Case {
        int32_t frameCap, backgroundCap;
        int32_t expectedFrameCap, expectedBackgroundCap;
        bool logged;
    };
    // A cap outside 1 to 1000 falls back to its default (200 in focus, 15 in the background) and
    // is logged; 1 and 1000 are the edges that are kept.
    const Case cases[] = {
        {0, 15, 200, 15, true},     {-30, 15, 200, 15, true}, {5000, 15, 200, 15, true},
        {200, 0, 200, 15, true},    {200, 1001, 200, 15, true},
        {1, 1000, 1, 1000, false},  {144, 5, 144, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameCap) + " " + std::to_string(c.backgroundCap));
        // The log is removed for each case, so the search sees only the lines from this case's
        // start.
        std::remove(corvane::System::DiagnosticsLogPath().c_str());
        platform::ProfileWriteInt("Display", "FrameCap", c.frameCap, Ini());
        platform::ProfileWriteInt("Display", "BackgroundFrameCap", c.backgroundCap, Ini());
        Start(16, 16);
        EXPECT_EQ(TheEngine().pacing.frameCap, c.expectedFrameCap);
        EXPECT_EQ(TheEngine().pacing.backgroundCap, c.expectedBackgroundCap);
        std::ifstream log(corvane::System::DiagnosticsLogPath());
        std::stringstream text;
        text << log.rdbuf();
        EXPECT_EQ(text.str().find("is not a frame rate from 1 to 1000") != std::string::npos, c.logged) << text.str();
        // Unloading lets the next case's Start read its new caps afresh.
        display::UnloadGraphicsEngine();
    }
}

}  // namespace
}  // namespace display_test
