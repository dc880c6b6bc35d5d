// Patch-server trees made in memory for the tests, and an observer that records what a run reports.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "updater/patch_description.h"
#include "updater/patch_run.h"

namespace updater_test {

std::string Gzip(const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

struct TreeFile {
    std::string localPath;  // backslash-separated as descriptions write them
    std::string content;
    uint8_t method = 1;     // stored files are served raw, gzip ones compressed
    std::string remoteName = {};  // default: the local path with '/' (plus ".gz" for gzip)
};

struct Tree {
    std::map<std::string, std::string> files;  // remote name -> bytes, with version.dat and version.cfg
    std::string description;                   // uncompressed
};

// Lists the files in order; `more` adds further chunks after them.
Tree MakeTree(const std::vector<TreeFile>& files, const std::function<void(updater::DescriptionWriter&)>& more = {});
// A tree whose description is given whole (for damaged descriptions).
Tree TreeWithDescription(const std::string& description, uint8_t major = 1, uint8_t minor = 3);

void WriteFolder(const std::filesystem::path& folder, const std::map<std::string, std::string>& files);

struct LoggedLine {
    std::string text;
    updater::LineStyle style;
};

class RecordingObserver : public updater::WorkerObserver {
public:
    void Log(const std::string& line, updater::LineStyle style) override;
    void ResetProgress(bool show) override;
    void SetProgressRange(uint64_t maximum) override;
    void SetProgressPosition(uint64_t position) override;
    bool AskRetry(const std::string& question) override;  // answers from `answers`, then No
    void ReportBadCrc(const std::string& text) override;
    void RunEnded(const updater::LaunchValues& values, bool clean) override;

    std::vector<std::string> Lines() const;
    std::vector<std::string> Errors() const;  // the highlighted lines
    bool HasLine(const std::string& text) const;

    std::deque<bool> answers;
    std::vector<std::string> questions;
    std::vector<std::string> badCrcReports;
    uint64_t progressMaximum = 0;
    uint64_t lastPosition = 0;
    bool progressShown = false;
    updater::LaunchValues values;
    bool clean = false;
    // Called after every downloaded block (from the worker), for tests that act mid-download.
    std::function<void(uint64_t)> onPosition;

private:
    mutable std::mutex mutex_;
    std::vector<LoggedLine> lines_;
};

}  // namespace updater_test
