// Window timers: kMsgTimer posted by the pump when a timer is due. A timer whose last message is still
// waiting in the queue is not posted again, so a slow loop sees one message instead of a burst.
#include <algorithm>
#include <chrono>
#include <vector>

#include "window_internal.h"

namespace platform {
namespace {

struct Timer {
    WindowHandle window;
    uintptr_t id;
    uint32_t interval;
    uint64_t due;
};

// Timers are set, killed and pumped on the thread that owns the windows only.
std::vector<Timer> timers;

uint64_t NowMilliseconds() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

bool SetTimer(WindowHandle window, uintptr_t id, uint32_t milliseconds) {
    if (window != nullptr && !IsLiveWindow(window)) return false;
    const uint32_t interval = std::max<uint32_t>(milliseconds, 1);
    const uint64_t due = NowMilliseconds() + interval;
    for (Timer& timer : timers) {
        if (timer.window == window && timer.id == id) {
            timer.interval = interval;
            timer.due = due;
            return true;
        }
    }
    timers.push_back(Timer{window, id, interval, due});
    return true;
}

bool KillTimer(WindowHandle window, uintptr_t id) {
    const size_t removed =
        std::erase_if(timers, [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    return removed != 0;
}

void ForgetTimersOf(WindowHandle window) {
    std::erase_if(timers, [&](const Timer& timer) { return timer.window == window; });
}

void PumpTimers() {
    if (timers.empty()) return;
    const uint64_t now = NowMilliseconds();
    for (Timer& timer : timers) {
        if (now < timer.due) continue;
        if (!IsQueued(timer.window, kMsgTimer, timer.id)) PostToQueue(timer.window, kMsgTimer, timer.id, 0);
        // Missed periods are not made up for: the next one counts from now.
        timer.due = now + timer.interval;
    }
}

uint32_t MillisecondsUntilNextTimer(uint32_t limit) {
    const uint64_t now = NowMilliseconds();
    uint64_t wait = limit;
    for (const Timer& timer : timers) {
        wait = std::min<uint64_t>(wait, timer.due > now ? timer.due - now : 0);
    }
    return static_cast<uint32_t>(wait);
}

}  // namespace platform
