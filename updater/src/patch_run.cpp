// The steps of a patch run in their order.
#include "updater/patch_run.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "platform/paths.h"
#include "updater/crc.h"
#include "updater/file_install.h"
#include "updater/install_paths.h"
#include "updater/patch_description.h"
#include "updater/patch_texts.h"
#include "updater/shortcuts.h"
#include "updater/updater_settings.h"

namespace updater {
namespace {

// One description entry whose checked file did not match, copied out of the chunk so the queue can
// be worked after the whole description is walked. crc is the value the checked file must have
// after installing, and the low bits of flags (kMethodMask) give the install method.
struct QueuedFile {
    uint32_t crc;
    std::string checkPath;
    uint8_t flags;
    std::string localPath;
    std::string remoteName;
};

// Measures with a first snprintf into no buffer, then writes into a string of exactly that length.
// The size + 1 lets the terminator land in the string's own terminator slot. A negative length
// gives an empty string. The pattern must take exactly one %s.
std::string Format(const char* pattern, const std::string& text) {
    const int length = std::snprintf(nullptr, 0, pattern, text.c_str());
    std::string out(static_cast<size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, pattern, text.c_str());
    return out;
}

// Gives nullopt when the file cannot be opened or a read sets badbit. An empty file gives an empty
// string, not nullopt.
std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return std::nullopt;
    return bytes;
}

// One patch run. It holds references to the caller's settings, observer, shared flags and launch
// values, so all of them must outlive it. cancelled_ latches as soon as any step sees a
// cancellation.
class Run {
public:
    // Every download of the run goes to this one scratch path inside the installation and is
    // installed from there.
    Run(const PatchSettings& settings, PatchObserver& observer, SharedFlags& flags, LaunchValues& values)
        : settings_(settings), observer_(observer), flags_(flags), values_(values),
          scratch_(platform::JoinPath(settings.installDir, kScratchFileName)) {}

    // A cancellation wins over whatever Steps returned, so a cancelled run never reports ok.
    RunOutcome Execute() {
        RunOutcome outcome;
        outcome.ok = Steps(outcome);
        outcome.cancelled = cancelled_;
        if (cancelled_) outcome.ok = false;
        return outcome;
    }

private:
    // Errors go to the log in the highlighted style; none of them stops the run by itself.
    void Error(const std::string& line) { observer_.Log(line, LineStyle::Highlighted); }

    // Downloads and installs one remote file; fills *failureText for the retry question.
    bool Fetch(const std::string& remoteName, const std::string& localName, uint8_t method, std::string* failureText) {
        // The file is installed only after its download succeeded.
        const DownloadRequest request{RemoteAddress(settings_.baseAddress, remoteName), localName, scratch_};
        // A cancelled download latches cancelled_ so callers, who only get a bool back, can tell a
        // cancel from a failure.
        const DownloadResult download = DownloadToScratch(request, settings_.limits, observer_, flags_.cancelRequested);
        if (download.cancelled) cancelled_ = true;
        if (!download.ok) {
            *failureText = download.failureText;
            return false;
        }
        // The method byte is handed through unchanged to pick stored, gzip or another install
        // form.
        const InstallResult install = InstallFromScratch(settings_.installDir, scratch_, method, localName, observer_);
        *failureText = install.failureText;
        return install.ok;
    }

    // Runs in a fixed order: fetch and parse the version file, refetch the description only if its
    // CRC differs, walk the description's chunks, then patch the queued files. Failures in
    // fetching or reading the version file or description end the run at once, while chunk and
    // file failures only clear ok.
    bool Steps(RunOutcome& outcome) {
        if (settings_.baseAddress.empty()) {
            Error(texts::kNoPatchServer);
            return false;
        }
        // These two fetches are not retried, so their failure text is not shown.
        std::string ignored;
        // The version file is fetched on every run and stored as downloaded.
        if (!Fetch(kVersionRemoteName, kVersionLocalName, static_cast<uint8_t>(InstallMethod::Stored), &ignored))
            return false;

        const std::string versionPath = platform::JoinPath(settings_.installDir, kVersionLocalName);
        const std::optional<std::string> versionBytes = ReadWhole(versionPath);
        // A missing file and unparsable contents end the run the same way.
        const std::optional<VersionFile> version = versionBytes ? ParseVersionFile(*versionBytes) : std::nullopt;
        if (!version) {
            Error(texts::kVersionUnreadable);
            return false;
        }
        // Versions compare as major.minor: a server asking for 0.9 asks for less than this updater.
        if (version->major > kUpdaterMajorVersion)
            Error(texts::kDangerouslyOutOfDate);
        else if (version->major == kUpdaterMajorVersion && version->minor > kUpdaterMinorVersion)
            Error(texts::kOutOfDate);

        const std::string descriptionPath = platform::JoinPath(settings_.installDir, kDescriptionLocalName);
        // A missing local description gives nullopt and is fetched like a stale one. When the CRCs
        // match, no download happens.
        const std::optional<uint32_t> localCrc = FileCrc(descriptionPath);
        if (!localCrc || *localCrc != version->descriptionCrc) {
            if (!Fetch(kDescriptionRemoteName, kDescriptionLocalName, static_cast<uint8_t>(InstallMethod::Gzip), &ignored))
                return false;
        }

        // The file is read again here because the fetch above may have replaced it.
        const std::optional<std::string> description = ReadWhole(descriptionPath);
        if (!description) {
            Error(texts::kDescriptionUnreadable);
            return false;
        }
        bool ok = true;
        bool truncated = false;
        // Chunks before a cut-off point are still processed; truncated only records the damage for
        // the check after the loop.
        const std::vector<Chunk> chunks = SplitChunks(*description, &truncated);
        std::vector<QueuedFile> queue;
        for (const Chunk& chunk : chunks) {
            // Cancellation is checked between chunks, not inside a chunk's handler.
            if (flags_.cancelRequested.load()) {
                cancelled_ = true;
                return false;
            }
            // Chunks with any other tag are skipped.
            if (TagIs(chunk, kTagFile)) {
                // The call stands before && ok so every entry is still checked after an earlier
                // failure. With ok first, short-circuit evaluation would skip it.
                ok = CheckFile(chunk.payload, queue) && ok;
            } else if (TagIs(chunk, kTagShortcut)) {
                ok = Shortcut(chunk.payload) && ok;
            } else if (TagIs(chunk, kTagProgram)) {
                // Launch values are written straight into the caller's values_, so a later chunk
                // with the same tag overwrites an earlier one.
                values_.program = LaunchValue(chunk.payload, kMaxLaunchValue);
            } else if (TagIs(chunk, kTagArguments)) {
                values_.arguments = LaunchValue(chunk.payload, kMaxLaunchValue);
            } else if (TagIs(chunk, kTagSetupProgram)) {
                // The setup program has its own length cap and passes through OptionsProgram.
                values_.setupProgram = OptionsProgram(LaunchValue(chunk.payload, kMaxSetupProgram));
            } else if (TagIs(chunk, kTagWebsite)) {
                values_.website = LaunchValue(chunk.payload, kMaxLaunchValue);
                // The website is also kept in the user store; a failed store does not fail the
                // run.
                StoreWebsite(values_.website);
            }
        }
        // A chunk cut off by the end of the file means the description itself is damaged.
        if (truncated) {
            Error(texts::kDescriptionUnreadable);
            ok = false;
        }

        // This counts the files found stale, not the ones patched successfully.
        outcome.filesQueued = static_cast<int>(queue.size());
        // With nothing queued, the progress bar is never touched.
        if (queue.empty()) return ok;
        // snprintf truncates to 63 characters if a formatted count line is longer. Three queued
        // files, for example, give kFilesNeedPatching with 3.
        char count[64];
        if (queue.size() == 1)
            std::snprintf(count, sizeof count, "%s", texts::kOneFileNeedsPatching);
        else
            std::snprintf(count, sizeof count, texts::kFilesNeedPatching, static_cast<int>(queue.size()));
        observer_.Log(count, LineStyle::Normal);
        observer_.Log("", LineStyle::Normal);
        // The progress bar is shown and zeroed before the first file download.
        observer_.ResetProgress(true);
        for (const QueuedFile& file : queue) {
            if (flags_.cancelRequested.load()) {
                cancelled_ = true;
                return false;
            }
            // As with chunks, PatchOne runs first so a failed file does not stop the later ones.
            ok = PatchOne(file) && ok;
            // A cancel inside PatchOne stops the remaining files at once.
            if (cancelled_) return false;
        }
        return ok;
    }

    // Returns false only for a bad entry. A file that needs patching is queued and still counts as
    // success.
    bool CheckFile(std::string_view payload, std::vector<QueuedFile>& queue) {
        const std::optional<FileEntry> entry = ParseFileEntry(payload);
        if (!entry) {
            Error(texts::kShortFileEntry);
            return false;
        }
        // Only paths the run writes or reads are resolved; each must stay inside the installation.
        const bool writes = entry->Method() != static_cast<uint8_t>(InstallMethod::VerifyOnly);
        // The local path is only checked when the entry writes a file. A VerifyOnly entry is
        // checked by its checked path alone.
        if (writes && !InstallationPath(settings_.installDir, entry->localPath)) {
            Error(Format(texts::kUnsafePath, entry->localPath));
            return false;
        }
        if (!InstallationPath(settings_.installDir, entry->CheckedPath())) {
            Error(Format(texts::kUnsafePath, entry->CheckedPath()));
            return false;
        }
        // A file outside the installation, a missing file or a CRC mismatch all queue the entry.
        if (!EntryIsCurrent(settings_.installDir, *entry))
            queue.push_back({entry->crc, entry->CheckedPath(), entry->flags, entry->localPath, entry->remoteName});
        return true;
    }

    // reason is preset so a failed parse still explains itself; MakeShortcut replaces it when it
    // fails. A damaged entry is logged with an empty name.
    bool Shortcut(std::string_view payload) {
        const std::optional<ShortcutEntry> entry = ParseShortcutEntry(payload);
        std::string reason = "the entry is damaged";
        if (entry && MakeShortcut(settings_.installDir, *entry, &reason)) return true;
        Error(Format(texts::kShortcutFailed, entry ? entry->name : std::string()) + " (" + reason + ")");
        return false;
    }

    // Loops until the file installs, the run is cancelled or the observer declines a retry. After
    // a successful install, a CRC mismatch is only reported through ReportBadCrc and still returns
    // true.
    bool PatchOne(const QueuedFile& file) {
        for (;;) {
            std::string failureText;
            if (Fetch(file.remoteName, file.localPath, file.flags & kMethodMask, &failureText)) {
                const std::optional<std::string> checked = InstallationPath(settings_.installDir, file.checkPath);
                const std::optional<uint32_t> crc = checked ? FileCrc(*checked) : std::nullopt;
                if (!crc || *crc != file.crc) observer_.ReportBadCrc(texts::kBadCrc);
                return true;
            }
            // Checked before asking, so no retry question appears once cancelling has begun.
            if (cancelled_ || flags_.cancelRequested.load()) {
                cancelled_ = true;
                return false;
            }
            // An empty failure text falls back to the default download error; kTryAgain is
            // appended to either one.
            const std::string question = (failureText.empty() ? texts::kDownloadErrorDefault : failureText) + texts::kTryAgain;
            // Declining fails this file only; Steps goes on with the next one.
            if (!observer_.AskRetry(question)) return false;
        }
    }

    const PatchSettings& settings_;
    PatchObserver& observer_;
    SharedFlags& flags_;
    LaunchValues& values_;
    const std::string scratch_;
    bool cancelled_ = false;
};

}  // namespace

// False when the checked path leaves the installation, the file cannot be read for a CRC, or the
// CRC differs.
bool EntryIsCurrent(const std::string& installDir, const FileEntry& entry) {
    const std::optional<std::string> checked = InstallationPath(installDir, entry.CheckedPath());
    if (!checked) return false;
    const std::optional<uint32_t> crc = FileCrc(*checked);
    return crc && *crc == entry.crc;
}

// Each call builds a fresh Run, so cancelled_ starts false every time.
RunOutcome RunPatch(const PatchSettings& settings, PatchObserver& observer, SharedFlags& flags, LaunchValues& values) {
    Run run(settings, observer, flags, values);
    return run.Execute();
}

namespace {

// One run at a time per installation: both would download into the same scratch file and replace
// the same files. The lock is on the installation folder itself (no lock file to leave behind) and
// goes with the process, however it ends.
class InstallationLock {
public:
    // Opens the installation folder itself read-only; fd_ stays negative if that fails. O_CLOEXEC
    // keeps an exec'd program from inheriting the descriptor and with it the lock.
    explicit InstallationLock(const std::string& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    // Closing the descriptor releases the flock.
    ~InstallationLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Copying is deleted so the descriptor is closed exactly once.
    InstallationLock(const InstallationLock&) = delete;
    InstallationLock& operator=(const InstallationLock&) = delete;

    // A folder that cannot be opened is not locked here: the run itself then says what is wrong.
    bool TryTake() { return fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

private:
    // The open folder descriptor, or a negative value if opening failed.
    int fd_;
};

// While waiting for the lock, a cancellation is noticed within this interval.
constexpr auto kLockPollInterval = std::chrono::milliseconds(100);

}  // namespace

// Logs the title and credits, waits for the lock, runs the patch, reports the result, removes the
// scratch file and logs a closing line. values is a copy; RunPatch fills it and RunEnded receives
// it. runFinished is stored last on both return paths, so a waiter sees it only after every report
// was queued.
RunOutcome RunWorker(const PatchSettings& settings, WorkerObserver& observer, SharedFlags& flags, LaunchValues values) {
    observer.Log(texts::kTitle, LineStyle::Normal);
    for (const char* line : texts::kCredits) observer.Log(line, LineStyle::Normal);
    observer.Log("", LineStyle::Normal);
    InstallationLock lock(settings.installDir);
    // The waiting notice is logged once, on the first failed attempt; later attempts poll
    // silently.
    if (!lock.TryTake()) {
        observer.Log(texts::kAnotherUpdater, LineStyle::Normal);
        while (!lock.TryTake()) {
            if (flags.cancelRequested.load()) {
                // RunPatch never runs on this path, so filesQueued keeps its default and the run
                // ends unclean.
                RunOutcome outcome;
                outcome.cancelled = true;
                observer.RunEnded(values, false);
                observer.Log("", LineStyle::Normal);
                observer.Log(texts::kErrorsOccured, LineStyle::Highlighted);
                flags.runFinished.store(true);
                return outcome;
            }
            std::this_thread::sleep_for(kLockPollInterval);
        }
    }
    const RunOutcome outcome = RunPatch(settings, observer, flags, values);
    // Play and Options depend on this value, so a cancelled run is never clean even if its steps
    // succeeded.
    const bool clean = outcome.ok && !outcome.cancelled;
    observer.RunEnded(values, clean);
    std::error_code ignored;
    // The scratch file is removed after every run that held the lock. A missing file and any other
    // error are ignored.
    std::filesystem::remove(platform::JoinPath(settings.installDir, kScratchFileName), ignored);
    observer.Log("", LineStyle::Normal);
    if (clean)
        observer.Log(texts::kAllUpToDate, LineStyle::Normal);
    else
        observer.Log(texts::kErrorsOccured, LineStyle::Highlighted);
    flags.runFinished.store(true);
    return outcome;
}

}  // namespace updater
