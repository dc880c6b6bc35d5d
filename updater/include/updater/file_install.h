// Installing the scratch file to its local path. The new file is written beside the old one under a
// temporary name and renamed over it only when complete, so a failed or interrupted install leaves
// the old file as it was.
#pragma once

#include <string>

#include "updater/patch_description.h"
#include "updater/patch_observer.h"

namespace updater {

inline constexpr size_t kInflateBlockSize = 16 * 1024;

struct InstallResult {
    bool ok = false;
    std::string failureText;
};

// `method` is the entry's method (0 stored, 1 gzip); any other fails. `localPath` is the
// description's relative path (checked by the caller).
InstallResult InstallFromScratch(const std::string& installDir, const std::string& scratchPath, uint8_t method,
                                 const std::string& localPath, PatchObserver& observer);

}  // namespace updater
