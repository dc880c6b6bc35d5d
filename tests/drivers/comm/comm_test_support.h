// Q_socks2 as the client binds it, a recorder for its callbacks, and a loopback server the tests
// drive by hand (accept, read what arrived, send, close) between passes of the message pump.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "comm/test_hooks.h"
#include "drivers/comm_driver.h"
#include "drivers/export_binding.h"
#include "platform/clock.h"
#include "platform/library.h"
#include "platform/sockets.h"
#include "platform/window.h"

namespace comm_test {

struct CommDriver {
    platform::Library* library = nullptr;
    drivers::InfxGetDriverTypeFn type = nullptr;
    drivers::InfxGetDriverNameFn name = nullptr;
    drivers::RunSetupProgramFn setup = nullptr;
    drivers::InitCommEngineExFn initEx = nullptr;
    drivers::InitCommEngineFn init = nullptr;
    drivers::ConnectCommEngineFn connect = nullptr;
    drivers::SendToCommEngineFn send = nullptr;
    drivers::SendToCommEngineUDPFn sendUdp = nullptr;
    drivers::CloseCommEngineFn close = nullptr;
    drivers::UnloadCommEngineFn unload = nullptr;
    drivers::CommConfigFn config = nullptr;
    comm::SetMillisecondSourceFn setClock = nullptr;
    comm::SetSendFunctionFn setSend = nullptr;
};

// Loaded as the client loads it: by the name a configuration file gives, from the game folder.
inline CommDriver LoadDriver() {
    CommDriver driver;
    const std::string name = std::string(std::getenv("QUORIN_GAME_DIR")) + "/q_socks2.dll";
    driver.library = platform::LoadLibrary(name);
    if (driver.library == nullptr) {
        ADD_FAILURE() << "cannot load " << name << ": " << platform::LibraryError();
        return driver;
    }
    driver.type = drivers::BindExport(driver.library, drivers::kInfxGetDriverType);
    driver.name = drivers::BindExport(driver.library, drivers::kInfxGetDriverName);
    driver.setup = drivers::BindExport(driver.library, drivers::kRunSetupProgram);
    driver.initEx = drivers::BindExport(driver.library, drivers::kInitCommEngineEx);
    driver.init = drivers::BindExport(driver.library, drivers::kInitCommEngine);
    driver.connect = drivers::BindExport(driver.library, drivers::kConnectCommEngine);
    driver.send = drivers::BindExport(driver.library, drivers::kSendToCommEngine);
    driver.sendUdp = drivers::BindExport(driver.library, drivers::kSendToCommEngineUDP);
    driver.close = drivers::BindExport(driver.library, drivers::kCloseCommEngine);
    driver.unload = drivers::BindExport(driver.library, drivers::kUnloadCommEngine);
    driver.config = drivers::BindExport(driver.library, drivers::kCommConfig);
    driver.setClock = platform::BindEntryAs<comm::SetMillisecondSourceFn>(driver.library, comm::kSetMillisecondSourceEntry);
    driver.setSend = platform::BindEntryAs<comm::SetSendFunctionFn>(driver.library, comm::kSetSendFunctionEntry);
    return driver;
}

// Dispatches every waiting window message, as the client's pump does; the service pass only when
// asked, so hold-mode tests decide when it runs.
inline void PumpMessages() {
    platform::WindowMessage message{};
    while (platform::PeekMessageAnsi(&message, nullptr, 0, 0, platform::kPeekRemove) != 0)
        platform::DispatchMessageAnsi(&message);
}

// Bytes 0, 1, ... 250, 0, 1, ...: any reordering, loss or doubling shows.
inline std::vector<uint8_t> Pattern(size_t count, size_t offset = 0) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>((i + offset) % 251);
    return bytes;
}

class LoopbackServer {
public:
    // `receiveBufferBytes` > 0 makes the accepted connection's window small, so the client's sends
    // fill it quickly while the server does not read.
    explicit LoopbackServer(int32_t receiveBufferBytes = 0) {
        listener_ = platform::CreateTcpSocket();
        if (receiveBufferBytes > 0) platform::SetSocketBufferSizes(listener_, receiveBufferBytes, receiveBufferBytes);
        uint32_t loopback = 0;
        platform::ParseIPv4("127.0.0.1", &loopback);
        EXPECT_EQ(platform::BindSocket(listener_, loopback, 0), 0);
        EXPECT_EQ(platform::ListenSocket(listener_, 4), 0);
        EXPECT_TRUE(platform::SocketLocalAddress(listener_, nullptr, &port_));
        platform::SetSocketNonBlocking(listener_, true);
    }
    ~LoopbackServer() {
        ClosePeer();
        platform::CloseSocket(listener_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t Port() const { return port_; }
    bool Accepted() const { return peer_ != platform::kInvalidSocket; }
    const std::vector<uint8_t>& Received() const { return received_; }
    bool reading = true;

    // Queues bytes for the peer; Serve sends them as the connection takes them.
    void Send(const std::vector<uint8_t>& bytes) { outbox_.insert(outbox_.end(), bytes.begin(), bytes.end()); }
    // Closes the connection once everything queued has gone.
    void CloseWhenSent() { closeWhenSent_ = true; }
    bool AllSent() const { return outbox_.empty(); }

    void ClosePeer() {
        if (peer_ != platform::kInvalidSocket) platform::CloseSocket(peer_);
        peer_ = platform::kInvalidSocket;
    }

    // One step of the server: accept, read what came (when reading), send what fits.
    void Serve() {
        if (peer_ == platform::kInvalidSocket && !closed_) {
            peer_ = platform::AcceptSocket(listener_, nullptr, nullptr);
            if (peer_ != platform::kInvalidSocket) platform::SetSocketNonBlocking(peer_, true);
        }
        if (peer_ == platform::kInvalidSocket) return;
        uint8_t buffer[4096];
        while (reading) {
            const int32_t count = platform::ReceiveSocket(peer_, buffer, sizeof buffer);
            if (count <= 0) break;
            received_.insert(received_.end(), buffer, buffer + count);
        }
        while (!outbox_.empty()) {
            const int32_t sent = platform::SendSocket(peer_, outbox_.data(), outbox_.size());
            if (sent <= 0) break;
            outbox_.erase(outbox_.begin(), outbox_.begin() + sent);
        }
        if (closeWhenSent_ && outbox_.empty()) {
            ClosePeer();
            closed_ = true;
        }
    }

private:
    platform::Socket listener_ = platform::kInvalidSocket;
    platform::Socket peer_ = platform::kInvalidSocket;
    uint16_t port_ = 0;
    std::vector<uint8_t> received_;
    std::vector<uint8_t> outbox_;
    bool closeWhenSent_ = false;
    bool closed_ = false;
};

// Pumps (and serves) until the condition holds. The limit only keeps a broken driver from hanging
// the run; nothing here depends on how fast the machine is.
inline bool PumpUntil(const std::function<bool()>& condition, LoopbackServer* server = nullptr,
                      const std::function<void()>& eachPass = nullptr) {
    constexpr uint32_t kGiveUpMs = 10000;
    const uint32_t start = platform::MillisecondTimer();
    while (platform::MillisecondTimer() - start < kGiveUpMs) {
        PumpMessages();
        if (eachPass) eachPass();
        if (server != nullptr) server->Serve();
        if (condition()) return true;
        platform::SleepFor(1, false);
    }
    return condition();
}

}  // namespace comm_test
