// The stop request: a lock-free flag written by the signal handler and read by the loops.
#include "platform/termination.h"

#include <signal.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<bool> terminationRequested{false};
std::atomic<bool> handlersInstalled{false};

static_assert(std::atomic<bool>::is_always_lock_free, "the flag is written from a signal handler");

void OnTerminationSignal(int) { terminationRequested.store(true, std::memory_order_relaxed); }

}  // namespace

void InstallTerminationHandlers() {
    if (handlersInstalled.exchange(true)) return;
    struct sigaction action {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Restarted calls: a signal during a socket read or a sleep must not turn into an error there.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool TerminationRequested() { return terminationRequested.load(std::memory_order_relaxed); }

void RequestTermination() { terminationRequested.store(true, std::memory_order_relaxed); }

void ClearTerminationRequest() { terminationRequested.store(false, std::memory_order_relaxed); }

}  // namespace platform
