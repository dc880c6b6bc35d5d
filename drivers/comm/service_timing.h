// When a service pass sends the queued output: every 200 ms in hold mode, every 10 ms for servers
// on the maker's own network, or at once when enough is waiting to fill a good part of a packet.
#pragma once

#include <cstddef>
#include <cstdint>

namespace comm {

inline constexpr uint32_t kServiceIntervalMs = 200;
inline constexpr uint32_t kFastServiceIntervalMs = 10;
// Queued bytes that make a service pass send at once, however short the wait.
inline constexpr size_t kServiceFlushBytes = 800;

// The part of the server address (in network byte order, as it lies in memory) that picks the fast
// interval, and the value that does.
inline constexpr uint32_t kFastServerMaskBits = 0xFF0;
inline constexpr uint32_t kFastServerMask = 0x140;

// The address's fast-server mask. The figure is taken from the address's bytes as they lie in memory
// on the little-endian machines the rule was made for, so it is the same on any machine.
uint32_t FastServerMaskOf(uint32_t networkOrderAddress);

uint32_t ServiceIntervalFor(uint32_t fastServerMask);

// True when a service pass at `now` should flush: 800 bytes or more are queued, or more than the
// interval has passed since the last flush (either way round: a clock that jumps back counts too).
bool ServiceFlushDue(size_t queuedBytes, uint32_t now, uint32_t lastFlush, uint32_t interval);

}  // namespace comm
