// The server watch: one connection attempt at the game server's watch port (the tracker's port plus
// a fixed offset) tells whether the game server is up. Over a proxy the check cannot be made.
#include "chat/chat_client.h"
#include "client_parts.h"
#include "platform/clock.h"

namespace chat {

using namespace client_parts;

void ChatClient::StartServerWatch(const std::string& trackerAddress, int32_t trackerPort) {
    if (settings_.proxy.enabled) {
        watchStatus_ = ServerStatus::kNotOverFirewall;
        host_->ServerWatchChanged();
        return;
    }
    if (watchStatus_ == ServerStatus::kChecking || window_ == nullptr) return;
    uint32_t address = 0;
    const int64_t port = static_cast<int64_t>(trackerPort) + kServerWatchPortOffset;
    if (!ResolveAddress(trackerAddress, &address) || port <= 0 || port > 65535) {
        CloseWatch(ServerStatus::kDown);
        return;
    }
    watchSocket_ = platform::CreateTcpSocket();
    if (watchSocket_ == platform::kInvalidSocket ||
        !platform::SelectSocketEvents(watchSocket_, window_, kWatchSocketMessage,
                                      platform::kSocketConnect | platform::kSocketClose)) {
        CloseWatch(ServerStatus::kDown);
        return;
    }
    watchStatus_ = ServerStatus::kChecking;
    watchStarted_ = platform::MillisecondTimer();
    platform::ConnectSocket(watchSocket_, address, static_cast<uint16_t>(port));
}

void ChatClient::OnWatchSocket(uint32_t event, int32_t error) {
    if (watchStatus_ != ServerStatus::kChecking) return;
    if (event == platform::kSocketConnect) CloseWatch(error == platform::kSocketOk ? ServerStatus::kUp : ServerStatus::kDown);
    else if (event == platform::kSocketClose) CloseWatch(ServerStatus::kDown);
}

// A check that has neither connected nor failed by the limit counts as down.
void ChatClient::EndWatchIfOverdue(uint32_t now) {
    if (watchStatus_ == ServerStatus::kChecking && now - watchStarted_ >= kServerWatchLimitMilliseconds) {
        CloseWatch(ServerStatus::kDown);
    }
}

void ChatClient::CloseWatch(ServerStatus status) {
    if (watchSocket_ != platform::kInvalidSocket) platform::CloseSocket(watchSocket_);
    watchSocket_ = platform::kInvalidSocket;
    watchStatus_ = status;
    host_->ServerWatchChanged();
}

}  // namespace chat
