// A process asked to stop (SIGTERM from whoever started it, SIGINT from a terminal) is told so through
// a flag that the client's loops read once a frame, so the program leaves by its ordinary way out and
// tears down cleanly instead of dying mid-frame.
#pragma once

namespace platform {

// Installs the handlers of SIGTERM and SIGINT; later calls do nothing.
void InstallTerminationHandlers();

// True once a handled signal arrived (or RequestTermination was called).
bool TerminationRequested();

// Raises and lowers the flag as the handler does; for the process itself and its tests.
void RequestTermination();
void ClearTerminationRequest();

}  // namespace platform
