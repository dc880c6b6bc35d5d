// Every line the patch run writes to the log and every text it shows in a box. Players and patch
// maintainers know these lines (and search for them), so their wording and spelling stay as they are.
#pragma once

namespace updater::texts {

// The worker writes this title as the first log line, then each credit line in order.
inline constexpr const char* kTitle = "Quorin Updater";
inline constexpr const char* kCredits[] = {
    "Patch protocol 1.3 for Linux",
    "Written by the Quorin suite team",
};

// There are two levels of report, for a version file that asks for more than the updater's own
// protocol numbers.
inline constexpr const char* kDangerouslyOutOfDate = "This patcher is dangerously out of date.";
inline constexpr const char* kOutOfDate = "This patcher is out of date.";
// The singular line is kept apart from the plural one. The plural is a printf format whose %d
// takes the queued count, an int as RunOutcome::filesQueued is.
inline constexpr const char* kOneFileNeedsPatching = "1 file needs to be patched.";
inline constexpr const char* kFilesNeedPatching = "%d files need to be patched.";
// This goes through ReportBadCrc, which tells the player and asks nothing. The blank line splits
// the two sentences in the box.
inline constexpr const char* kBadCrc =
    "The file you just downloaded has an incorrect CRC.\n\nPlease notify the patch maintainer.";
inline constexpr const char* kDownloadErrorDefault = "An error occured while downloading this file.";
// It starts with a blank line so that it can follow a failure text and turn it into a yes-or-no
// question.
inline constexpr const char* kTryAgain = "\n\nWould you like to try again?";
inline constexpr const char* kShortFileEntry = "A file entry of the patch description is too short.";
// %s takes the local path as the description wrote it. InstallationPath lists what counts as
// outside.
inline constexpr const char* kUnsafePath = "'%s' lies outside the installation and was refused.";
inline constexpr const char* kNoPatchServer = "No patch server has been set up.";
inline constexpr const char* kDescriptionUnreadable = "The patch description could not be read.";
inline constexpr const char* kVersionUnreadable = "The version file could not be read.";
inline constexpr const char* kShortcutFailed = "The shortcut '%s' could not be created.";

// Download.
inline constexpr const char* kCheckingForUpdates = "Checking for updates...";
inline constexpr const char* kRetrieving = "Retrieving %s...";
inline constexpr const char* kConnectionFailed = "Connection failed.";
inline constexpr const char* kCanceledByUser = "Canceled by user.";
inline constexpr const char* kCouldNotSetReadBuffer = "Could not set read buffer.";
// Both lines take a file name for %s. The second also takes a number for %d.
inline constexpr const char* kNotFound = "'%s' was not found.";
inline constexpr const char* kNotFoundWithCode = "'%s' was not found (%d).";
inline constexpr const char* kCouldNotWriteFile = "Could not write to file.";
// The scratch file has one fixed name (kScratchFileName), so two copies of the patcher running at
// once would both open the same file.
inline constexpr const char* kScratchNotWritable =
    "A temporary file could not be opened for writing.\nPlease make sure another copy of the patcher is not running.";
inline constexpr const char* kDidNotFinish = "'%s' did not finish downloading.";

// Internet errors while reading, by cause.
inline constexpr const char* kTooManySockets = "Too many sockets are open.";
inline constexpr const char* kNetworkDown = "The network is done.";
inline constexpr const char* kNetworkUnreachable = "The network is unreachable.";
inline constexpr const char* kNetworkReset = "The network was reset.";
inline constexpr const char* kConnectionAborted = "The connection was aborted.";
inline constexpr const char* kConnectionReset = "The connection was reset.";
inline constexpr const char* kConnectionTimedOut = "The connection timed out.";
// This is the line for a read failure whose cause has no line of its own above.
inline constexpr const char* kUnknownInternetError = "An unknown Internet error occured.";

// File errors while writing, by cause.
inline constexpr const char* kBadPath = "Could not write to the path.";
inline constexpr const char* kTooManyFiles = "You have too many files open.";
inline constexpr const char* kTooManyDirectories = "You have too many directories.";
inline constexpr const char* kHardwareError = "Your hard drive may be faulty.";
inline constexpr const char* kFileInUse = "The file is in use.";
inline constexpr const char* kDiskFull = "Your hard drive is full.";
// This is the line for an errno cause that has no line of its own above.
inline constexpr const char* kUnknownDiskError = "An unknown disk error occured.";

// Install.
inline constexpr const char* kCopying = "Copying %s...";
inline constexpr const char* kCouldNotCopy = "Could not copy the file.";
inline constexpr const char* kExtracting = "Extracting %s...";
inline constexpr const char* kCouldNotOpenForWriting = "Could not open file for writing.";
// These are fragments, not whole lines. Joined as a quote, the file name, this text, kProductName
// and kNotRunningTail, they give for game.exe: 'game.exe' could not be opened for writing, a line
// break, then Please make sure Quorin is not running.
inline constexpr const char* kNotWritableFailure = "' could not be opened for writing.\nPlease make sure ";
inline constexpr const char* kNotRunningTail = " is not running.";
inline constexpr const char* kProductName = "Quorin";
inline constexpr const char* kArchiveIncomplete = "The archive was incomplete.";
inline constexpr const char* kCouldNotDecompress = "Could not decompress the file.";
inline constexpr const char* kUnknownProtocol = "An unknown protocol was requested.";

// End of the run.
inline constexpr const char* kErrorsOccured = "Errors occured during patching.";
inline constexpr const char* kAnotherUpdater =
    "Another updater is patching this installation; waiting for it to finish...";
inline constexpr const char* kAllUpToDate = "All files up to date! Please click 'Play'.";

// Buttons and the window.
inline constexpr const char* kWindowTitle = "Quorin";
// These are the messages that StartPlay, StartOptions and OpenWebsite give back instead of
// nullptr, and each button has one pair: nothing set up, and the start failed.
inline constexpr const char* kNoProgram = "No program executable has been set up.";
inline constexpr const char* kProgramFailed =
    "Could not run the main executable.\n\nEither this program is not fully installed,\nor the installation is corrupt.";
inline constexpr const char* kNoSetupProgram = "No setup executable has been set up.";
inline constexpr const char* kSetupFailed =
    "Could not load Options.\n\nEither this program is not fully installed,\nor the installation is corrupt.";
inline constexpr const char* kNoWebsite = "No website has been set up.";
inline constexpr const char* kWebsiteFailed = "Could not launch Internet Explorer.";
inline constexpr const char* kConfirmInterrupt = "Are you sure you wish to interrupt the patching process?";

}  // namespace updater::texts
