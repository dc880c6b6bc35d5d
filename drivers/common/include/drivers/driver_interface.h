// Every kind's table in one place, for the client's binding and for tools that list or check
// driver libraries.
#pragma once

#include <cstdint>
#include <span>

#include "drivers/audio_driver.h"
#include "drivers/comm_driver.h"
#include "drivers/display_driver.h"
#include "drivers/driver_common.h"
#include "drivers/input_driver.h"
#include "drivers/parental_driver.h"

namespace drivers {

// The entries the client binds from a library of the kind, in binding order. Empty for the
// parental-controls kind (the client reads its settings itself) and for unknown kinds.
constexpr std::span<const DriverEntry> BoundEntries(int32_t kind) {
    switch (kind) {
        case kKindCommunications: return kCommEntries;
        case kKindInput: return kInputEntries;
        case kKindDisplay: return kDisplayEntries;
        case kKindAudio: return kAudioEntries;
        default: return {};
    }
}

// Entries our drivers of the kind export beyond the common and the bound ones.
constexpr std::span<const DriverEntry> OtherEntries(int32_t kind) {
    if (kind == kKindDisplay) return kDisplayOtherEntries;
    return {};
}

}  // namespace drivers
