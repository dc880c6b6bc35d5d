// Diagnostic lines: stderr for whoever watches the terminal, and a time-stamped log in the user's
// configuration folder that survives the session (teardown announcements end up there).
#include <cstdio>
#include <mutex>
#include <string>

#include "corvane/system.h"
#include "corvane/text.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/user_store.h"

namespace corvane::System {
namespace {

std::mutex& NotifyMutex() {
    static std::mutex mutex;
    return mutex;
}

// One line: trailing line breaks dropped, inner ones turned into spaces.
std::string OneLine(const char* text) {
    std::string line = text != nullptr ? text : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return line;
}

std::string TimeStamp() {
    platform::LocalTime now = platform::NowLocal();
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second, now.millisecond);
    return stamp;
}

}  // namespace

std::string DiagnosticsLogPath() { return platform::JoinPath(platform::UserConfigDirectory(), kDiagnosticsLogName); }

void Notify(const char* text) {
    std::string line = OneLine(text);
    std::string stamped = TimeStamp() + " " + line + "\n";
    std::lock_guard<std::mutex> hold(NotifyMutex());
    std::fprintf(stderr, "%s\n", line.c_str());
    // Opened per line: notifications are rare, and an open handle would hide the log from a crash
    // report written by another process while the client still runs.
    const std::string path = DiagnosticsLogPath();
    std::FILE* log = std::fopen(path.c_str(), "ab");
    if (log == nullptr) return;  // stderr got the line; a missing log folder must not stop the caller
    std::fwrite(stamped.data(), 1, stamped.size(), log);
    const long size = std::ftell(log);
    std::fclose(log);
    // The full log steps aside whole (the rename replaces the older one at once); the next line
    // starts a new one.
    if (size > kDiagnosticsLogLimit) std::rename(path.c_str(), (path + ".old").c_str());
}

void Notify(const String& text) { Notify(text.C_Str()); }

}  // namespace corvane::System
