// A process asked to stop (SIGTERM from whoever started it, SIGINT from a terminal) is told so through
// a flag that its loops read (the client once a frame, the test peer once a pump), so the program
// leaves by its ordinary way out and tears down cleanly instead of dying mid-frame. Every program of
// the suite takes these two signals through here rather than through handlers of its own.
#pragma once

#include <atomic>

struct sigaction;

namespace platform {

// Installs the handlers of SIGTERM and SIGINT; later calls do nothing.
void InstallTerminationHandlers();

// True once a handled signal arrived (or RequestTermination was called).
bool TerminationRequested();

// Raises and lowers the flag as the handler does; for the process itself and its tests.
void RequestTermination();
void ClearTerminationRequest();

// For a stretch of work that has its own stop flag (the console updater's cancel): while a watch
// lives, SIGTERM and SIGINT also raise `flag`, and when it ends the handlers that were there before
// are back. Watches do not nest.
class TerminationWatch {
public:
    explicit TerminationWatch(std::atomic<bool>* flag);
    ~TerminationWatch();
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

private:
    struct sigaction* previous_;
};

}  // namespace platform
