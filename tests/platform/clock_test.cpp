// Clocks and alertable sleeps with completions queued from other threads.
#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/clock.h"

namespace {

using namespace platform;

// Records which thread last ran Note and how many times it ran.
struct Ran {
    std::thread::id thread;
    int count = 0;
};

// The completion callback used by every test; its context must point at a Ran.
void Note(void* context) {
    auto* ran = static_cast<Ran*>(context);
    ran->thread = std::this_thread::get_id();
    ++ran->count;
}

TEST(Clock, CountersMoveForwardAndSleepsLastAtLeastTheirTime) {
    EXPECT_GT(CounterFrequency(), 0u);
    const uint64_t counterBefore = CounterNow();
    const uint32_t before = MillisecondTimer();
    // SleepFor returns 0 when no completions ran. The elapsed time is computed in uint32_t, so a
    // wrap of the millisecond timer still gives the right difference. CounterFrequency / 50 counts
    // equal 20 ms.
    EXPECT_EQ(SleepFor(20, false), 0u);
    EXPECT_GE(static_cast<uint32_t>(MillisecondTimer() - before), 20u);
    EXPECT_GE(CounterNow() - counterBefore, CounterFrequency() / 50);
}

TEST(Clock, AlertableSleepRunsACompletionQueuedByAnotherThreadOnTheSleepingThread) {
    // The id is taken on the main thread before the worker starts, so the completion targets the
    // thread that is about to sleep.
    const uint64_t self = ThreadId();
    Ran ran;
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        QueueCompletion(self, Note, &ran);
    });
    // The long limit only guards against a hang; the completion ends the sleep early.
    const uint32_t result = SleepFor(60000, true);
    other.join();
    EXPECT_EQ(result, kSleepCompletionsRan);
    EXPECT_EQ(ran.count, 1);
    EXPECT_EQ(ran.thread, std::this_thread::get_id());
}

// Completions queued for the calling thread stay pending through a non-alertable sleep. Both then
// run in the next alertable sleep, even one with a zero limit.
TEST(Clock, CompletionsWaitForAnAlertableSleep) {
    Ran ran;
    QueueCompletion(ThreadId(), Note, &ran);
    QueueCompletion(ThreadId(), Note, &ran);
    EXPECT_EQ(SleepFor(1, false), 0u);
    EXPECT_EQ(ran.count, 0);
    EXPECT_EQ(SleepFor(0, true), kSleepCompletionsRan);
    EXPECT_EQ(ran.count, 2);
    EXPECT_EQ(SleepFor(0, true), 0u);  // each runs once
}

TEST(Clock, CompletionsForAnotherThreadStayWithIt) {
    std::atomic<uint64_t> otherId{0};
    std::atomic<bool> queued{false};
    Ran ran;
    std::thread other([&] {
        otherId = ThreadId();
        while (!queued) std::this_thread::yield();
        EXPECT_EQ(SleepFor(60000, true), kSleepCompletionsRan);
    });
    while (otherId == 0) std::this_thread::yield();
    EXPECT_NE(otherId.load(), ThreadId());
    QueueCompletion(otherId, Note, &ran);
    queued = true;
    // The main thread's alertable sleep must not run a completion queued for the worker.
    EXPECT_EQ(SleepFor(0, true), 0u);
    other.join();
    EXPECT_EQ(ran.count, 1);
    EXPECT_NE(ran.thread, std::this_thread::get_id());
}

TEST(Clock, LocalTimeMatchesTheSystemCalendar) {
    const int64_t unix = UnixTime();
    const LocalTime now = NowLocal();
    const time_t seconds = static_cast<time_t>(unix);
    tm expected;
    localtime_r(&seconds, &expected);
    // tm_year counts from 1900 and tm_mon from 0, hence the adjustments. The other fields are only
    // range-checked.
    EXPECT_EQ(now.year, expected.tm_year + 1900);
    EXPECT_EQ(now.month, expected.tm_mon + 1);
    EXPECT_EQ(now.day, expected.tm_mday);
    EXPECT_GE(now.millisecond, 0);
    EXPECT_LT(now.millisecond, 1000);
    EXPECT_GE(now.weekday, 0);
    EXPECT_LE(now.weekday, 6);
}

}  // namespace
