// The switches the debug console flips and the figures it keeps between commands. The world drawing,
// the map transfer and the map editor read them as they are built; the console only sets them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace client {

inline constexpr size_t kZoneSectorCount = 1024;

struct DebugSwitches {
    bool gridOverlay = false;
    bool viewMode = false;
    bool fastMapTransfer = false;
    bool keyScrolling = false;
    bool musicEnabled = true;
    // One local revision number per map sector, recorded by the sector handler while present.
    std::unique_ptr<std::array<uint16_t, kZoneSectorCount>> zones;
    // The traffic figures count from here (milliseconds of the wait clock).
    uint32_t trafficTimeBaseMs = 0;
};

DebugSwitches& Debug();
// Back to a fresh process's switches (a new run, a test).
void ResetDebugSwitches();

}  // namespace client
