// Binding an entry by its DriverExport, so the slot gets the entry's own function type.
#pragma once

#include "drivers/driver_common.h"
#include "platform/library.h"

namespace drivers {

// The entry from the library, or nullptr when the library does not export it.
template <typename Function>
Function BindExport(platform::Library* library, DriverExport<Function> entry) {
    return platform::BindEntryAs<Function>(library, entry.name);
}

}  // namespace drivers
