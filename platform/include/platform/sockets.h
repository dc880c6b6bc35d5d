// Non-blocking TCP/UDP sockets whose events arrive as window messages during the message pump, so
// socket callbacks run on the thread that pumps (the comm driver, the chat program, the ident
// responder).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/window.h"

namespace platform {

using Socket = intptr_t;
constexpr Socket kInvalidSocket = -1;

// Event bits: requested with SelectSocketEvents and carried in the low 16 bits of the message's
// lParam; the error code (SocketError values) is in the high 16 bits, wParam holds the socket.
enum : uint32_t {
    kSocketRead = 0x01,
    kSocketWrite = 0x02,
    kSocketAccept = 0x08,
    kSocketConnect = 0x10,
    kSocketClose = 0x20,
};

// Error codes, in the classic numbering that the suite's programs print and compare.
enum SocketError : int32_t {
    kSocketOk = 0,
    kSocketWouldBlock = 10035,
    kSocketInProgress = 10036,
    kSocketMessageTooLong = 10040,
    kSocketAddressInUse = 10048,
    kSocketNetworkDown = 10050,
    kSocketNetworkUnreachable = 10051,
    kSocketConnectionAborted = 10053,
    kSocketConnectionReset = 10054,
    kSocketNotConnected = 10057,
    kSocketTimedOut = 10060,
    kSocketConnectionRefused = 10061,
    kSocketHostUnreachable = 10065,
    kSocketHostNotFound = 11001,
    kSocketOtherError = 10004,
    kSocketInvalidArgument = 10022,
    kSocketNotSocket = 10038,
};

inline uint32_t SocketEventOf(intptr_t lParam) { return static_cast<uint32_t>(lParam) & 0xFFFFu; }
inline int32_t SocketErrorOf(intptr_t lParam) { return static_cast<int32_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFFu); }

// IPv4 addresses are kept in network byte order, as stored in memory by the classic socket API.
// Dotted text -> address; false when the text is not a dotted IPv4 address.
bool ParseIPv4(const char* text, uint32_t* networkOrderAddress);
std::string FormatIPv4(uint32_t networkOrderAddress);
// Host-name look-up (blocking); false when it fails.
bool ResolveHost(const char* name, uint32_t* networkOrderAddress);

Socket CreateTcpSocket();
Socket CreateUdpSocket();
bool CloseSocket(Socket socket);
bool SetSocketBufferSizes(Socket socket, int32_t receiveBytes, int32_t sendBytes);
bool SetSocketNonBlocking(Socket socket, bool nonBlocking);

// Results: >= 0 success; -1 failure with LastSocketError().
int32_t ConnectSocket(Socket socket, uint32_t networkOrderAddress, uint16_t port);
int32_t BindSocket(Socket socket, uint32_t networkOrderAddress, uint16_t port);
int32_t ListenSocket(Socket socket, int32_t backlog);
Socket AcceptSocket(Socket socket, uint32_t* peerAddress, uint16_t* peerPort);
int32_t SendSocket(Socket socket, const void* bytes, size_t count);
int32_t ReceiveSocket(Socket socket, void* buffer, size_t size);
int32_t SendSocketTo(Socket socket, const void* bytes, size_t count, uint32_t address, uint16_t port);
int32_t ReceiveSocketFrom(Socket socket, void* buffer, size_t size, uint32_t* address, uint16_t* port);
bool SocketLocalAddress(Socket socket, uint32_t* address, uint16_t* port);
bool SocketPeerAddress(Socket socket, uint32_t* address, uint16_t* port);

// The error of the last failing call of this thread, as a SocketError.
int32_t LastSocketError();

// Asks for `events` on the socket as `message` to `window` (and makes it non-blocking). `events` 0
// stops the notifications. Read and accept are posted again after each pump while data is waiting and
// the last one was handled; write is posted once when the socket becomes writable after a send that
// would have blocked (and once after connecting); connect once with its result; close once.
bool SelectSocketEvents(Socket socket, WindowHandle window, uint32_t message, uint32_t events);

}  // namespace platform
