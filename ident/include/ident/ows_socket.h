// OWSocket: one listening TCP socket whose connections land in a fixed table of slots, with every
// socket event turned into a call of one host callback. Events arrive as window messages on a hidden
// window of the library's own, so callbacks only ever run inside owsPoll(), on the host's thread.
#pragma once

#include <cstdint>

#include "platform/exports.h"

// Callback events.
enum : int32_t {
    kOwsAccepted = 0,  // a connection was accepted into `slot`
    kOwsClosed = 1,    // the peer closed the connection of `slot`
    kOwsData = 2,      // `length` bytes arrived on `slot`; `data` is followed by a zero byte
};

// (event, slot, length, data); `data` is valid only during the call.
using OwsCallback = void (*)(int32_t event, int32_t slot, int32_t length, const char* data);

// The window message on which the hidden window receives socket events.
constexpr uint32_t kOwsSocketMessage = 0x0400 + 1;
// Slot counts and ports are accepted only in this range.
constexpr int32_t kOwsMaxValue = 32767;
constexpr int32_t kOwsListenBacklog = 5;
constexpr int32_t kOwsReceiveChunk = 512;

extern "C" {
// Stores the callback and slot count, then listens on `port` on every interface when both the slot
// count and the port lie in 1..32767. Nothing is reported; owsListeningPort() tells the outcome.
QUORIN_EXPORT_API void owsListen(OwsCallback callback, int32_t slotCount, int32_t port);
// The same on one local address (network byte order; 0 is every interface).
QUORIN_EXPORT_API void owsListenAt(OwsCallback callback, int32_t slotCount, int32_t port, uint32_t address);
// The port the layer listens on, or 0 when it does not listen; owsListenError() gives the socket
// error of the last failed attempt (0 when it did not fail).
QUORIN_EXPORT_API int32_t owsListeningPort(void);
QUORIN_EXPORT_API int32_t owsListenError(void);
// Handles every event waiting for the hidden window; all callbacks happen in here.
QUORIN_EXPORT_API void owsPoll(void);

// Sends on an in-use slot as one send call; ignored for a free or out-of-range slot. Integers go out
// little-endian in their own width.
QUORIN_EXPORT_API void owsSendInt8(int32_t slot, int8_t value);
QUORIN_EXPORT_API void owsSendUInt8(int32_t slot, uint8_t value);
QUORIN_EXPORT_API void owsSendInt16(int32_t slot, int16_t value);
QUORIN_EXPORT_API void owsSendUInt16(int32_t slot, uint16_t value);
QUORIN_EXPORT_API void owsSendInt32(int32_t slot, int32_t value);
QUORIN_EXPORT_API void owsSendUInt32(int32_t slot, uint32_t value);
QUORIN_EXPORT_API void owsSendBytes(int32_t slot, const char* bytes, int32_t length);
QUORIN_EXPORT_API void owsSendUBytes(int32_t slot, const unsigned char* bytes, int32_t length);
}

// The overloaded forms callers in C++ write.
inline void owsSend(int32_t slot, int8_t value) { owsSendInt8(slot, value); }
inline void owsSend(int32_t slot, uint8_t value) { owsSendUInt8(slot, value); }
inline void owsSend(int32_t slot, int16_t value) { owsSendInt16(slot, value); }
inline void owsSend(int32_t slot, uint16_t value) { owsSendUInt16(slot, value); }
inline void owsSend(int32_t slot, int32_t value) { owsSendInt32(slot, value); }
inline void owsSend(int32_t slot, uint32_t value) { owsSendUInt32(slot, value); }
inline void owsSend(int32_t slot, const char* bytes, int32_t length) { owsSendBytes(slot, bytes, length); }
inline void owsSend(int32_t slot, const unsigned char* bytes, int32_t length) { owsSendUBytes(slot, bytes, length); }
