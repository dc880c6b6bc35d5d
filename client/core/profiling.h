// Where a game frame's time goes: when enabled, the game loop marks the start of each of its eight
// sections, and the time since the previous mark is charged to the section that just ended. The
// debug console enables it, shows the figures and clears them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace client {

inline constexpr int kProfileSections = 8;

struct SectionTimes {
    double sumMs = 0.0;
    double maximumMs = 0.0;
};

struct Profiling {
    bool enabled = false;
    std::array<SectionTimes, kProfileSections> sections{};
    double totalMs = 0.0;
    uint32_t measurements = 0;  // eight per profiled frame
    double lastMarkMs = 0.0;
    int currentSection = 0;
    bool marked = false;  // no section has started since enabling: the first mark only sets the clock
};

Profiling& TheProfiling();

// Turns profiling on with cleared figures, or off (the figures stay for a last look).
void EnableProfiling(bool enabled);
void ClearProfiling();
// Marks the start of `section` at `nowMs`: charges the time since the last mark to the section that
// ran until now. Does nothing while profiling is off.
void ProfileMark(int section, double nowMs);
// The same at the frame clock's now; the clock is read only while profiling is on, so the marks
// cost a game frame nothing otherwise.
void ProfileMark(int section);

// One line per section: its share of all profiled time in percent, its average per frame and its
// longest run. Sections without time show zeros.
std::vector<std::string> ProfileReport();

}  // namespace client
