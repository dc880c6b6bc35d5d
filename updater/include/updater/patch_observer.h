// What the patch run tells its front end (the window or the headless console) and asks of it. The
// run calls these on its worker thread; a window front end hands them to its own thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace updater {

enum class LineStyle { Normal, Highlighted };

class PatchObserver {
public:
    virtual ~PatchObserver() = default;
    virtual void Log(const std::string& line, LineStyle style) = 0;
    // Clears the bar; `show` also makes it visible (it stays hidden until files are patched).
    virtual void ResetProgress(bool show) = 0;
    virtual void SetProgressRange(uint64_t maximum) = 0;
    virtual void SetProgressPosition(uint64_t position) = 0;
    // The retry question for a file that failed; true for "Yes".
    virtual bool AskRetry(const std::string& question) = 0;
    // An installed file whose CRC does not match: told, not asked.
    virtual void ReportBadCrc(const std::string& text) = 0;
};

// The three flags the window, the worker and the closing thread share. Each is written by one side
// only and read by the other, so plain atomics are enough.
struct SharedFlags {
    std::atomic<bool> cancelRequested{false};  // set by the window (or the console's interrupt)
    std::atomic<bool> runFinished{false};      // set by the worker at the very end
    std::atomic<bool> closing{false};          // set by the window on its first close request
};

}  // namespace updater
