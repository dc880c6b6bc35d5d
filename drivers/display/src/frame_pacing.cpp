// Frame pacing and the window mode while the game runs. Presentation waits for the retrace where
// the renderer offers it; beside that, frames are capped (lower while another window has the
// focus), and a minimised or hidden window presents nothing and lets the client's loops come round
// only every 100 ms, so its connection and keep-alives go on at almost no cost. The client measures
// its frames itself, so a paced frame is just a longer frame to it.
#include <chrono>
#include <cstdio>
#include <thread>

#include "corvane/system.h"
#include "engine.h"
#include "platform/profile.h"

namespace display {
namespace {

constexpr char kDisplaySection[] = "Display";

uint64_t NowNs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

int32_t FrameCapOrDefault(const char* key, int32_t value, int32_t defaultValue) {
    if (value >= 1 && value <= kLargestFrameCap) return value;
    char line[160];
    std::snprintf(line, sizeof line, "Display: [Display] %s=%d is not a frame rate from 1 to %d; using %d.", key,
                  static_cast<int>(value), static_cast<int>(kLargestFrameCap), static_cast<int>(defaultValue));
    corvane::System::Notify(line);
    return defaultValue;
}

void ReadPacingSettings(Pacing& pacing) {
    pacing.vsync = ReadSetting(kDisplaySection, "VSync", 1) != 0;
    pacing.frameCap = FrameCapOrDefault("FrameCap", ReadSetting(kDisplaySection, "FrameCap", kDefaultFrameCap),
                                        kDefaultFrameCap);
    pacing.backgroundCap =
        FrameCapOrDefault("BackgroundFrameCap",
                          ReadSetting(kDisplaySection, "BackgroundFrameCap", kDefaultBackgroundFrameCap),
                          kDefaultBackgroundFrameCap);
}

bool PresentationSuspended(const Pacing& pacing) { return pacing.minimised || pacing.hidden; }

void PaceFrame(Pacing& pacing) {
    uint64_t intervalNs = 0;
    if (PresentationSuspended(pacing)) {
        intervalNs = uint64_t{kSuspendedFrameMs} * 1000000u;
    } else {
        const int32_t cap = pacing.focused ? pacing.frameCap : pacing.backgroundCap;
        intervalNs = 1000000000u / static_cast<uint64_t>(cap > 0 ? cap : kDefaultFrameCap);
    }
    const uint64_t now = NowNs();
    if (pacing.lastFrameNs == 0) {
        pacing.lastFrameNs = now;
        return;
    }
    const uint64_t due = pacing.lastFrameNs + intervalNs;
    if (now >= due) {
        // A frame that already took longer starts the next interval now: no burst to catch up.
        pacing.lastFrameNs = now;
        return;
    }
    std::this_thread::sleep_for(std::chrono::nanoseconds(due - now));
    pacing.lastFrameNs = due;
}

void ToggleFullScreen(Engine& engine) {
    const bool toFullScreen = !FullScreen(engine);
    if (!platform::SetWindowFullScreen(engine.window, toFullScreen)) return;
    // A game started full screen has never had a window size: it gets the back buffer's.
    if (!toFullScreen && engine.startedFullScreen) {
        platform::SetClientSize(engine.window, engine.width, engine.height);
        engine.startedFullScreen = false;
    }
    engine.mode = toFullScreen ? drivers::kDisplayModeFullScreen : drivers::kDisplayModeWindowed;
    // The client reads the key at its next start: the player's choice stays.
    platform::ProfileWriteInt(kDisplaySection, "Windowed", toFullScreen ? 0 : 1, SettingsFilePath());
    if (!toFullScreen) platform::GetClientOrigin(engine.window, &engine.windowX, &engine.windowY);
    // Full screen keeps the screen saver away while the game has the focus, as at a full-screen start.
    platform::AllowScreenSaver(!toFullScreen || !engine.pacing.focused);
}

}  // namespace display
