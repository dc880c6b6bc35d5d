/*
 * Keeps one process-wide set of debug switches and resets it.
 */
#include "core/debug_switches.h"

namespace client {

DebugSwitches& Debug() {
    static DebugSwitches switches;
    return switches;
}

// Assigning a fresh object also frees any zones array held.
void ResetDebugSwitches() { Debug() = DebugSwitches(); }

}  // namespace client
