// The crash report: on a fault that nothing handled, a plain-text record of the exception, the
// registers and the call stack is appended to CRASHES.TXT, and the player is told where it went
// (or warned about a known foreign module found on the stack).
#pragma once

#include <cstddef>

#include "platform/crash.h"

namespace client {

// Capacity of the text shown to the player, terminator included.
inline constexpr size_t kCrashUserTextBytes = 512;

inline constexpr const char* kCrashBoxTitle = "Quorin";
inline constexpr const char* kSupportAddress = "support@quorin.example";

inline constexpr const char* kCrashUserText =
    "An error has occured and has been recorded into CRASHES.TXT\n\n"
    "Please send this file to support@quorin.example, so that we can find what went wrong.\n\n"
    "Thank you!";

// Module names on the stack that replace the text with a warning, and the warnings. Both modules
// hook into other programs and were seen to break the game.
inline constexpr const char* kWebHancerModule = "WEBHDLL.DLL";
inline constexpr const char* kSub7Module = "MTMTASK.DLL";
inline constexpr const char* kWebHancerWarning =
    "An error has occured. A third-party application, 'webHancer Customer Companion', was involved and "
    "may have interfered with the game code. You may find more information regarding webHancer at:\n\n"
    "    https://en.wikipedia.org/wiki/WebHancer\n\n"
    "It is recommended that you either uninstall or disable this software while playing.";
inline constexpr const char* kSub7Warning =
    "An error has occured. A Trojan horse, 'Sub7', was involved and may have interfered with the game "
    "code. You may find more information regarding Sub7 at:\n\n"
    "    https://en.wikipedia.org/wiki/Sub7\n\n"
    "It is HIGHLY RECOMMENDED that you download an antivirus and remove this program.";

// Appends the report for `info` to `fileName` and leaves the player's text in `userText`
// (kCrashUserTextBytes). A file that cannot be opened leaves only the text prepared.
void WriteCrashReport(const platform::CrashInfo& info, const char* fileName, char* userText);

// Installs the client's last-resort handler: report, teardown, the box with the report's text,
// then the process ends with status 0 as a normal exit of the client does. Call from main, once the
// sanitizer runtimes (in test builds) have installed their own handlers.
void InstallClientCrashGuard();

}  // namespace client
