// The one way packets leave the client: every exchange that talks to the server sends through here,
// so the traffic counters and the count report see all of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "protocol/channels.h"

namespace protocol {

// Payloads up to this size are framed in a fixed buffer; larger ones in a buffer of their own.
inline constexpr size_t kSendBufferBytes = 1024;
inline constexpr size_t kFixedBufferPayloadLimit = 1020;
// The length field cannot carry more.
inline constexpr size_t kMaxSendPayload = 32767;

// Every this many packets the client reports its counts on kCountReportChannel.
inline constexpr uint32_t kCountReportInterval = 64;
inline constexpr uint8_t kCountReportChannel = protocol::channel::kCountReport;
inline constexpr size_t kCountReportPayload = 8;

// Frames the payload (packed15 length, channel, payload) and hands it to the comm driver in one
// call. Returns the driver's result: non-zero when queued. A packet the driver refused (no
// connection, no driver) or that cannot be framed (payload over kMaxSendPayload) returns 0 and is
// not counted, so the count report only ever claims what left.
int32_t SendPacket(uint8_t channel, size_t payloadLength, const uint8_t* payload);

}  // namespace protocol
