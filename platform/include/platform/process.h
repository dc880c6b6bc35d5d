// Starting programs and opening addresses.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts a program with arguments in `workingDirectory` (empty: current). The program gets its own
// path as argv[0], followed by `arguments`. `program` may be a Windows-style name ("game.exe"): it is
// resolved with NativePath, and a missing ".exe" file is looked for without the extension. A bare name
// is looked for beside the running program, then in the current folder, then on PATH. Returns the
// process id, or -1.
int StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingDirectory = {});

// Waits for a started program; returns its exit status (128 + the signal when a signal ended it), or
// -1.
int WaitProgram(int processId);

// Opens a web address or a file with the desktop's handler ($QUORIN_OPEN_COMMAND, else xdg-open).
// In headless mode it only writes "open: <address>" to stderr. True when the handler started.
bool OpenAddress(const std::string& address);

}  // namespace platform
