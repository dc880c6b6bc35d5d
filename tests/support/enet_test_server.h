// A message-session server on 127.0.0.1 that a test drives by hand between its own steps: it takes
// sessions of one application (the others it refuses), records every message, sends, says goodbye,
// or vanishes without a word. Serviced only when the test calls Serve, on the test's thread.
#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <vector>

namespace testing_support {

class EnetTestServer {
public:
    static constexpr uint8_t kAcceptNotice = 1;
    static constexpr uint32_t kRefusalData = 0x52454655;

    // port 0: any free port. Sessions whose connect data differs from `applicationToken` are refused.
    EnetTestServer(uint32_t applicationToken, uint16_t port = 0) : token_(applicationToken) {
        static const bool ready = enet_initialize() == 0;
        (void)ready;
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        host_ = enet_host_create(&address, 4, 2, 0, 0);
        if (host_ != nullptr) {
            ENetAddress bound{};
            enet_socket_get_address(host_->socket, &bound);
            port_ = bound.port;
        }
    }
    ~EnetTestServer() { Vanish(); }
    EnetTestServer(const EnetTestServer&) = delete;
    EnetTestServer& operator=(const EnetTestServer&) = delete;

    bool Ready() const { return host_ != nullptr; }
    uint16_t Port() const { return port_; }
    bool Connected() const { return client_ != nullptr; }
    int Refused() const { return refused_; }
    bool ClientLeft() const { return clientLeft_; }
    const std::vector<std::vector<uint8_t>>& Messages() const { return messages_; }
    std::vector<uint8_t> AllBytes() const {
        std::vector<uint8_t> all;
        for (const auto& message : messages_) all.insert(all.end(), message.begin(), message.end());
        return all;
    }

    // Handles what arrived, waiting up to waitMs for the first event.
    void Serve(uint32_t waitMs = 0) {
        if (host_ == nullptr) return;
        ENetEvent event;
        while (enet_host_service(host_, &event, waitMs) > 0) {
            waitMs = 0;
            switch (event.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    if (event.data != token_) {
                        ++refused_;
                        enet_peer_disconnect(event.peer, kRefusalData);
                    } else {
                        client_ = event.peer;
                        clientLeft_ = false;
                        Send(std::vector<uint8_t>{kAcceptNotice});
                    }
                    break;
                case ENET_EVENT_TYPE_RECEIVE:
                    messages_.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
                    enet_packet_destroy(event.packet);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    if (event.peer == client_) {
                        client_ = nullptr;
                        clientLeft_ = true;
                    }
                    break;
                case ENET_EVENT_TYPE_NONE: break;
            }
        }
    }

    void Send(const std::vector<uint8_t>& bytes) {
        if (client_ == nullptr) return;
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        enet_peer_send(client_, 0, packet);
        enet_host_flush(host_);
    }

    // True once the client acknowledged everything sent to it.
    bool AllAcknowledged() const {
        return client_ == nullptr || (enet_list_empty(&client_->sentReliableCommands) &&
                                      enet_list_empty(&client_->outgoingCommands));
    }

    void Disconnect() {
        if (client_ == nullptr) return;
        enet_peer_disconnect_later(client_, 0);
        enet_host_flush(host_);
        client_ = nullptr;
    }

    // Gone without a goodbye: the client only notices by its time-out.
    void Vanish() {
        if (host_ == nullptr) return;
        enet_host_destroy(host_);
        host_ = nullptr;
        client_ = nullptr;
    }

private:
    uint32_t token_;
    ENetHost* host_ = nullptr;
    ENetPeer* client_ = nullptr;
    uint16_t port_ = 0;
    int refused_ = 0;
    bool clientLeft_ = false;
    std::vector<std::vector<uint8_t>> messages_;
};

}  // namespace testing_support
