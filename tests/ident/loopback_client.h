// A test's side of a loopback TCP conversation, on the platform's sockets: a free port to listen on,
// a client that connects, sends and collects what comes back while the code under test is pumped.
#pragma once

#include <functional>
#include <random>
#include <string>

#include "platform/clock.h"
#include "platform/sockets.h"

namespace loopback {

constexpr uint32_t kLoopbackAddress = 0x0100007Fu;  // 127.0.0.1 in network byte order
constexpr uint32_t kGenerousMilliseconds = 10000;

// A port that nothing listens on now, from `low` to `high` (the ident layer takes ports up to 32767
// only, and the system hands out ephemeral ports above that).
inline uint16_t FreePort(uint16_t low = 20000, uint16_t high = 32767) {
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> pick(low, high);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = static_cast<uint16_t>(pick(random));
        const platform::Socket probe = platform::CreateTcpSocket();
        const bool free = platform::BindSocket(probe, kLoopbackAddress, port) == 0;
        platform::CloseSocket(probe);
        if (free) return port;
    }
    return 0;
}

// Pumps `pump` until `done` holds or the generous limit passes; true when it held.
inline bool PumpUntil(const std::function<void()>& pump, const std::function<bool()>& done,
                      uint32_t limit = kGenerousMilliseconds) {
    const uint32_t start = platform::MillisecondTimer();
    while (!done()) {
        if (platform::MillisecondTimer() - start > limit) return false;
        pump();
        platform::SleepFor(1, false);
    }
    return true;
}

class Client {
public:
    Client() = default;
    ~Client() { Close(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // A blocking connect: a loopback connection is queued by the listener's backlog at once.
    bool Connect(uint16_t port) {
        socket_ = platform::CreateTcpSocket();
        if (platform::ConnectSocket(socket_, kLoopbackAddress, port) != 0) return false;
        return platform::SetSocketNonBlocking(socket_, true);
    }
    bool Send(const std::string& bytes) {
        return platform::SendSocket(socket_, bytes.data(), bytes.size()) == static_cast<int32_t>(bytes.size());
    }
    // Collects whatever has arrived; notes an orderly close by the peer.
    void Drain() {
        char chunk[4096];
        for (;;) {
            const int32_t count = platform::ReceiveSocket(socket_, chunk, sizeof chunk);
            if (count > 0) {
                received_.append(chunk, static_cast<size_t>(count));
                continue;
            }
            if (count == 0 || (count < 0 && platform::LastSocketError() != platform::kSocketWouldBlock)) closed_ = true;
            return;
        }
    }
    void Close() {
        if (socket_ != platform::kInvalidSocket) platform::CloseSocket(socket_);
        socket_ = platform::kInvalidSocket;
    }
    const std::string& Received() const { return received_; }
    bool PeerClosed() const { return closed_; }

private:
    platform::Socket socket_ = platform::kInvalidSocket;
    std::string received_;
    bool closed_ = false;
};

}  // namespace loopback
