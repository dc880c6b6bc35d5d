// Clocks and waits, with completion callbacks that other threads queue for a thread's next alertable
// sleep.
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/clock.h"

namespace platform {
namespace {

constexpr uint64_t kNanosecondsPerSecond = 1000000000ull;
constexpr uint64_t kNanosecondsPerMillisecond = 1000000ull;

struct Completion {
    CompletionCallback callback;
    void* context;
};

// The mutex guards the completions map, which is keyed by ThreadId values; completionQueued wakes
// alertable sleepers.
std::mutex completionMutex;
std::condition_variable completionQueued;
std::map<uint64_t, std::deque<Completion>> completions;

std::atomic<uint64_t> nextThreadId{1};
// 0 means this thread has not been given a number yet.
thread_local uint64_t threadId = 0;

uint64_t MonotonicNanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, 3 s and 500 ns give 3000000500.
    return static_cast<uint64_t>(now.tv_sec) * kNanosecondsPerSecond + static_cast<uint64_t>(now.tv_nsec);
}

// Takes this thread's queued completions (all of them, in queue order).
std::deque<Completion> TakeCompletions(std::unique_lock<std::mutex>& lock, uint64_t thread) {
    std::deque<Completion> taken;
    auto it = completions.find(thread);
    if (it != completions.end()) {
        // The key is erased, so the wait predicate in SleepFor is false again until a new
        // completion is queued.
        taken.swap(it->second);
        completions.erase(it);
    }
    return taken;
}

}  // namespace

uint64_t CounterNow() { return MonotonicNanoseconds(); }

// Counter ticks are nanoseconds, so dividing CounterNow by this gives seconds.
uint64_t CounterFrequency() { return kNanosecondsPerSecond; }

// Truncating to 32 bits wraps the value after 2^32 ms, about 49.7 days, so compare readings by
// difference.
uint32_t MillisecondTimer() { return static_cast<uint32_t>(MonotonicNanoseconds() / kNanosecondsPerMillisecond); }

uint64_t ThreadId() {
    // Small numbers of our own: unique for the life of the process, never 0, never reused.
    if (threadId == 0) threadId = nextThreadId.fetch_add(1);
    return threadId;
}

void QueueCompletion(uint64_t thread, CompletionCallback callback, void* context) {
    // A thread value of 0 is ignored because ThreadId never returns 0.
    if (callback == nullptr || thread == 0) return;
    {
        std::lock_guard lock(completionMutex);
        completions[thread].push_back(Completion{callback, context});
    }
    // Every sleeper wakes, and each one checks only its own key.
    completionQueued.notify_all();
}

// A non-alertable sleep always lasts the full time. An alertable sleep ends early once completions
// wait for this thread, runs them in queue order and returns kSleepCompletionsRan; otherwise it
// returns 0 at the deadline.
uint32_t SleepFor(uint32_t milliseconds, bool alertable) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    if (!alertable) {
        std::this_thread::sleep_until(deadline);
        return 0;
    }
    const uint64_t self = ThreadId();
    std::unique_lock lock(completionMutex);
    // Completions queued before the call satisfy the predicate at once, so the thread does not
    // wait.
    completionQueued.wait_until(lock, deadline, [&] { return completions.count(self) != 0; });
    std::deque<Completion> ready = TakeCompletions(lock, self);
    lock.unlock();
    if (ready.empty()) return 0;
    // Outside the lock: a callback may queue further completions.
    for (const Completion& completion : ready) completion.callback(completion.context);
    return kSleepCompletionsRan;
}

int64_t UnixTime() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec);
}

LocalTime NowLocal() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    // The tm fields count years from 1900 and months from 0. Milliseconds come from the
    // nanoseconds, so 123456789 ns gives 123.
    return LocalTime{local.tm_year + 1900,
                     local.tm_mon + 1,
                     local.tm_mday,
                     local.tm_hour,
                     local.tm_min,
                     local.tm_sec,
                     static_cast<int>(now.tv_nsec / static_cast<long>(kNanosecondsPerMillisecond)),
                     local.tm_wday};
}

}  // namespace platform
