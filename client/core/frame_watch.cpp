#include "core/frame_watch.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock.h"

namespace client {
namespace {

constexpr uint32_t kWriteEveryMs = 1000;

struct FrameWatch {
    bool looked = false;
    std::string path;  // empty: nobody watches
    uint64_t frames = 0;
    uint32_t lastWriteMs = 0;
    bool written = false;
};

FrameWatch& Watch() {
    static FrameWatch watch;
    return watch;
}

void WriteCount(FrameWatch& watch) {
    // Rewritten in place: the watcher reads a line that is at most one second old. A short write
    // only delays the next reading, so no error is kept.
    if (FILE* file = std::fopen(watch.path.c_str(), "w")) {
        std::fprintf(file, "frames %llu\n", static_cast<unsigned long long>(watch.frames));
        std::fclose(file);
    }
}

}  // namespace

void NoteFramePresented() {
    FrameWatch& watch = Watch();
    ++watch.frames;
    if (!watch.looked) {
        watch.looked = true;
        if (const char* path = std::getenv("QUORIN_FRAME_COUNTER")) watch.path = path;
    }
    if (watch.path.empty()) return;
    const uint32_t now = platform::MillisecondTimer();
    if (watch.written && now - watch.lastWriteMs < kWriteEveryMs) return;
    watch.written = true;
    watch.lastWriteMs = now;
    WriteCount(watch);
}

uint64_t FramesPresented() { return Watch().frames; }

}  // namespace client
