// Packets out of the comm driver's deliveries: the byte stream, where packets may be split across
// deliveries or share one, and datagrams, which carry whole packets with a sequence number each.
#pragma once

#include <cstddef>
#include <cstdint>

namespace protocol {

inline constexpr size_t kStreamBufferBytes = 65536;
// A datagram packet counts as stale when its sequence number lies at most this far behind the last
// one; further behind, the numbers wrapped around.
inline constexpr uint32_t kStaleWindow = 64;

// The comm driver's stream-receive callback: appends the bytes and dispatches every whole packet.
// A handler that pumps messages may cause nested deliveries; their packets are dispatched in order
// behind the one being handled.
void OnStreamReceive(int32_t error, uint32_t count, const uint8_t* bytes);

// The datagram-receive callback: dispatches the packets of one datagram, stale ones only counted.
void OnDatagramReceive(int32_t error, uint32_t count, const uint8_t* bytes);

// Whether a datagram packet with sequence number `sequence` is stale after `last`.
bool IsStaleSequence(uint8_t sequence, uint8_t last);

// Bytes waiting in the stream buffer for the rest of their packet.
size_t BufferedStreamBytes();
uint8_t LastDatagramSequence();

// Empties the stream buffer and forgets the last datagram sequence (a fresh connection).
void ResetPacketFraming();

}  // namespace protocol
