// Clocks and waits.
#pragma once

#include <cstdint>

namespace platform {

// High-resolution counter and its ticks per second.
uint64_t CounterNow();
uint64_t CounterFrequency();

// Milliseconds of a monotonic clock, wrapping at 2^32 like the classic tick counters.
uint32_t MillisecondTimer();

// Result of SleepFor when completion callbacks ran.
constexpr uint32_t kSleepCompletionsRan = 0xC0;

// Sleeps for `milliseconds`. When `alertable`, completion callbacks queued for this thread run
// during the sleep, which then ends early with kSleepCompletionsRan; otherwise returns 0.
uint32_t SleepFor(uint32_t milliseconds, bool alertable);

// Queues a completion callback for `thread` (ThreadId()); it runs during that thread's next
// alertable sleep. Any thread may call this.
using CompletionCallback = void (*)(void* context);
void QueueCompletion(uint64_t thread, CompletionCallback callback, void* context);
uint64_t ThreadId();

// Seconds since 1970 (UTC) and the local calendar time.
int64_t UnixTime();
struct LocalTime {
    int year, month, day, hour, minute, second, millisecond, weekday;
};
LocalTime NowLocal();

}  // namespace platform
