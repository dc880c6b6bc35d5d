// The clock the connection's waits run on: the synchronisation waits, the connect wait and the
// 10-second request waits. The client uses the real clock (the Corvane Timer and alertable
// sleeps); a test puts in a clock it drives itself, so waits of seconds pass without sleeping.
#pragma once

#include <cstdint>

namespace protocol {

struct WaitClock {
    uint32_t (*nowMs)() = nullptr;             // milliseconds of a monotonic clock
    void (*sleepMs)(uint32_t milliseconds) = nullptr;  // an alertable pause between pumps
};

// The clock in use; a default-constructed slot (or one with an empty entry) uses the real one.
WaitClock& WaitClockSlot();

uint32_t WaitNowMs();
void WaitSleepMs(uint32_t milliseconds);

}  // namespace protocol
