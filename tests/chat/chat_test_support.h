// Test doubles around the chat connection: a host that records what the program would show, and a
// scripted server on loopback for exact exchanges that a real server cannot be made to produce.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../ident/loopback_client.h"
#include "chat/chat_client.h"

namespace chattest {

struct RecordingHost : chat::ChatHost {
    std::vector<std::pair<std::string, std::string>> messages;
    bool ended = false;
    int beeps = 0;
    std::vector<int> privateSlots;
    void ShowMessage(const std::string& title, const std::string& text) override { messages.emplace_back(title, text); }
    void EndProgram(int) override { ended = true; }
    void Beep() override { ++beeps; }
    void PrivateChatChanged(int slot) override { privateSlots.push_back(slot); }
};

// Lines of the chat area, oldest first, without the blank ones before the first.
inline std::vector<std::string> ShownLines(const chat::ChatClient& client) {
    std::vector<std::string> lines;
    for (const chat::ChatLine& line : client.Model().area.lines) {
        if (!line.text.empty() || !lines.empty()) lines.push_back(line.text);
    }
    return lines;
}

inline bool Shows(const chat::ChatClient& client, const std::string& text) {
    for (const chat::ChatLine& line : client.Model().area.lines) {
        if (line.text == text) return true;
    }
    return false;
}

// One listening socket; the test accepts the client, then reads its lines and writes server lines.
class ScriptedServer {
public:
    ScriptedServer() {
        port_ = loopback::FreePort();
        listener_ = platform::CreateTcpSocket();
        platform::BindSocket(listener_, loopback::kLoopbackAddress, port_);
        platform::ListenSocket(listener_, 4);
        platform::SetSocketNonBlocking(listener_, true);
    }
    ~ScriptedServer() {
        if (peer_ != platform::kInvalidSocket) platform::CloseSocket(peer_);
        platform::CloseSocket(listener_);
    }
    uint16_t Port() const { return port_; }

    // Pumps the client until it connects.
    bool Accept(chat::ChatClient& client) {
        return loopback::PumpUntil([&] { client.Pump(); }, [&] {
            peer_ = platform::AcceptSocket(listener_, nullptr, nullptr);
            if (peer_ == platform::kInvalidSocket) return false;
            platform::SetSocketNonBlocking(peer_, true);
            return true;
        });
    }
    void Write(const std::string& bytes) { platform::SendSocket(peer_, bytes.data(), bytes.size()); }
    // Pumps the client until what it sent contains `text`; returns everything it sent so far.
    bool WaitFor(chat::ChatClient& client, const std::string& text) {
        return loopback::PumpUntil([&] { client.Pump(); }, [&] {
            Drain();
            return received_.find(text) != std::string::npos;
        });
    }
    void Drain() {
        char chunk[4096];
        for (;;) {
            const int32_t count = platform::ReceiveSocket(peer_, chunk, sizeof chunk);
            if (count <= 0) return;
            received_.append(chunk, static_cast<size_t>(count));
        }
    }
    const std::string& Received() const { return received_; }
    void ClearReceived() { received_.clear(); }
    void Hangup() {
        platform::CloseSocket(peer_);
        peer_ = platform::kInvalidSocket;
    }

private:
    uint16_t port_ = 0;
    platform::Socket listener_ = platform::kInvalidSocket;
    platform::Socket peer_ = platform::kInvalidSocket;
    std::string received_;
};

inline chat::ConnectionSettings Settings(const std::string& nickname, uint16_t port, const std::string& channel = "#oddwick") {
    chat::ConnectionSettings settings;
    settings.nickname = nickname;
    settings.serverHost = "127.0.0.1";
    settings.serverPort = port;
    settings.channel = channel;
    return settings;
}

}  // namespace chattest
