// The stop request: a lock-free flag written by the signal handler and read by the loops.
#include "platform/termination.h"

#include <signal.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<bool> terminationRequested{false};
std::atomic<bool> handlersInstalled{false};
std::atomic<std::atomic<bool>*> watchedFlag{nullptr};

static_assert(std::atomic<bool>::is_always_lock_free, "the flag is written from a signal handler");

static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free, "the handler reads the watched flag");

void OnTerminationSignal(int) {
    terminationRequested.store(true, std::memory_order_relaxed);
    if (std::atomic<bool>* flag = watchedFlag.load(std::memory_order_relaxed)) flag->store(true);
}

// previous[0] and previous[1] receive the handlers of SIGTERM and SIGINT that were there before.
void SetHandlers(struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Restarted calls: a signal during a socket read or a sleep must not turn into an error there.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, previous == nullptr ? nullptr : &previous[0]);
    sigaction(SIGINT, &action, previous == nullptr ? nullptr : &previous[1]);
}

}  // namespace

void InstallTerminationHandlers() {
    if (handlersInstalled.exchange(true)) return;
    SetHandlers(nullptr);
}

TerminationWatch::TerminationWatch(std::atomic<bool>* flag) : previous_(new struct sigaction[2]{}) {
    watchedFlag.store(flag);
    SetHandlers(previous_);
}

TerminationWatch::~TerminationWatch() {
    sigaction(SIGTERM, &previous_[0], nullptr);
    sigaction(SIGINT, &previous_[1], nullptr);
    watchedFlag.store(nullptr);
    delete[] previous_;
}

bool TerminationRequested() { return terminationRequested.load(std::memory_order_relaxed); }

void RequestTermination() { terminationRequested.store(true, std::memory_order_relaxed); }

void ClearTerminationRequest() { terminationRequested.store(false, std::memory_order_relaxed); }

}  // namespace platform
