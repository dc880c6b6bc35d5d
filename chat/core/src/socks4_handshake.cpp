// The SOCKS4 handshake: once the proxy accepts the connection, the client asks it to CONNECT to the
// chat server and waits for its eight-byte reply before registration starts.
#include <cstring>

#include "chat/chat_client.h"
#include "client_parts.h"

namespace chat {

using namespace client_parts;

namespace {

constexpr char kSocksVersion = '\x04';
constexpr char kSocksConnect = '\x01';
constexpr size_t kSocksReplyBytes = 8;
constexpr uint8_t kSocksGranted = 90;
constexpr char kSocksUserId[] = "owstdio";

}  // namespace

void ChatClient::SendProxyRequest() {
    uint32_t address = 0;
    if (!ResolveAddress(settings_.serverHost, &address)) {
        SocketFailure(kServerFailure, platform::kSocketHostNotFound);
        return;
    }
    std::string request;
    request.push_back(kSocksVersion);
    request.push_back(kSocksConnect);
    request.push_back(static_cast<char>(settings_.serverPort >> 8));
    request.push_back(static_cast<char>(settings_.serverPort & 0xFF));
    char addressBytes[4];
    std::memcpy(addressBytes, &address, sizeof addressBytes);  // already in network order
    request.append(addressBytes, sizeof addressBytes);
    request.append(kSocksUserId);
    request.push_back('\0');
    platform::SendSocket(socket_, request.data(), request.size());
    phase_ = Phase::kProxyReply;
}

void ChatClient::OnProxyReply() {
    std::string reply;
    if (!received_.TakeBytes(kSocksReplyBytes, &reply)) return;
    const auto status = static_cast<uint8_t>(reply[1]);
    if (status != kSocksGranted) {
        Fatal(kProxyErrorTitle, "Proxy returned error #" + std::to_string(status) + ".");
        return;
    }
    // Whatever the server sent behind the proxy's reply is kept: it is the start of the conversation.
    SendNick();
}

}  // namespace chat
