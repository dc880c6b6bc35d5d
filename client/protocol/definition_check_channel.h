// Channel 64: after login the server announces the checksums of the two definition files, and a
// client whose files differ must stop. The definition-file loaders fill the check slot; this side
// places the check in the connection and ends the client when it fails.
#pragma once

#include <cstddef>
#include <cstdint>

#include "protocol/channels.h"
#include "protocol/upward_slots.h"

namespace protocol {

inline constexpr uint8_t kDataFileCheckChannel = protocol::channel::kDataFileCheck;
inline constexpr size_t kDataFileCheckPayload = 6;
inline constexpr const char* kDataFileCheckTitle = "Error";

// The comparison itself is the data layer's, through DataFileCheckSlot (upward_slots.h).

// The channel 64 handler: announcements shorter than 6 bytes are ignored; a mismatch shows its
// message, sets the quit flag, runs the teardown and ends the process.
void OnDataFileCheck(uint8_t* payload, size_t length);

}  // namespace protocol
