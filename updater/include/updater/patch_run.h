// The patch run: version check, description, file checks, shortcuts and the patching of every file
// that differs. Runs on the worker thread; talks to its front end only through the observer and the
// shared flags.
#pragma once

#include <string>

#include "updater/http_download.h"
#include "updater/patch_description.h"
#include "updater/patch_observer.h"

namespace updater {

struct PatchSettings {
    std::string installDir;   // native folder, no trailing '/'
    std::string baseAddress;  // ends with '/'
    DownloadLimits limits;
};

// What the buttons start, as the description set them; the website starts as the stored one.
struct LaunchValues {
    std::string program;
    std::string arguments;
    std::string setupProgram;  // already with config.exe for setup.exe
    std::string website;
};

struct RunOutcome {
    bool ok = false;         // no step failed
    bool cancelled = false;  // stopped by the cancel request
    int filesQueued = 0;
};

// True when the file an entry checks exists inside the installation with the entry's CRC: such an
// entry needs no download. False for paths that leave the installation.
bool EntryIsCurrent(const std::string& installDir, const FileEntry& entry);

// The run itself, from the version file to the last queued file.
RunOutcome RunPatch(const PatchSettings& settings, PatchObserver& observer, SharedFlags& flags, LaunchValues& values);

// Front ends learn the final launch values and whether launching is allowed from here.
class WorkerObserver : public PatchObserver {
public:
    virtual void RunEnded(const LaunchValues& values, bool clean) = 0;
};

// What the worker thread does: the title and credits, the run, the launch values handed over, the
// scratch file removed, the closing line, and the run-finished flag set last.
RunOutcome RunWorker(const PatchSettings& settings, WorkerObserver& observer, SharedFlags& flags, LaunchValues values);

}  // namespace updater
