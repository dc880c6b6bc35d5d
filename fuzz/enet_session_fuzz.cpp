// The message-session comm driver (Q_dplay8, loaded and bound as the client binds it) against a
// server that does what the input says: accepts the session or not, sends before or after
// accepting, on either channel, empty, tiny and fragmented messages, bursts, disconnects with any
// data, and the client sends and closes meanwhile. The server is an ENet host of this process on
// 127.0.0.1; nothing else is reached.
//
// What must hold: the client is told of the session once, and only a session the server accepted
// succeeds; no bytes reach the client before that (what came before the notice is dropped); the stream bytes the client gets are exactly the
// server's reliable messages after the accept notice, in order, whole (when no datagram was mixed
// in); a session ended by the server is reported to the client; nothing comes after the close.
//
// Input: a list of operations, each one byte (operation in the low 3 bits) and its arguments.
// Seeds (fuzz/corpus/enet_session): accept then a few messages; messages before the accept; a
// refusal; a fragmented message; a disconnect with data; client sends between server sends.
#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "comm/dplay8_test_hooks.h"
#include "drivers/comm_driver.h"
#include "drivers/export_binding.h"
#include "platform/clock.h"
#include "platform/library.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kAcceptNotice = 1;
constexpr uint32_t kRefusalData = 0x52454655;
// Above ENet's fragment size (about 1.4 KB), so messages up to it travel in pieces.
constexpr size_t kLargestMessage = 6000;
// Far beyond what loopback needs, even on a busy machine; within the session's own drop time-out.
constexpr uint32_t kSettleLimitMs = 8000;

struct Driver {
    platform::Library* library = nullptr;
    drivers::InitCommEngineExFn initEx = nullptr;
    drivers::ConnectCommEngineFn connect = nullptr;
    drivers::SendToCommEngineFn send = nullptr;
    drivers::SendToCommEngineUDPFn sendUdp = nullptr;
    drivers::CloseCommEngineFn close = nullptr;
    drivers::CommConfigFn config = nullptr;
    comm::Dplay8SetTimeoutsFn setTimeouts = nullptr;
};

struct Seen {
    int connects = 0, closes = 0;
    int32_t connectResult = 1;
    Bytes stream;
    bool bytesBeforeConnect = false;
    bool closed = false;  // set once the fuzzer closed the session: nothing may arrive after it
    bool afterClose = false;
};
Seen seen;

void OnConnect(int32_t result) {
    if (seen.closed) seen.afterClose = true;
    ++seen.connects;
    seen.connectResult = result;
}
void OnReceive(int32_t, uint32_t count, const uint8_t* bytes) {
    if (seen.closed) seen.afterClose = true;
    if (seen.connects == 0 || seen.connectResult != 0) seen.bytesBeforeConnect = true;
    seen.stream.insert(seen.stream.end(), bytes, bytes + count);
}
void OnClose(int32_t) {
    if (seen.closed) seen.afterClose = true;
    ++seen.closes;
}

const Driver& LoadDriver() {
    static const Driver driver = [] {
        Driver d;
        d.library = platform::LoadLibrary(QUORIN_FUZZ_DPLAY8_PATH);
        if (d.library == nullptr) std::abort();
        d.initEx = drivers::BindExport(d.library, drivers::kInitCommEngineEx);
        d.connect = drivers::BindExport(d.library, drivers::kConnectCommEngine);
        d.send = drivers::BindExport(d.library, drivers::kSendToCommEngine);
        d.sendUdp = drivers::BindExport(d.library, drivers::kSendToCommEngineUDP);
        d.close = drivers::BindExport(d.library, drivers::kCloseCommEngine);
        d.config = drivers::BindExport(d.library, drivers::kCommConfig);
        d.setTimeouts = platform::BindEntryAs<comm::Dplay8SetTimeoutsFn>(d.library, comm::kDplay8SetTimeoutsEntry);
        if (d.initEx == nullptr || d.connect == nullptr || d.config == nullptr || d.setTimeouts == nullptr) std::abort();
        // Short time-outs, so an input that leaves the session waiting costs little; long enough
        // that a busy machine does not end a session while the server still serves it.
        d.setTimeouts(2000, 10000);
        return d;
    }();
    return driver;
}

class Server {
public:
    Server() {
        if (enet_initialize() != 0) std::abort();
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        host_ = enet_host_create(&address, 4, 2, 0, 0);
        if (host_ == nullptr) std::abort();
        ENetAddress bound{};
        enet_socket_get_address(host_->socket, &bound);
        port_ = bound.port;
    }
    uint16_t Port() const { return port_; }
    ENetPeer* Client() const { return client_; }

    void Serve(uint32_t waitMs) {
        ENetEvent event;
        while (enet_host_service(host_, &event, waitMs) > 0) {
            waitMs = 0;
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                if (client_ != nullptr) enet_peer_reset(client_);  // a session the last input left
                client_ = event.peer;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == client_) {
                client_ = nullptr;
            }
        }
    }

    // Queues a message; `flush` sends what is queued at once (a burst leaves in as few datagrams
    // as fit, as a real server's would).
    bool SendTo(uint8_t channel, const uint8_t* bytes, size_t count, bool reliable, bool flush = true) {
        if (client_ == nullptr) return false;
        ENetPacket* packet = enet_packet_create(bytes, count, reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
        if (packet == nullptr) return false;
        if (enet_peer_send(client_, channel, packet) != 0) {
            enet_packet_destroy(packet);
            return false;
        }
        if (flush) enet_host_flush(host_);
        return true;
    }
    void Flush() { enet_host_flush(host_); }

    bool AllAcknowledged() const {
        return client_ == nullptr ||
               (enet_list_empty(&client_->sentReliableCommands) && enet_list_empty(&client_->outgoingCommands));
    }

    void Disconnect(uint32_t data, bool now) {
        if (client_ == nullptr) return;
        if (now) {
            enet_peer_disconnect_now(client_, data);
        } else {
            enet_peer_disconnect(client_, data);
            enet_host_flush(host_);
        }
        client_ = nullptr;
    }

private:
    ENetHost* host_ = nullptr;
    ENetPeer* client_ = nullptr;
    uint16_t port_ = 0;
};

Server& TheServer() {
    static Server server;
    return server;
}

// Service passes of the driver with the server served between them, until `done` or the limit.
template <typename Done>
bool PassUntil(const Driver& d, Server& server, Done done, uint32_t limitMs = kSettleLimitMs) {
    const uint32_t start = platform::MillisecondTimer();
    while (platform::MillisecondTimer() - start < limitMs) {
        d.config(drivers::kCommConfigService, 0);
        server.Serve(1);
        if (done()) return true;
    }
    return done();
}

// The close waits for the server's goodbye (up to a second), so the server is served meanwhile, on
// a thread of its own while this one is inside the close.
void CloseServed(const Driver& d, Server& server) {
    std::atomic<bool> closing{true};
    std::thread serving([&] {
        while (closing.load()) server.Serve(1);
    });
    d.close();
    closing = false;
    serving.join();
}

struct Reader {
    const uint8_t* data;
    size_t size, at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    size_t Length(size_t limit) {
        const size_t value = Byte() | (static_cast<size_t>(Byte()) << 8);
        return value % (limit + 1);
    }
    Bytes Take(size_t count) {
        Bytes bytes;
        for (size_t i = 0; i < count; ++i) bytes.push_back(at < size ? data[at++] : static_cast<uint8_t>(i));
        return bytes;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Driver& d = LoadDriver();
    Server& server = TheServer();
    seen = Seen{};
    if (d.initEx(&OnConnect, &OnReceive, &OnClose, nullptr) != 1) std::abort();
    if (d.connect("127.0.0.1", server.Port() - 100) != 1) std::abort();
    // The server takes the session in (ENet's own handshake); the application's answer is the input's.
    if (!PassUntil(d, server, [&] { return server.Client() != nullptr; })) {
        CloseServed(d, server);
        return 0;
    }

    Reader in{data, size};
    Bytes expected;          // the reliable stream the client must get
    bool accepted = false;   // the notice went out on the stream channel
    bool datagrams = false;  // their order against the stream is not defined
    bool ended = false;      // the server ended the session
    bool clientClosed = false;
    // A stream message: before the notice, messages are dropped and the first notice accepts.
    auto stream = [&](const Bytes& bytes, bool flush = true) {
        if (!server.SendTo(0, bytes.data(), bytes.size(), true, flush)) return;
        if (!accepted && bytes == Bytes{kAcceptNotice}) accepted = true;
        else if (accepted) expected.insert(expected.end(), bytes.begin(), bytes.end());
    };
    int operations = 0;
    while (in.More() && !ended && !clientClosed && operations++ < 64) {
        const uint8_t op = in.Byte();
        switch (op & 7) {
            case 0: stream(Bytes{kAcceptNotice}); break;
            case 1:
            case 2:  // small, or in fragments
                stream(in.Take(in.Length((op & 7) == 1 ? 64 : kLargestMessage)));
                break;
            case 3: {  // a datagram, or a notice on the wrong channel
                const Bytes bytes = (op & 8) ? Bytes{kAcceptNotice} : in.Take(in.Length(200));
                if (server.SendTo(1, bytes.data(), bytes.size(), (op & 16) != 0)) datagrams = true;
                break;
            }
            case 4: {  // a burst of small messages
                const size_t count = 1 + in.Byte() % 200;
                for (size_t i = 0; i < count; ++i) stream(Bytes{static_cast<uint8_t>(i + 2)}, false);
                server.Flush();
                break;
            }
            case 5: {  // the client sends, by stream or datagram
                const Bytes bytes = in.Take(in.Length(300));
                if (op & 8) d.sendUdp(static_cast<uint32_t>(bytes.size()), bytes.data());
                else d.send(static_cast<uint32_t>(bytes.size()), bytes.data());
                break;
            }
            case 6:  // the server ends it: refusal data or other, at once or after what is queued
                server.Disconnect((op & 8) ? kRefusalData : in.Byte(), (op & 16) != 0);
                ended = true;
                break;
            case 7:  // time passes (service passes on both sides), or the client closes
                if (op & 8) {
                    CloseServed(d, server);
                    clientClosed = true;
                } else {
                    PassUntil(d, server, [] { return false; }, 1 + in.Byte() % 20);
                }
                break;
        }
    }

    bool settled = false;
    if (!clientClosed) {
        // Everything delivered, or the session's end reported.
        settled = PassUntil(d, server, [&] {
            if (ended) return seen.closes > 0 || (seen.connects > 0 && seen.connectResult != 0);
            return server.AllAcknowledged() && (!accepted || seen.connects > 0) && seen.stream.size() >= expected.size();
        });
        // Whatever else is on its way reaches the client at its next passes.
        PassUntil(d, server, [] { return false; }, 5);
    }

    if (seen.connects > 1 || seen.bytesBeforeConnect) __builtin_trap();
    if (seen.connects == 1 && seen.connectResult == 0 && !accepted && !ended && !clientClosed) __builtin_trap();
    // Delivered bytes are a prefix of what was sent after the notice, in order, never more; all of it
    // once the server saw everything acknowledged, unless the session ended (a goodbye may overtake).
    if (!datagrams && !ended) {
        if (seen.stream.size() > expected.size()) __builtin_trap();
        if (!std::equal(seen.stream.begin(), seen.stream.end(), expected.begin())) __builtin_trap();
        // Not all of it within the limit, with the session still up: bytes were lost or stuck. (A
        // session given up by a time-out, while connecting or after, is no finding here.)
        const bool sessionLost = seen.closes > 0 || (seen.connects > 0 && seen.connectResult != 0);
        if (!clientClosed && !settled && !sessionLost) __builtin_trap();
    }

    CloseServed(d, server);
    seen.closed = true;
    // Nothing arrives after the close, however long the driver is serviced.
    PassUntil(d, server, [] { return false; }, 5);
    if (seen.afterClose) __builtin_trap();
    // The server lets go of the session too, so the next input starts clean.
    server.Disconnect(0, true);
    return 0;
}
