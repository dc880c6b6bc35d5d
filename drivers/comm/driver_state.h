// Everything one loaded Q_socks2 holds: the client's callbacks, the one socket and the hidden window
// its events come to, the output queue with its flags, and the traffic counters written at unload.
// All of it is touched only on the client's thread (entries and window messages alike).
#pragma once

#include <cstdint>
#include <string>

#include "comm/test_hooks.h"
#include "comm_config.h"
#include "drivers/comm_driver.h"
#include "output_queue.h"
#include "platform/sockets.h"
#include "platform/window.h"

namespace comm {

// Socket events come as this window message. The second number is accepted as well for anything
// that posts events under it; reads are only taken for the first.
inline constexpr uint32_t kSocketMessage = platform::kMsgUser + 5;
inline constexpr uint32_t kSocketMessageAlternate = platform::kMsgUser + 6;

inline constexpr char kWindowClassName[] = "QS2_COMM";
inline constexpr char kWindowTitle[] = "Quorin Sockets Interface";

// Output leaves in pieces below a typical network packet.
inline constexpr size_t kSendPieceBytes = 1400;
// Socket buffer sizes asked for on each new connection.
inline constexpr int32_t kSocketBufferBytes = 16384;

// The datagram port announced to the server: a random pick from 128 ports starting here.
inline constexpr uint16_t kDatagramPortBase = 12804;
inline constexpr uint32_t kDatagramPortSpread = 0x7F;

// Counters, 32 bits each, as the statistics keys hold them.
struct TrafficCounters {
    uint32_t streamMessagesQueued = 0;  // _SendToCommEngine@8 calls that queued ("raw")
    uint32_t streamSends = 0;           // send calls that sent bytes ("actual")
    uint32_t streamBytesSent = 0;
    uint32_t streamDeliveries = 0;      // receive-callback calls
    uint32_t streamBytesReceived = 0;
    uint32_t blockingErrors = 0;
    // This driver carries no datagrams; the figures are kept so the statistics list them.
    uint32_t datagramsSent = 0;
    uint32_t datagramBytesSent = 0;
    uint32_t datagramsReceived = 0;
    uint32_t datagramBytesReceived = 0;
};

struct CommDriver {
    drivers::ConnectCallback onConnect = nullptr;
    drivers::StreamReceiveCallback onStreamReceive = nullptr;
    drivers::CloseCallback onClose = nullptr;
    drivers::DatagramReceiveCallback onDatagramReceive = nullptr;  // kept, never called

    platform::WindowHandle window = nullptr;
    bool classRegistered = false;

    platform::Socket socket = platform::kInvalidSocket;
    // Counts connections, so a read loop can tell that a callback closed or replaced the connection
    // it was reading from (the new socket may even get the same number).
    uint32_t connectionNumber = 0;

    uint16_t datagramPort = 0;
    intptr_t storedValue = 0;  // _CommConfig@8 operation 1

    OutputQueue output;
    bool blocked = false;  // the socket refused output; only its write event clears this
    bool hold = false;     // queued output leaves only through service passes
    uint32_t lastServiceFlush = 0;
    uint32_t fastServerMask = 0;

    TrafficCounters counters;

    MillisecondSource clock = nullptr;  // null: platform::MillisecondTimer
    SendFunction send = nullptr;        // null: platform::SendSocket
};

// The one instance of this library.
CommDriver& Driver();

// Sends queued output in pieces until the queue is empty or the socket refuses more.
void FlushOutput(CommDriver& driver);

// One service pass of the client's message pump.
void ServicePass(CommDriver& driver);

// Closes the socket (if open), drops queued output and any of its events not yet handled.
void CloseConnection(CommDriver& driver);

// Starts connecting; false when the socket or its events cannot be set up.
bool StartConnection(CommDriver& driver, const char* server, int32_t port);

// The hidden window that receives the socket events; false when it cannot be made.
bool CreateSocketWindow(CommDriver& driver, void* instance);
// Destroys it and unregisters its class; the result of unregistering.
bool DestroySocketWindow(CommDriver& driver, void* instance);

// Writes [Bandwidth Usage Statistics] into the configuration file.
void WriteStatistics(const TrafficCounters& counters);

// The "TCP/IP Settings" dialog; 1 after OK (UseAltPort written), 0 after Cancel.
int32_t RunSettingsDialog();

}  // namespace comm
