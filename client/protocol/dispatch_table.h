// The dispatch table of the game connection: per channel the handler that understands its payload,
// and whether the payload arrives scrambled. Each subsystem registers the handlers of its channels;
// a channel nobody handles is reported in the status lines and skipped.
#pragma once

#include <cstddef>
#include <cstdint>

namespace protocol {

inline constexpr size_t kChannelCount = 256;
inline constexpr const char* kUnrecognizedPacketFormat =
    "Unrecognized packet received (channel %d, length %d). You may have an old version of the client!";

// A handler gets the (descrambled) payload and its length and must not read past it. The payload
// is valid only during the call; the handler may change it.
using ChannelHandler = void (*)(uint8_t* payload, size_t length);

// Sets (or, with nullptr, removes) the handler of a channel.
void RegisterChannelHandler(uint8_t channel, ChannelHandler handler);
ChannelHandler ChannelHandlerOf(uint8_t channel);
// Empties the table and puts back the channels the client reads and ignores on purpose.
void ResetDispatchTable();

// Undoes the scrambling in place: byte i ^= (i + 1) & 0xFF.
void DescramblePayload(uint8_t* payload, size_t length);

// Counts the packet (wireBytes: length field, channel and payload bytes on the wire) and, unless it
// is stale, descrambles it where needed and hands it to its handler.
void DispatchPacket(uint8_t channel, uint8_t* payload, size_t length, bool stale, size_t wireBytes);

}  // namespace protocol
