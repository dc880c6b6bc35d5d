/*
 * Every function here reads and writes one file-local Profiling record, which TheProfiling hands
 * out by reference. Each mark closes the section the previous mark opened. It adds the elapsed
 * time to that section's sum and maximum and to the total. ProfileReport turns the sums into
 * shares and per-frame averages.
 */
#include "core/profiling.h"

#include <algorithm>
#include <cstdio>

#include "core/frame_timing.h"

namespace client {
namespace {

Profiling profiling;

}  // namespace

Profiling& TheProfiling() { return profiling; }

void ClearProfiling() {
    profiling.sections = {};
    profiling.totalMs = 0.0;
    profiling.measurements = 0;
    profiling.marked = false;
}

void EnableProfiling(bool enabled) {
    // Clearing first also resets marked, so the first mark after enabling only starts the clock
    // and charges nothing for the time spent disabled.
    if (enabled) ClearProfiling();
    profiling.enabled = enabled;
}

void ProfileMark(int section, double nowMs) {
    if (!profiling.enabled) return;
    if (profiling.marked) {
        // A clock that stepped backwards charges 0 ms rather than a negative time.
        const double spent = std::max(0.0, nowMs - profiling.lastMarkMs);
        SectionTimes& ended = profiling.sections[static_cast<size_t>(profiling.currentSection)];
        ended.sumMs += spent;
        ended.maximumMs = std::max(ended.maximumMs, spent);
        profiling.totalMs += spent;
        ++profiling.measurements;
    }
    profiling.marked = true;
    profiling.lastMarkMs = nowMs;
    // Out-of-range sections are clamped (9 becomes 7, -1 becomes 0), which keeps the array index
    // valid.
    profiling.currentSection = std::clamp(section, 0, kProfileSections - 1);
}

void ProfileMark(int section) {
    if (profiling.enabled) ProfileMark(section, FrameNowMs());
}

std::vector<std::string> ProfileReport() {
    std::vector<std::string> lines;
    // Eight marks make a frame: 80 measurements give 10 frames, so a 25 ms sum averages 2.5 ms.
    const double frames = profiling.measurements / static_cast<double>(kProfileSections);
    for (int section = 0; section < kProfileSections; ++section) {
        const SectionTimes& times = profiling.sections[static_cast<size_t>(section)];
        // Without measured time every figure is zero rather than a division by zero.
        const int percent = profiling.totalMs > 0.0 ? static_cast<int>(times.sumMs * 100.0 / profiling.totalMs) : 0;
        const double average = frames > 0.0 ? times.sumMs / frames : 0.0;
        char line[128];
        std::snprintf(line, sizeof line, "Profile %d, CPU_Percent %d, CPU_MsecAvg %f, CPU_MsecMax %f", section, percent,
                      average, times.maximumMs);
        lines.emplace_back(line);
    }
    return lines;
}

}  // namespace client
