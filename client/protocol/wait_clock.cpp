#include "protocol/wait_clock.h"

#include "corvane/timer.h"
#include "platform/clock.h"

namespace protocol {
namespace {

WaitClock clock;

uint32_t RealNowMs() {
    // The client measures its waits with the class library's timer.
    static corvane::Timer timer;
    timer.Update();
    return static_cast<uint32_t>(static_cast<uint64_t>(timer.Seconds() * 1000.0));
}

}  // namespace

WaitClock& WaitClockSlot() { return clock; }

uint32_t WaitNowMs() { return clock.nowMs != nullptr ? clock.nowMs() : RealNowMs(); }

void WaitSleepMs(uint32_t milliseconds) {
    if (clock.sleepMs != nullptr) {
        clock.sleepMs(milliseconds);
        return;
    }
    platform::SleepFor(milliseconds, true);
}

}  // namespace protocol
