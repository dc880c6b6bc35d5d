// Message sessions: the same clients as over TCP, arriving over UDP through ENet (the DirectPlay
// comm driver's transport). Each message carries stream bytes; they join the session's input and
// go through the same packet handling as a TCP client's bytes, so every exchange works over either.
// The host is serviced from ServicePeer on the peer's own thread, like its sockets.
#include <enet/enet.h>

#include "peer_internal.h"
#include "platform/clock.h"

namespace testserver {
namespace {

constexpr char kLoopback[] = "127.0.0.1";
constexpr size_t kMaximumSessions = 32;
constexpr uint8_t kChannelCount = 2;
constexpr uint8_t kStreamChannel = 0;
// A session is accepted with this one byte as its first stream message, or refused by a disconnect
// with this figure.
constexpr uint8_t kAcceptNotice = 1;
constexpr uint32_t kRefusalData = 0x52454655;
constexpr uint32_t kSessionPortShift = 100;

// The application a session must be for: its identifier and name, folded into the 32 bits the
// connect request carries (FNV-1a over the identifier's bytes in text order, then the name's 16-bit
// units, little-endian). The peer keeps its own copy so a fault on either side shows.
uint32_t ApplicationToken() {
    const uint8_t identifier[16] = {0x46, 0x32, 0x86, 0x91, 0x36, 0x12, 0x40, 0x78,
                                    0x90, 0x84, 0x9C, 0xC5, 0x75, 0x97, 0x13, 0x05};
    const char name[] = "quorin_dp";
    uint32_t hash = 2166136261u;
    auto mix = [&](uint8_t byte) {
        hash ^= byte;
        hash *= 16777619u;
    };
    for (uint8_t byte : identifier) mix(byte);
    for (const char* c = name; *c != 0; ++c) {
        mix(static_cast<uint8_t>(*c));
        mix(0);
    }
    return hash;
}

ENetHost* HostOf(TestPeer* peer) { return static_cast<ENetHost*>(peer->enetHost); }

void Accept(TestPeer* peer, ENetPeer* client, uint32_t data) {
    if (data != ApplicationToken()) {
        enet_peer_disconnect(client, kRefusalData);
        AppendLog(peer, nullptr, 0, {}, "refused a message session for another application");
        return;
    }
    auto session = std::make_unique<Session>();
    session->id = peer->nextSession++;
    session->enetPeer = client;
    session->connectedAtMs = PeerNow(peer);
    session->scheduledDone.assign(peer->scheduled.size(), false);
    client->data = session.get();
    Session* added = session.get();
    peer->sessions.push_back(std::move(session));
    ENetPacket* notice = enet_packet_create(&kAcceptNotice, 1, ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(client, kStreamChannel, notice) != 0) enet_packet_destroy(notice);
    AppendLog(peer, added, 0, {}, "connected (message session)");
    GreetClient(peer, added);
}

}  // namespace

bool StartMessageSessions(TestPeer* peer, std::string* error) {
    if (!peer->options.messageSessions) return true;
    static const bool ready = enet_initialize() == 0;
    const uint32_t port = peer->options.enetPort != 0 ? peer->options.enetPort : peer->port + kSessionPortShift;
    if (!ready || port > 65535) {
        if (error != nullptr) *error = "cannot take message sessions on port " + std::to_string(port);
        return false;
    }
    ENetAddress address{};
    enet_address_set_host_ip(&address, kLoopback);
    address.port = static_cast<uint16_t>(port);
    ENetHost* host = enet_host_create(&address, kMaximumSessions, kChannelCount, 0, 0);
    if (host == nullptr) {
        if (error != nullptr) *error = "cannot take message sessions on 127.0.0.1:" + std::to_string(port) + " (UDP)";
        return false;
    }
    peer->enetHost = host;
    peer->enetPort = static_cast<uint16_t>(port);
    return true;
}

void StopMessageSessions(TestPeer* peer) {
    ENetHost* host = HostOf(peer);
    if (host == nullptr) return;
    // Goodbyes queued behind unacknowledged data get a moment to leave, so clients learn at once
    // that the peer stopped instead of after their time-out.
    const uint32_t until = platform::MillisecondTimer() + 200;
    ENetEvent event;
    auto anyConnected = [&] {
        for (size_t i = 0; i < host->peerCount; ++i)
            if (host->peers[i].state != ENET_PEER_STATE_DISCONNECTED) return true;
        return false;
    };
    while (anyConnected() && static_cast<int32_t>(platform::MillisecondTimer() - until) < 0) {
        if (enet_host_service(host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
    enet_host_destroy(host);
    peer->enetHost = nullptr;
}

void ServiceMessageSessions(TestPeer* peer) {
    ENetHost* host = HostOf(peer);
    if (host == nullptr) return;
    ENetEvent event;
    while (enet_host_service(host, &event, 0) > 0) {
        auto* session = event.peer != nullptr ? static_cast<Session*>(event.peer->data) : nullptr;
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: Accept(peer, event.peer, event.data); break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (session != nullptr && session->enetPeer != nullptr) {
                    peer->bytesReceived += event.packet->dataLength;
                    session->input.insert(session->input.end(), event.packet->data,
                                          event.packet->data + event.packet->dataLength);
                    TakeClientPackets(peer, session);
                }
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (session != nullptr) {
                    session->enetPeer = nullptr;
                    AppendLog(peer, session, 0, {}, "disconnected");
                }
                event.peer->data = nullptr;
                break;
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
}

void SendToMessageSession(TestPeer* peer, Session* session, const Bytes& bytes) {
    auto* client = static_cast<ENetPeer*>(session->enetPeer);
    if (client == nullptr || bytes.empty()) return;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (packet == nullptr || enet_peer_send(client, kStreamChannel, packet) != 0) {
        if (packet != nullptr) enet_packet_destroy(packet);
        return;
    }
    peer->bytesSent += bytes.size();
    enet_host_flush(HostOf(peer));
}

void CloseMessageSession(TestPeer* peer, Session* session, const char* why) {
    auto* client = static_cast<ENetPeer*>(session->enetPeer);
    if (client == nullptr) return;
    // What was sent before still arrives; then the client learns the session ended.
    enet_peer_disconnect_later(client, 0);
    client->data = nullptr;
    session->enetPeer = nullptr;
    enet_host_flush(HostOf(peer));
    AppendLog(peer, session, 0, {}, why);
}

uint16_t PeerMessageSessionPort(const TestPeer* peer) { return peer->enetHost != nullptr ? peer->enetPort : 0; }

}  // namespace testserver
