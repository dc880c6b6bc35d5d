// BSD socket calls behind the suite's socket interface, with errors in the classic numbering.
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "socket_internal.h"

namespace platform {
namespace {

// Kept per thread, like errno, so each thread reads back only the error its own last failing call
// set; it starts as kSocketOk.
thread_local int32_t lastError = kSocketOk;

int Descriptor(Socket socket) {
    // Values outside 0..INT_MAX become -1, so the system call fails with EBADF (reported as
    // kSocketNotSocket) instead of acting on a truncated descriptor.
    return (socket < 0 || socket > INT_MAX) ? -1 : static_cast<int>(socket);
}

// Results above INT32_MAX cannot be reported through the 32-bit results of this interface.
size_t Clamp(size_t count) { return count > static_cast<size_t>(INT32_MAX) ? static_cast<size_t>(INT32_MAX) : count; }

// Must run right after the failing system call, before anything else can change errno; the -1
// doubles as the failure result of the int32_t calls.
int32_t Fail() {
    SetLastSocketError(SocketErrorFromErrno(errno));
    return -1;
}

// The address is taken already in network order and stored as is; only the port is swapped by
// htons. Zeroing first leaves sin_zero cleared.
sockaddr_in MakeAddress(uint32_t networkOrderAddress, uint16_t port) {
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = networkOrderAddress;
    address.sin_port = htons(port);
    return address;
}

// Either output may be null to skip it; the port comes back in host order.
void ReadAddress(const sockaddr_in& address, uint32_t* networkOrderAddress, uint16_t* port) {
    if (networkOrderAddress != nullptr) *networkOrderAddress = address.sin_addr.s_addr;
    if (port != nullptr) *port = ntohs(address.sin_port);
}

// getpeername succeeds only while the stream has a peer, which lets SendSocket tell a dropped
// stream from one that never connected.
bool HasPeer(Socket socket) {
    sockaddr_in peer;
    socklen_t length = sizeof peer;
    return getpeername(Descriptor(socket), reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

// SOCK_CLOEXEC keeps the descriptor out of programs started by exec; the descriptor itself is the
// Socket value.
Socket Create(int type) {
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        Fail();
        return kInvalidSocket;
    }
    return fd;
}

}  // namespace

// Anything without a classic counterpart collapses to kSocketOtherError.
int32_t SocketErrorFromErrno(int error) {
    switch (error) {
        case 0: return kSocketOk;
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
        // A non-blocking connect under way reports "would block", as event-driven callers expect.
        case EINPROGRESS: return kSocketWouldBlock;
        // A second connect while the first is still under way.
        case EALREADY: return kSocketInProgress;
        case EMSGSIZE: return kSocketMessageTooLong;
        case EADDRINUSE: return kSocketAddressInUse;
        case ENETDOWN: return kSocketNetworkDown;
        case ENETUNREACH: return kSocketNetworkUnreachable;
        case ECONNABORTED: return kSocketConnectionAborted;
        // Both mean the stream to the peer is gone.
        case ECONNRESET:
        case EPIPE: return kSocketConnectionReset;
        case ENOTCONN: return kSocketNotConnected;
        case ETIMEDOUT: return kSocketTimedOut;
        case ECONNREFUSED: return kSocketConnectionRefused;
        case EHOSTUNREACH: return kSocketHostUnreachable;
        // Both mean the value is not a usable socket.
        case EBADF:
        case ENOTSOCK: return kSocketNotSocket;
        case EINVAL: return kSocketInvalidArgument;
        default: return kSocketOtherError;
    }
}

void SetLastSocketError(int32_t error) { lastError = error; }

int32_t LastSocketError() { return lastError; }

// Only a numeric IPv4 address is accepted, never a host name; on failure the output is untouched
// and the last error is not set.
bool ParseIPv4(const char* text, uint32_t* networkOrderAddress) {
    if (text == nullptr || networkOrderAddress == nullptr) return false;
    in_addr address;
    if (inet_pton(AF_INET, text, &address) != 1) return false;
    *networkOrderAddress = address.s_addr;
    return true;
}

std::string FormatIPv4(uint32_t networkOrderAddress) {
    in_addr address;
    address.s_addr = networkOrderAddress;
    char text[INET_ADDRSTRLEN] = {};
    // An empty string is the failure result.
    if (inet_ntop(AF_INET, &address, text, sizeof text) == nullptr) return {};
    return text;
}

bool ResolveHost(const char* name, uint32_t* networkOrderAddress) {
    // A null or empty name fails without setting the last error; a failed lookup or one with no
    // IPv4 entry sets kSocketHostNotFound.
    if (name == nullptr || networkOrderAddress == nullptr || name[0] == '\0') return false;
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    // The stream hint keeps getaddrinfo from listing each address once per socket type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &results) != 0 || results == nullptr) {
        SetLastSocketError(kSocketHostNotFound);
        return false;
    }
    bool found = false;
    for (addrinfo* entry = results; entry != nullptr; entry = entry->ai_next) {
        // The length check guards the copy of a whole sockaddr_in; only the first IPv4 entry is
        // used.
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
            sockaddr_in address;
            std::memcpy(&address, entry->ai_addr, sizeof address);
            *networkOrderAddress = address.sin_addr.s_addr;
            found = true;
            break;
        }
    }
    freeaddrinfo(results);
    if (!found) SetLastSocketError(kSocketHostNotFound);
    return found;
}

Socket CreateTcpSocket() { return Create(SOCK_STREAM); }
Socket CreateUdpSocket() { return Create(SOCK_DGRAM); }

bool CloseSocket(Socket socket) {
    const int fd = Descriptor(socket);
    if (fd < 0) {
        SetLastSocketError(kSocketNotSocket);
        return false;
    }
    // The registration goes before close, even if close then fails, so the event pump never polls
    // a descriptor number the system may hand to a new socket.
    ForgetSocket(socket);
    if (::close(fd) != 0) {
        Fail();
        return false;
    }
    return true;
}

bool SetSocketBufferSizes(Socket socket, int32_t receiveBytes, int32_t sendBytes) {
    const int fd = Descriptor(socket);
    const int receive = receiveBytes;
    const int send = sendBytes;
    // Receive is set first; if it fails the send size is left as it was.
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive, sizeof receive) != 0) {
        Fail();
        return false;
    }
    if (setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &send, sizeof send) != 0) {
        Fail();
        return false;
    }
    return true;
}

bool SetSocketNonBlocking(Socket socket, bool nonBlocking) {
    const int fd = Descriptor(socket);
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) {
        Fail();
        return false;
    }
    const int wanted = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    // Flags are written back only when O_NONBLOCK must change, so a socket already in the wanted
    // mode costs one call.
    if (wanted != flags && fcntl(fd, F_SETFL, wanted) != 0) {
        Fail();
        return false;
    }
    return true;
}

// Returns 0 only when the connect finished inside the call; otherwise -1, with EINPROGRESS
// reported as kSocketWouldBlock. The registry is told in every case so event-driven callers still
// get their connect event.
int32_t ConnectSocket(Socket socket, uint32_t networkOrderAddress, uint16_t port) {
    const sockaddr_in address = MakeAddress(networkOrderAddress, port);
    if (::connect(Descriptor(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        NoteConnectStarted(socket, true);
        return 0;
    }
    // Saved because the Note calls may change errno, then restored so Fail reports the connect's
    // own error.
    const int error = errno;
    if (error == EINPROGRESS) {
        NoteConnectStarted(socket, false);
    } else {
        NoteConnectFailed(socket, SocketErrorFromErrno(error));
    }
    errno = error;
    return Fail();
}

int32_t BindSocket(Socket socket, uint32_t networkOrderAddress, uint16_t port) {
    const int fd = Descriptor(socket);
    // A listener restarted soon after the last one must not fail on connections still winding down.
    const int reuse = 1;
    // Its result is ignored: bind is tried whether or not the option took.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    const sockaddr_in address = MakeAddress(networkOrderAddress, port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return Fail();
    return 0;
}

int32_t ListenSocket(Socket socket, int32_t backlog) {
    if (::listen(Descriptor(socket), backlog) != 0) return Fail();
    // Accept events can start only once listen has succeeded.
    NoteListening(socket);
    return 0;
}

Socket AcceptSocket(Socket socket, uint32_t* peerAddress, uint16_t* peerPort) {
    // Re-enables accept events before the call, so the next connection is announced even if this
    // accept reports would block.
    NoteAcceptCalled(socket);
    sockaddr_in address;
    socklen_t length = sizeof address;
    std::memset(&address, 0, sizeof address);
    const int fd = ::accept4(Descriptor(socket), reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
    if (fd < 0) {
        Fail();
        return kInvalidSocket;
    }
    ReadAddress(address, peerAddress, peerPort);
    return fd;
}

int32_t SendSocket(Socket socket, const void* bytes, size_t count) {
    // A peer that went away must give an error result, not end the process with SIGPIPE.
    const ssize_t sent = ::send(Descriptor(socket), bytes, Clamp(count), MSG_NOSIGNAL);
    if (sent < 0) {
        // Arms the write event, so the pump posts one once the socket can take data again.
        if (errno == EAGAIN || errno == EWOULDBLOCK) NoteSendWouldBlock(socket);
        // Linux says "broken pipe" for a stream that never connected too; callers tell the two apart.
        if (errno == EPIPE && !HasPeer(socket)) {
            // A stream with no peer reports kSocketNotConnected rather than
            // kSocketConnectionReset.
            SetLastSocketError(kSocketNotConnected);
            return -1;
        }
        return Fail();
    }
    return static_cast<int32_t>(sent);
}

int32_t ReceiveSocket(Socket socket, void* buffer, size_t size) {
    // Re-enables read events before the call; a result of 0 means the peer closed its side.
    NoteReceiveCalled(socket);
    const ssize_t received = ::recv(Descriptor(socket), buffer, Clamp(size), 0);
    if (received < 0) return Fail();
    return static_cast<int32_t>(received);
}

int32_t SendSocketTo(Socket socket, const void* bytes, size_t count, uint32_t address, uint16_t port) {
    const sockaddr_in target = MakeAddress(address, port);
    const ssize_t sent = ::sendto(Descriptor(socket), bytes, Clamp(count), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&target), sizeof target);
    if (sent < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) NoteSendWouldBlock(socket);
        return Fail();
    }
    return static_cast<int32_t>(sent);
}

int32_t ReceiveSocketFrom(Socket socket, void* buffer, size_t size, uint32_t* address, uint16_t* port) {
    NoteReceiveCalled(socket);
    sockaddr_in source;
    socklen_t length = sizeof source;
    std::memset(&source, 0, sizeof source);
    // MSG_TRUNC reports the datagram's whole length, so a datagram larger than the buffer is reported
    // as too long (its first bytes are in the buffer) rather than silently cut.
    const ssize_t received = ::recvfrom(Descriptor(socket), buffer, Clamp(size), MSG_TRUNC,
                                        reinterpret_cast<sockaddr*>(&source), &length);
    if (received < 0) return Fail();
    ReadAddress(source, address, port);
    // Compared with size, not the clamped size: a 700-byte datagram into a 512-byte buffer gives
    // received 700, so the call returns -1 with kSocketMessageTooLong, while the sender's address
    // is still filled in.
    if (static_cast<size_t>(received) > size) {
        SetLastSocketError(kSocketMessageTooLong);
        return -1;
    }
    return static_cast<int32_t>(received);
}

// After a bind to port 0 this reports the port the system picked.
bool SocketLocalAddress(Socket socket, uint32_t* address, uint16_t* port) {
    sockaddr_in local;
    socklen_t length = sizeof local;
    if (getsockname(Descriptor(socket), reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        Fail();
        return false;
    }
    ReadAddress(local, address, port);
    return true;
}

// A socket without a peer fails here with kSocketNotConnected.
bool SocketPeerAddress(Socket socket, uint32_t* address, uint16_t* port) {
    sockaddr_in peer;
    socklen_t length = sizeof peer;
    if (getpeername(Descriptor(socket), reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
        Fail();
        return false;
    }
    ReadAddress(peer, address, port);
    return true;
}

}  // namespace platform
