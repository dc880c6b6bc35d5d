// Kill rounds for code that writes files: the writing runs in a forked child that is killed with
// SIGKILL after a random delay, and what it left on disk is judged by the parent. The delays are
// drawn from a span a little longer than one unkilled run takes, measured first, so the kills land
// before, inside and after the writes alike. The child ends with _exit, running nothing of the
// parent's exit handlers.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

struct KillRoundFigures {
    int killedInTime = 0;  // rounds whose child was still running when the kill came
    int finished = 0;      // rounds whose child had ended by itself
};

// `prepare` sets up the files of a round, `act` writes them (in the child), `judge` checks them and
// returns an empty string when they are sound, else what is wrong. Stops at the first fault.
inline KillRoundFigures RunKillRounds(int rounds, unsigned seed, const std::function<void()>& prepare,
                                      const std::function<void()>& act,
                                      const std::function<std::string()>& judge) {
    KillRoundFigures figures;
    const auto runChild = [&]() -> pid_t {
        const pid_t child = ::fork();
        if (child == 0) {
            act();
            ::_exit(0);
        }
        return child;
    };
    // One unkilled run: how long the writing takes, and that it is sound when nothing stops it.
    prepare();
    const auto begin = std::chrono::steady_clock::now();
    const pid_t first = runChild();
    int status = 0;
    EXPECT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
    const std::string whole = judge();
    EXPECT_EQ(whole, "") << "after an unkilled run";
    if (!whole.empty()) return figures;

    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, took.count() + took.count() / 4 + 1);
    for (int round = 0; round < rounds; ++round) {
        prepare();
        const long after = delay(random);
        const pid_t child = runChild();
        std::this_thread::sleep_for(std::chrono::microseconds(after));
        const bool running = ::waitpid(child, &status, WNOHANG) == 0;
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ++(running ? figures.killedInTime : figures.finished);
        const std::string fault = judge();
        EXPECT_EQ(fault, "") << "round " << round << ", killed " << after << " us after the start (seed " << seed << ")";
        if (!fault.empty()) break;
    }
    return figures;
}

}  // namespace testing_support
