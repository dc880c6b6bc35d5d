// The headless front end.
#include "updater/console_updater.h"

#include <cstdio>

#include "platform/termination.h"
#include "updater/launch.h"

namespace updater {
namespace {

// Smallest progress range that gets percentage lines; it is 1024 * 1024 bytes, so a 500 000-byte
// download prints none.
constexpr uint64_t kReportedDownloadSize = 1024 * 1024;  // smaller downloads need no progress lines
constexpr int kProgressSteps = 10;

// Each newline becomes one space, unless the text so far is empty or already ends in a space, so
// "Retry?\n\nNow" becomes "Retry? Now".
std::string OneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else {
            line += c;
        }
    }
    return line;
}

class ConsoleObserver : public WorkerObserver {
public:
    // retries is how many AskRetry questions are answered Yes; every later one is answered No.
    explicit ConsoleObserver(int retries) : retriesLeft_(retries) {}

    void Log(const std::string& line, LineStyle) override {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    void ResetProgress(bool) override { step_ = 0; }
    void SetProgressRange(uint64_t maximum) override {
        maximum_ = maximum;
        step_ = 0;
    }
    // Long downloads show how far they are on stderr, so stdout stays the log.
    void SetProgressPosition(uint64_t position) override {
        if (maximum_ < kReportedDownloadSize || position == 0) return;
        // Tenths reached so far: with maximum 2 000 000 and position 1 000 000 this is 5, printed
        // as 50%. Only a step above the last printed one is printed, so each tenth appears at most
        // once per range.
        const int step = static_cast<int>(position * kProgressSteps / maximum_);
        if (step <= step_) return;
        step_ = step;
        std::fprintf(stderr, "  %d%% of %llu bytes\n", step * (100 / kProgressSteps),
                     static_cast<unsigned long long>(maximum_));
    }
    // Answers on its own and echoes both the question and the answer to stdout, so the log shows
    // what was decided without anyone present.
    bool AskRetry(const std::string& question) override {
        const bool yes = retriesLeft_ > 0;
        if (yes) --retriesLeft_;
        std::printf("%s %s\n", OneLine(question).c_str(), yes ? "Yes" : "No");
        std::fflush(stdout);
        return yes;
    }
    void ReportBadCrc(const std::string& text) override { Log(OneLine(text), LineStyle::Highlighted); }
    // Keeps the run's outcome for RunConsoleUpdater to read once RunWorker has returned.
    void RunEnded(const LaunchValues& values, bool clean) override {
        values_ = values;
        clean_ = clean;
    }

    // Public so that RunConsoleUpdater can read the outcome directly after the run.
    LaunchValues values_;
    bool clean_ = false;

private:
    int retriesLeft_;
    uint64_t maximum_ = 0;
    int step_ = 0;
};

}  // namespace

int RunConsoleUpdater(const PatchSettings& settings, const LaunchValues& initial, int retries, bool play) {
    SharedFlags flags;
    ConsoleObserver observer(retries);
    {
        // Ctrl+C or a stop request cancels the run the way the window's Cancel does.
        const platform::TerminationWatch watch(&flags.cancelRequested);
        // The watch exists only for the worker run; leaving this block ends it before any program
        // is launched.
        RunWorker(settings, observer, flags, initial);
    }
    // clean_ starts false, so a run that never calls RunEnded counts as failed.
    if (!observer.clean_) return kExitErrors;
    if (play) {
        // StartPlay returns null on success and a message otherwise.
        if (const char* message = StartPlay(observer.values_, settings.installDir)) {
            std::fprintf(stderr, "%s\n", OneLine(message).c_str());
            return kExitPlayFailed;
        }
    }
    return kExitCurrent;
}

}  // namespace updater
