// The two comm drivers side by side over loopback, each as the client binds it: 10,000 messages of
// 20 bytes go to an echo server and all 10,000 come back (each way 200,000 bytes). Q_socks2 talks
// to a TCP echo server, Q_dplay8 to a message-session echo server answering each message with one
// message; both servers run on their own threads, the client side on the benchmark's thread with
// the message pump (Q_socks2's socket events) or service passes (Q_dplay8) as the client runs them.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "corvane/dplay.h"
#include "drivers/comm_driver.h"
#include "drivers/export_binding.h"
#include "platform/clock.h"
#include "platform/library.h"
#include "platform/window.h"

namespace {

constexpr int kMessages = 10000;
constexpr size_t kMessageBytes = 20;
constexpr size_t kRoundBytes = kMessages * kMessageBytes;

std::atomic<size_t> receivedBytes{0};
std::atomic<int> connectResult{1};

void OnConnect(int32_t error) { connectResult = error; }
void OnReceive(int32_t, uint32_t count, const uint8_t*) { receivedBytes += count; }
void OnClose(int32_t) {}

struct Driver {
    platform::Library* library = nullptr;
    drivers::InitCommEngineExFn init = nullptr;
    drivers::ConnectCommEngineFn connect = nullptr;
    drivers::SendToCommEngineFn send = nullptr;
    drivers::CloseCommEngineFn close = nullptr;
    drivers::UnloadCommEngineFn unload = nullptr;
    drivers::CommConfigFn config = nullptr;

    explicit Driver(const char* name) {
        library = platform::LoadLibrary(std::string(QUORIN_GAME_DIR) + "/" + name);
        if (library == nullptr) return;
        init = drivers::BindExport(library, drivers::kInitCommEngineEx);
        connect = drivers::BindExport(library, drivers::kConnectCommEngine);
        send = drivers::BindExport(library, drivers::kSendToCommEngine);
        close = drivers::BindExport(library, drivers::kCloseCommEngine);
        unload = drivers::BindExport(library, drivers::kUnloadCommEngine);
        config = drivers::BindExport(library, drivers::kCommConfig);
    }
    ~Driver() { platform::FreeLibrary(library); }

    // One pass of the client's message pump.
    void Pump() const {
        platform::WindowMessage message{};
        while (platform::PeekMessageAnsi(&message, nullptr, 0, 0, platform::kPeekRemove) != 0)
            platform::DispatchMessageAnsi(&message);
        config(drivers::kCommConfigService, 0);
    }

    bool PumpUntil(const std::function<bool()>& condition) const {
        const uint32_t start = platform::MillisecondTimer();
        while (!condition()) {
            if (platform::MillisecondTimer() - start > 30000) return false;
            Pump();
        }
        return true;
    }

    // Sends a round and waits for its echo; false when it did not come back.
    bool Round() const {
        const size_t target = receivedBytes + kRoundBytes;
        uint8_t message[kMessageBytes] = {};
        for (int i = 0; i < kMessages; ++i) {
            message[0] = static_cast<uint8_t>(i);
            if (send(kMessageBytes, message) == 0) return false;
            // The client pumps between its messages too; replies are taken as they come.
            if (i % 64 == 0) Pump();
        }
        return PumpUntil([&] { return receivedBytes >= target; });
    }
};

// TCP echo server on 127.0.0.1 for one client.
class TcpEcho {
public:
    TcpEcho() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            const int client = ::accept(listener_, nullptr, nullptr);
            char buffer[16384];
            for (;;) {
                const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
                if (count <= 0) break;
                for (ssize_t sent = 0; sent < count;) {
                    const ssize_t now = ::send(client, buffer + sent, static_cast<size_t>(count - sent), MSG_NOSIGNAL);
                    if (now <= 0) break;
                    sent += now;
                }
            }
            ::close(client);
        });
    }
    ~TcpEcho() {
        thread_.join();
        ::close(listener_);
    }
    uint16_t Port() const { return port_; }

private:
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
};

// Message-session echo server on 127.0.0.1: each message comes back as one message.
class SessionEcho {
public:
    SessionEcho() {
        enet_initialize();
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        host_ = enet_host_create(&address, 1, 2, 0, 0);
        ENetAddress bound{};
        enet_socket_get_address(host_->socket, &bound);
        port_ = bound.port;
        const corvane::DirectPlay::ApplicationId id{0x46328691, 0x3612, 0x4078,
                                                    {0x90, 0x84, 0x9C, 0xC5, 0x75, 0x97, 0x13, 0x05}};
        const uint32_t token = corvane::DirectPlay::ConnectToken(id, corvane::WideString(u"quorin_dp"));
        thread_ = std::thread([this, token] {
            ENetEvent event;
            while (!stop_) {
                if (enet_host_service(host_, &event, 5) <= 0) continue;
                do {
                    if (event.type == ENET_EVENT_TYPE_CONNECT) {
                        if (event.data != token) {
                            enet_peer_disconnect(event.peer, corvane::DirectPlay::Client::kRefusalData);
                            continue;
                        }
                        const uint8_t accept = corvane::DirectPlay::Client::kAcceptNotice;
                        enet_peer_send(event.peer, 0, enet_packet_create(&accept, 1, ENET_PACKET_FLAG_RELIABLE));
                    } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                        enet_peer_send(event.peer, 0,
                                       enet_packet_create(event.packet->data, event.packet->dataLength,
                                                          ENET_PACKET_FLAG_RELIABLE));
                        enet_packet_destroy(event.packet);
                    }
                } while (enet_host_check_events(host_, &event) > 0);
                enet_host_flush(host_);
            }
        });
    }
    ~SessionEcho() {
        stop_ = true;
        thread_.join();
        enet_host_destroy(host_);
    }
    uint16_t Port() const { return port_; }

private:
    ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The drivers write their statistics into quorin.ini of the current folder when unloaded: the
// benchmark runs in a scratch folder of its own so no player's or source tree's file is touched.
struct ScratchFolder {
    ScratchFolder() {
        char pattern[] = "/tmp/quorin-comm-bench-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) {
            path = pattern;
            if (::chdir(pattern) != 0) path.clear();
        }
    }
    ~ScratchFolder() {
        if (path.empty()) return;
        std::remove((path + "/quorin.ini").c_str());
        ::rmdir(path.c_str());
    }
    std::string path;
} scratchFolder;

void RunRounds(benchmark::State& state, const char* library, int32_t portToGive) {
    Driver driver(library);
    if (driver.library == nullptr) {
        state.SkipWithError("cannot load the driver");
        return;
    }
    receivedBytes = 0;
    connectResult = 1;
    driver.init(&OnConnect, &OnReceive, &OnClose, nullptr);
    driver.connect("127.0.0.1", portToGive);
    if (!driver.PumpUntil([] { return connectResult != 1; }) || connectResult != 0) {
        state.SkipWithError("cannot connect");
        return;
    }
    for (auto _ : state) {
        if (!driver.Round()) {
            state.SkipWithError("the echo did not come back");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages * 2);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kRoundBytes) * 2);
    driver.close();
    driver.unload();
}

void BM_Socks2Loopback(benchmark::State& state) {
    TcpEcho server;
    RunRounds(state, "q_socks2.dll", server.Port());
}

void BM_Dplay8Loopback(benchmark::State& state) {
    SessionEcho server;
    // The driver connects to the given port + 100.
    RunRounds(state, "Q_dplay8.so", server.Port() - 100);
}

BENCHMARK(BM_Socks2Loopback)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Dplay8Loopback)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
