// Socket events as window messages: each pump polls the registered sockets without waiting and posts
// what happened. Read and accept are re-enabled by the next receive or accept call, write by a send
// that would have blocked, so a handler that drains the socket gets one message per batch of data.
#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <vector>

#include "socket_internal.h"
#include "window_internal.h"

namespace platform {
namespace {

enum class SocketState {
    kFresh,       // neither connected nor listening yet: nothing to watch
    kConnecting,  // a non-blocking connect is under way
    kConnected,
    kListening,
    kDatagram,
    kFinished,    // closed by the peer or failed to connect: nothing more is posted
};

struct Registration {
    Socket socket = kInvalidSocket;
    WindowHandle window = nullptr;
    uint32_t message = 0;
    uint32_t events = 0;
    SocketState state = SocketState::kFresh;
    bool connectJustCompleted = false;
    bool writeWanted = false;
    bool readPosted = false;
    bool acceptPosted = false;
};

// Touched by the thread that pumps only, like the windows.
std::vector<Registration> registrations;

int Descriptor(Socket socket) { return static_cast<int>(socket); }

Registration* Find(Socket socket) {
    for (Registration& entry : registrations) {
        if (entry.socket == socket) return &entry;
    }
    return nullptr;
}

Registration& FindOrAdd(Socket socket) {
    if (Registration* entry = Find(socket); entry != nullptr) return *entry;
    registrations.push_back(Registration{});
    registrations.back().socket = socket;
    return registrations.back();
}

int IntOption(Socket socket, int option) {
    int value = 0;
    socklen_t length = sizeof value;
    if (getsockopt(Descriptor(socket), SOL_SOCKET, option, &value, &length) != 0) return -1;
    return value;
}

SocketState StateOfSocket(Socket socket) {
    if (IntOption(socket, SO_TYPE) == SOCK_DGRAM) return SocketState::kDatagram;
    if (IntOption(socket, SO_ACCEPTCONN) == 1) return SocketState::kListening;
    sockaddr_storage peer;
    socklen_t length = sizeof peer;
    if (getpeername(Descriptor(socket), reinterpret_cast<sockaddr*>(&peer), &length) == 0) return SocketState::kConnected;
    return SocketState::kFresh;
}

// The pending error of the socket (clearing it), as a classic error code.
int32_t TakeSocketError(Socket socket) {
    const int error = IntOption(socket, SO_ERROR);
    return error < 0 ? SocketErrorFromErrno(errno) : SocketErrorFromErrno(error);
}

bool Wants(const Registration& entry, uint32_t event) { return (entry.events & event) != 0; }

void Post(const Registration& entry, uint32_t event, int32_t error) {
    const intptr_t lParam =
        static_cast<intptr_t>(event | ((static_cast<uint32_t>(error) & 0xFFFFu) << 16));
    PostToQueue(entry.window, entry.message, static_cast<uintptr_t>(entry.socket), lParam);
}

bool Watched(const Registration& entry) {
    return entry.events != 0 && entry.state != SocketState::kFresh && entry.state != SocketState::kFinished &&
           IsLiveWindow(entry.window);
}

// Poll flags for what could lead to a new message. Conditions already reported and not yet handled
// are left out, so that a waiting pump does not wake at once for them again.
short PollEventsOf(const Registration& entry) {
    short flags = 0;
    switch (entry.state) {
        case SocketState::kConnecting: return POLLOUT;
        case SocketState::kListening:
            return (Wants(entry, kSocketAccept) && !entry.acceptPosted) ? POLLIN : 0;
        case SocketState::kDatagram:
            if (Wants(entry, kSocketRead) && !entry.readPosted) flags |= POLLIN;
            if (entry.writeWanted) flags |= POLLOUT;
            return flags;
        case SocketState::kConnected:
            // While a read is announced and not yet taken, the data (and a close behind it) waits.
            if (!entry.readPosted) {
                if (Wants(entry, kSocketRead)) flags |= POLLIN;
                flags |= POLLRDHUP;
            }
            if (entry.writeWanted) flags |= POLLOUT;
            return flags;
        default: return 0;
    }
}

void OnConnectOutcome(Registration& entry) {
    const int32_t error = TakeSocketError(entry.socket);
    if (Wants(entry, kSocketConnect)) Post(entry, kSocketConnect, error);
    if (error != kSocketOk) {
        entry.state = SocketState::kFinished;
        return;
    }
    entry.state = SocketState::kConnected;
    // A fresh connection can take data at once; callers wait for this before their first send.
    if (Wants(entry, kSocketWrite)) Post(entry, kSocketWrite, kSocketOk);
}

void OnStreamReady(Registration& entry, short ready) {
    if ((ready & POLLERR) != 0) {
        const int32_t error = TakeSocketError(entry.socket);
        if (error != kSocketOk) {
            if (Wants(entry, kSocketClose)) Post(entry, kSocketClose, error);
            entry.state = SocketState::kFinished;
            return;
        }
    }
    if ((ready & (POLLIN | POLLRDHUP | POLLHUP)) != 0) {
        int waiting = 0;
        if (ioctl(Descriptor(entry.socket), FIONREAD, &waiting) != 0) waiting = 0;
        const bool hangUp = (ready & (POLLRDHUP | POLLHUP)) != 0;
        if (waiting > 0 && Wants(entry, kSocketRead)) {
            if (!entry.readPosted) {
                Post(entry, kSocketRead, kSocketOk);
                entry.readPosted = true;
            }
        } else if (waiting == 0 || hangUp) {
            // Readable with nothing to read: the peer closed its side. Data that came before the
            // close has been read by now (or is not wanted), so the close is reported after it.
            if (Wants(entry, kSocketClose)) Post(entry, kSocketClose, kSocketOk);
            entry.state = SocketState::kFinished;
            return;
        }
    }
    if ((ready & POLLOUT) != 0 && entry.writeWanted) {
        entry.writeWanted = false;
        if (Wants(entry, kSocketWrite)) Post(entry, kSocketWrite, kSocketOk);
    }
}

void OnReady(Registration& entry, short ready) {
    switch (entry.state) {
        case SocketState::kConnecting:
            if ((ready & (POLLOUT | POLLERR | POLLHUP)) != 0) OnConnectOutcome(entry);
            break;
        case SocketState::kListening:
            if ((ready & POLLIN) != 0 && Wants(entry, kSocketAccept) && !entry.acceptPosted) {
                Post(entry, kSocketAccept, kSocketOk);
                entry.acceptPosted = true;
            }
            break;
        case SocketState::kDatagram:
            if ((ready & POLLIN) != 0 && Wants(entry, kSocketRead) && !entry.readPosted) {
                Post(entry, kSocketRead, kSocketOk);
                entry.readPosted = true;
            }
            if ((ready & POLLOUT) != 0 && entry.writeWanted) {
                entry.writeWanted = false;
                if (Wants(entry, kSocketWrite)) Post(entry, kSocketWrite, kSocketOk);
            }
            break;
        case SocketState::kConnected: OnStreamReady(entry, ready); break;
        default: break;
    }
}

// The registrations to poll, with their flags, in `fds` (index-aligned with `owners`).
void CollectPollSet(std::vector<pollfd>* fds, std::vector<Socket>* owners) {
    for (const Registration& entry : registrations) {
        if (!Watched(entry)) continue;
        const short flags = PollEventsOf(entry);
        if (flags == 0) continue;
        fds->push_back(pollfd{Descriptor(entry.socket), flags, 0});
        owners->push_back(entry.socket);
    }
}

}  // namespace

bool SelectSocketEvents(Socket socket, WindowHandle window, uint32_t message, uint32_t events) {
    if (socket < 0) {
        SetLastSocketError(kSocketNotSocket);
        return false;
    }
    if (events == 0) {
        if (Registration* entry = Find(socket); entry != nullptr) entry->events = 0;
        return true;
    }
    if (!IsLiveWindow(window)) {
        SetLastSocketError(kSocketInvalidArgument);
        return false;
    }
    if (!SetSocketNonBlocking(socket, true)) return false;
    Registration& entry = FindOrAdd(socket);
    entry.window = window;
    entry.message = message;
    entry.events = events;
    // A new selection reports again whatever is waiting.
    entry.readPosted = false;
    entry.acceptPosted = false;
    if (entry.state == SocketState::kFresh) entry.state = StateOfSocket(socket);
    if (entry.state == SocketState::kConnected || entry.state == SocketState::kDatagram) {
        entry.writeWanted = (events & kSocketWrite) != 0;
    }
    return true;
}

void NoteConnectStarted(Socket socket, bool completed) {
    Registration* entry = Find(socket);
    if (entry == nullptr) {
        if (completed) return;  // a blocking connect that finished: nothing to report
        entry = &FindOrAdd(socket);
    }
    entry->state = SocketState::kConnecting;
    entry->connectJustCompleted = completed;
}

// Event-driven callers ignore the immediate result of a connect and wait for its event, so a connect
// that fails at once (an unreachable or broadcast address) is reported through the event as well.
void NoteConnectFailed(Socket socket, int32_t error) {
    Registration* entry = Find(socket);
    if (entry == nullptr || entry->state != SocketState::kFresh) return;
    entry->state = SocketState::kFinished;
    if (Wants(*entry, kSocketConnect) && IsLiveWindow(entry->window)) Post(*entry, kSocketConnect, error);
}

void NoteListening(Socket socket) {
    if (Registration* entry = Find(socket); entry != nullptr) entry->state = SocketState::kListening;
}

void NoteReceiveCalled(Socket socket) {
    if (Registration* entry = Find(socket); entry != nullptr) entry->readPosted = false;
}

void NoteAcceptCalled(Socket socket) {
    if (Registration* entry = Find(socket); entry != nullptr) entry->acceptPosted = false;
}

void NoteSendWouldBlock(Socket socket) {
    if (Registration* entry = Find(socket); entry != nullptr) entry->writeWanted = true;
}

void ForgetSocket(Socket socket) {
    std::erase_if(registrations, [&](const Registration& entry) { return entry.socket == socket; });
}

void ForgetSocketsOf(WindowHandle window) {
    std::erase_if(registrations, [&](const Registration& entry) { return entry.window == window; });
}

void PumpSocketEvents() {
    if (registrations.empty()) return;
    // A connect that finished inside the call is reported like one that finished later.
    for (Registration& entry : registrations) {
        if (entry.connectJustCompleted && Watched(entry)) {
            entry.connectJustCompleted = false;
            OnConnectOutcome(entry);
        }
    }
    std::vector<pollfd> fds;
    std::vector<Socket> owners;
    CollectPollSet(&fds, &owners);
    if (fds.empty() || poll(fds.data(), fds.size(), 0) <= 0) return;
    for (size_t i = 0; i < fds.size(); ++i) {
        if (fds[i].revents == 0) continue;
        // Posting never changes the registrations, so the entry is still there.
        if (Registration* entry = Find(owners[i]); entry != nullptr) OnReady(*entry, fds[i].revents);
    }
}

bool WaitForSockets(uint32_t milliseconds) {
    std::vector<pollfd> fds;
    std::vector<Socket> owners;
    CollectPollSet(&fds, &owners);
    if (fds.empty()) return false;
    poll(fds.data(), fds.size(), static_cast<int>(milliseconds));
    return true;
}

}  // namespace platform
