// One remote file fetched over HTTP (libcurl) into the scratch file, with the progress, cancel
// checks and failure texts the log shows.
#pragma once

#include <atomic>
#include <string>

#include "updater/patch_observer.h"

namespace updater {

// Blocks of the transfer: the cancel request is looked at after each one.
inline constexpr size_t kReadBufferSize = 4096;
inline constexpr size_t kDownloadBlockSize = 4095;

struct DownloadRequest {
    std::string url;          // base address + remote name
    std::string localName;    // as the description names it: shown in the log and failure texts
    std::string scratchPath;  // native path of the scratch file
};

struct DownloadLimits {
    long connectSeconds = 15;
    // A server that sends nothing for this long has stalled; the transfer ends with a time-out.
    long stallSeconds = 30;
};

struct DownloadResult {
    bool ok = false;
    bool cancelled = false;
    std::string failureText;  // empty when the failure has no text of its own
};

DownloadResult DownloadToScratch(const DownloadRequest& request, const DownloadLimits& limits,
                                 PatchObserver& observer, const std::atomic<bool>& cancel);

// base + name, with the bytes that cannot stand in an address written as %XX.
std::string RemoteAddress(const std::string& base, const std::string& remoteName);

// The log line for a file error, by its errno cause.
const char* DiskErrorText(int error);

}  // namespace updater
