// The comm driver's entries (kind kKindCommunications): one connection to the game server that
// carries the client's byte stream, and the four callbacks through which the driver reports.
//
// The driver knows nothing of message framing: it sends whatever bytes the client queues and hands
// the client whatever bytes arrive. Every callback runs on the client's thread, from inside its
// message pump (a socket event or a _CommConfig@8 service pass), never from another thread.
#pragma once

#include <cstdint>

#include "drivers/driver_common.h"

namespace drivers {

// Callbacks the client registers. Error codes are 0 for success, else the platform's socket error
// (or a negative code of a driver that has its own). Received bytes belong to the driver and are
// valid only during the call.

// The connection attempt ended; error 0 means connected.
using ConnectCallback = void (*)(int32_t error);
// Bytes of the stream arrived (one or more; no message boundaries).
using StreamReceiveCallback = void (*)(int32_t error, uint32_t count, const uint8_t* bytes);
// The server or the network closed the connection.
using CloseCallback = void (*)(int32_t error);
// One datagram arrived. Neither of our comm drivers delivers datagrams; others may.
using DatagramReceiveCallback = void (*)(int32_t error, uint32_t count, const uint8_t* bytes);

// Operations of _CommConfig@8.
enum CommConfigOperation : int32_t {
    kCommConfigStoreValue = 1,   // keeps the value; no further effect
    kCommConfigDatagramPort = 2,  // returns the datagram port the client announces to the server
    kCommConfigService = 3,       // one service pass: deliver pending events, flush queued output
    kCommConfigHoldOn = 4,        // queue sends until the next service pass
    kCommConfigHoldOff = 5,       // send each message as it is queued
};

// "_InitCommEngineEx@16": registers the four callbacks (any may be null); 1.
using InitCommEngineExFn = int32_t (*)(ConnectCallback connect, StreamReceiveCallback streamReceive,
                                       CloseCallback close, DatagramReceiveCallback datagramReceive);
// "_InitCommEngine@12": as _InitCommEngineEx@16, the receive callback doubling for datagrams
// (the two receive callbacks share one signature for this reason); 1.
using InitCommEngineFn = int32_t (*)(ConnectCallback connect, StreamReceiveCallback receive,
                                     CloseCallback close);
// "_ConnectCommEngine@8": closes any connection and starts connecting to a dotted address or host
// name; the outcome arrives through the connect callback. 1 when started, 0 when not.
using ConnectCommEngineFn = int32_t (*)(const char* server, int32_t port);
// "_SendToCommEngine@8": queues one framed message (the bytes stay the caller's and are copied);
// non-zero on success, 0 when no connection is open.
using SendToCommEngineFn = int32_t (*)(uint32_t count, const uint8_t* bytes);
// "_SendToCommEngineUDP@8": sends one datagram, where the driver supports it.
using SendToCommEngineUDPFn = int32_t (*)(uint32_t count, const uint8_t* bytes);
// "_CloseCommEngine@0": closes the connection and drops queued output; 1.
using CloseCommEngineFn = int32_t (*)();
// "_UnloadCommEngine@0": writes the traffic statistics and releases everything.
using UnloadCommEngineFn = int32_t (*)();
// "_CommConfig@8": a CommConfigOperation with a value (a number, or a pointer for drivers that take
// one, hence pointer-wide); the operation's result, 0 for an unknown operation.
using CommConfigFn = int32_t (*)(int32_t operation, intptr_t value);

inline constexpr DriverExport<InitCommEngineExFn> kInitCommEngineEx{"_InitCommEngineEx@16"};
inline constexpr DriverExport<InitCommEngineFn> kInitCommEngine{"_InitCommEngine@12"};
inline constexpr DriverExport<ConnectCommEngineFn> kConnectCommEngine{"_ConnectCommEngine@8"};
inline constexpr DriverExport<SendToCommEngineFn> kSendToCommEngine{"_SendToCommEngine@8"};
inline constexpr DriverExport<SendToCommEngineUDPFn> kSendToCommEngineUDP{"_SendToCommEngineUDP@8"};
inline constexpr DriverExport<CloseCommEngineFn> kCloseCommEngine{"_CloseCommEngine@0"};
inline constexpr DriverExport<UnloadCommEngineFn> kUnloadCommEngine{"_UnloadCommEngine@0"};
inline constexpr DriverExport<CommConfigFn> kCommConfig{"_CommConfig@8"};

// The entries the client binds from the comm library, in binding order.
inline constexpr DriverEntry kCommEntries[] = {
    Entry(kInitCommEngineEx, EntryUse::kTested),
    Entry(kInitCommEngine, EntryUse::kNeverCalled),
    Entry(kConnectCommEngine, EntryUse::kRequired),
    Entry(kSendToCommEngine, EntryUse::kRequired),
    Entry(kSendToCommEngineUDP, EntryUse::kNeverCalled),
    Entry(kCloseCommEngine, EntryUse::kPartlyTested),  // tested at teardown, not at the ban check
    Entry(kUnloadCommEngine, EntryUse::kTested),
    Entry(kCommConfig, EntryUse::kPartlyTested),  // tested in the message pump, not elsewhere; absent:
                                                  // no service passes, the client still runs
};

}  // namespace drivers
