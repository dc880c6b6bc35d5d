// Stop requests by signal: the flag the loops read, and a watch that raises a run's own cancel flag
// and gives the handlers from before back when it ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>

#include "platform/termination.h"

namespace {

std::atomic<int> previousHandlerCalls{0};
void PreviousHandler(int) { previousHandlerCalls.fetch_add(1); }

TEST(Termination, AWatchRaisesItsFlagAndRestoresTheHandlersBefore) {
    struct sigaction mine {};
    mine.sa_handler = &PreviousHandler;
    sigemptyset(&mine.sa_mask);
    struct sigaction savedTerm {}, savedInt {};
    ASSERT_EQ(sigaction(SIGTERM, &mine, &savedTerm), 0);
    ASSERT_EQ(sigaction(SIGINT, &mine, &savedInt), 0);
    platform::ClearTerminationRequest();

    std::atomic<bool> cancel{false};
    {
        const platform::TerminationWatch watch(&cancel);
        ASSERT_EQ(raise(SIGINT), 0);
        EXPECT_TRUE(cancel.load());
        EXPECT_TRUE(platform::TerminationRequested());
        EXPECT_EQ(previousHandlerCalls.load(), 0);
        cancel = false;
        ASSERT_EQ(raise(SIGTERM), 0);
        EXPECT_TRUE(cancel.load());
    }
    cancel = false;
    ASSERT_EQ(raise(SIGTERM), 0);  // back to the handler from before: the run's flag stays down
    EXPECT_EQ(previousHandlerCalls.load(), 1);
    EXPECT_FALSE(cancel.load());

    platform::ClearTerminationRequest();
    EXPECT_FALSE(platform::TerminationRequested());
    sigaction(SIGTERM, &savedTerm, nullptr);
    sigaction(SIGINT, &savedInt, nullptr);
}

}  // namespace
