#include "chat/chat_client.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "chat/chat_text.h"
#include "chat/irc_commands.h"
#include "platform/clock.h"
#include "platform/codepage.h"

namespace chat {
namespace {

constexpr char kWindowClass[] = "QuorchatConnection";
constexpr char kWinsockErrorTitle[] = "Winsock Error";
constexpr char kProxyErrorTitle[] = "Firewall Gate Error";
constexpr char kProxyFailure[] = "Winsock error connecting to proxy.";
constexpr char kServerFailure[] = "Winsock error connecting to server.";
constexpr int64_t kActiveIdleSeconds = 120;
constexpr size_t kReceiveChunk = 4096;

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool ResolveAddress(const std::string& host, uint32_t* address) {
    return platform::ParseIPv4(host.c_str(), address) || platform::ResolveHost(host.c_str(), address);
}

bool IsCtcpFramed(const std::string& text) {
    return text.size() >= 3 && text.front() == kCtcpMark && text.back() == kCtcpMark;
}

uint32_t AbsoluteDifference(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

}  // namespace

const char* PhaseName(Phase phase) {
    switch (phase) {
        case Phase::kIdle: return "idle";
        case Phase::kProxyConnecting: return "connecting to proxy";
        case Phase::kProxyReply: return "waiting for proxy";
        case Phase::kServerConnecting: return "connecting";
        case Phase::kWaitingForPing: return "waiting for ping";
        case Phase::kRegistering: return "registering";
        case Phase::kJoining: return "joining";
        case Phase::kChatting: return "chatting";
        case Phase::kLost: return "lost";
        case Phase::kEnded: return "ended";
    }
    return "?";
}

ChatClient::ChatClient(ChatHost* host) : host_(host), random_(platform::CounterNow()) {
    static bool registered = false;
    if (!registered) {
        platform::WindowClassAnsi record{};
        record.size = sizeof record;
        record.procedure = &ChatClient::Procedure;
        record.className = kWindowClass;
        registered = platform::RegisterClassAnsi(&record) != 0;
    }
    window_ = platform::CreateWindowAnsi(0, kWindowClass, kWindowClass, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                         nullptr);
    if (window_ != nullptr) platform::SetWindowUserData(window_, reinterpret_cast<intptr_t>(this));
}

ChatClient::~ChatClient() {
    if (socket_ != platform::kInvalidSocket) platform::CloseSocket(socket_);
    if (watchSocket_ != platform::kInvalidSocket) platform::CloseSocket(watchSocket_);
    if (window_ != nullptr) platform::DestroyWindow(window_);
}

intptr_t ChatClient::Procedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    auto* client = reinterpret_cast<ChatClient*>(platform::GetWindowUserData(window));
    if (client != nullptr) {
        const auto socket = static_cast<platform::Socket>(wParam);
        if (message == kChatSocketMessage && socket == client->socket_) {
            client->OnChatSocket(platform::SocketEventOf(lParam), platform::SocketErrorOf(lParam));
            return 0;
        }
        if (message == kWatchSocketMessage && socket == client->watchSocket_) {
            client->OnWatchSocket(platform::SocketEventOf(lParam), platform::SocketErrorOf(lParam));
            return 0;
        }
    }
    return platform::DefaultProcedureAnsi(window, message, wParam, lParam);
}

void ChatClient::AddLine(const std::string& text, Colour colour, bool chatLine) {
    AddChatLine(&model_, text, colour, chatLine);
    host_->Changed();
}

void ChatClient::Start(const ConnectionSettings& settings) {
    settings_ = settings;
    nickname_ = baseNickname_ = Trimmed(settings.nickname);
    nickAttempt_ = 1;
    defaultChannel_ = settings.channel;
    currentRoom_.clear();
    connected_ = pingAnswered_ = registered_ = joined_ = false;
    received_.Clear();
    if (window_ == nullptr) {
        SocketFailure(kServerFailure, platform::kSocketOtherError);
        return;
    }
    uint32_t address = 0;
    if (settings.proxy.enabled) {
        AddLine("Connecting to proxy...", colours::kStatus);
        if (!ResolveAddress(settings.proxy.address, &address)) {
            SocketFailure(kProxyFailure, platform::kSocketHostNotFound);
            return;
        }
        phase_ = Phase::kProxyConnecting;
        ConnectTo(address, settings.proxy.port);
        return;
    }
    AddLine("Connecting to chat server...", colours::kStatus);
    if (!ResolveAddress(settings.serverHost, &address)) {
        SocketFailure(kServerFailure, platform::kSocketHostNotFound);
        return;
    }
    phase_ = Phase::kServerConnecting;
    ConnectTo(address, settings.serverPort);
}

void ChatClient::ConnectTo(uint32_t address, uint16_t port) {
    socket_ = platform::CreateTcpSocket();
    const bool selected =
        socket_ != platform::kInvalidSocket &&
        platform::SelectSocketEvents(socket_, window_, kChatSocketMessage,
                                     platform::kSocketRead | platform::kSocketConnect | platform::kSocketClose);
    if (!selected) {
        SocketFailure(phase_ == Phase::kProxyConnecting ? kProxyFailure : kServerFailure, platform::LastSocketError());
        return;
    }
    // The outcome, at once or later, arrives as the connect event.
    platform::ConnectSocket(socket_, address, port);
}

void ChatClient::Pump() {
    if (window_ == nullptr) return;
    platform::WindowMessage message;
    while (phase_ != Phase::kEnded && platform::PeekMessageAnsi(&message, window_, 0, 0, platform::kPeekRemove) != 0) {
        platform::DispatchMessageAnsi(&message);
    }
    const uint32_t now = platform::MillisecondTimer();
    if (phase_ == Phase::kWaitingForPing && now - nickSentTime_ >= kUserWithoutPingMilliseconds) SendUser();
    if (watchStatus_ == ServerStatus::kChecking && now - watchStarted_ >= kServerWatchLimitMilliseconds) {
        CloseWatch(ServerStatus::kDown);
    }
}

void ChatClient::OnChatSocket(uint32_t event, int32_t error) {
    if (phase_ == Phase::kEnded) return;
    if (event == platform::kSocketConnect) {
        if (error != platform::kSocketOk) {
            SocketFailure(phase_ == Phase::kProxyConnecting ? kProxyFailure : kServerFailure, error);
            return;
        }
        OnConnected();
        return;
    }
    if (error != platform::kSocketOk) {
        Fatal(kWinsockErrorTitle, SocketErrorText(error) + " Socket error #" + std::to_string(error) + "\n");
        return;
    }
    if (event == platform::kSocketRead) {
        OnData();
        return;
    }
    if (event == platform::kSocketClose) {
        // Whatever came before the close is handled first.
        OnData();
        if (phase_ == Phase::kEnded) return;
        if (phase_ == Phase::kProxyReply) {
            // A proxy that hangs up instead of answering (as ssh's does for a refused destination)
            // would otherwise leave the program waiting for ever.
            Fatal(kProxyErrorTitle, "The proxy closed the connection without answering.");
            return;
        }
        AddLine("Lost connection to server.", colours::kRed);
        connected_ = false;
        platform::CloseSocket(socket_);
        socket_ = platform::kInvalidSocket;
        phase_ = Phase::kLost;
    }
}

void ChatClient::OnConnected() {
    connected_ = true;
    if (phase_ == Phase::kProxyConnecting) {
        uint32_t address = 0;
        if (!ResolveAddress(settings_.serverHost, &address)) {
            SocketFailure(kServerFailure, platform::kSocketHostNotFound);
            return;
        }
        std::string request;
        request.push_back('\x04');
        request.push_back('\x01');
        request.push_back(static_cast<char>(settings_.serverPort >> 8));
        request.push_back(static_cast<char>(settings_.serverPort & 0xFF));
        char addressBytes[4];
        std::memcpy(addressBytes, &address, sizeof addressBytes);  // already in network order
        request.append(addressBytes, sizeof addressBytes);
        request.append(kSocksUserId);
        request.push_back('\0');
        platform::SendSocket(socket_, request.data(), request.size());
        phase_ = Phase::kProxyReply;
        return;
    }
    received_.Clear();
    SendNick();
}

void ChatClient::SendNick() {
    pingAnswered_ = false;
    Send(NickRegistrationLine(nickname_));
    nickSentTime_ = platform::MillisecondTimer();
    phase_ = Phase::kWaitingForPing;
}

void ChatClient::SendUser() {
    std::uniform_int_distribution<uint64_t> pick(0, kUserWordRange - 1);
    const uint64_t r1 = pick(random_);
    const uint64_t r2 = pick(random_);
    Send(UserLine(r1, r2, settings_.serverHost));
    phase_ = Phase::kRegistering;
}

void ChatClient::OnData() {
    char chunk[kReceiveChunk];
    for (;;) {
        const int32_t count = platform::ReceiveSocket(socket_, chunk, sizeof chunk);
        if (count <= 0) break;
        received_.Append(chunk, static_cast<size_t>(count));
    }
    if (phase_ == Phase::kProxyReply) OnProxyReply();
    std::string line;
    while (phase_ != Phase::kEnded && phase_ != Phase::kProxyReply && received_.NextLine(&line)) ExecPacket(line);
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

void ChatClient::Send(const std::string& utf8Line) {
    if (socket_ == platform::kInvalidSocket) return;
    const std::string wire = ToWire(platform::Utf8ToUtf16(utf8Line));
    platform::SendSocket(socket_, wire.data(), wire.size());
}

void ChatClient::Fatal(const std::string& title, const std::string& text) {
    if (socket_ != platform::kInvalidSocket) platform::CloseSocket(socket_);
    socket_ = platform::kInvalidSocket;
    connected_ = false;
    phase_ = Phase::kEnded;
    host_->ShowMessage(title, text);
    host_->EndProgram(1);
}

void ChatClient::SocketFailure(const std::string& what, int32_t error) {
    Fatal(kWinsockErrorTitle, what + "\n" + std::to_string(error) + ": " + SocketErrorText(error));
}

bool ChatClient::IsSelf(const std::string& name) const { return SameName(name, nickname_); }

bool ChatClient::IsServer(const std::string& sender, const std::string& prefix) const {
    if (prefix.empty()) return true;
    if (SameName(sender, settings_.serverHost)) return true;
    // Users are "nick!user@host"; a bare name with a dot is a server.
    return prefix.find('!') == std::string::npos && prefix.find('.') != std::string::npos;
}

void ChatClient::ExecPacket(const std::string& wireLine) {
    const std::string line = platform::Utf16ToUtf8(FromWire(wireLine));
    const ParsedLine parsed = ParseLine(line);
    if (parsed.wordCount == 0) return;
    const std::string command = Upper(parsed.words[0]);
    const std::string sender = SenderNickname(parsed.prefix);
    const auto& w = parsed.words;
    const std::string& text = parsed.trailing;

    if (command == "PING") {
        Send(PongLine(text));
        pingAnswered_ = true;
        if (phase_ == Phase::kWaitingForPing) SendUser();
    } else if (command == "311") {
        AddLine(w[2] + " is " + w[4], colours::kWhois);
    } else if (command == "317") {
        const int64_t idle = std::strtoll(w[3].c_str(), nullptr, 10);
        if (idle > kActiveIdleSeconds) {
            AddLine(w[2] + " has been idle " + FormatDuration(idle) + ".", colours::kWhois);
        } else {
            AddLine(w[2] + " is actively chatting.", colours::kWhois);
        }
    } else if (command == "376" || command == "422") {
        registered_ = true;
        if (phase_ == Phase::kRegistering || phase_ == Phase::kWaitingForPing) {
            AddLine("Joining chat channel...", colours::kStatus);
            phase_ = Phase::kJoining;
            JoinRoom(defaultChannel_);
        }
    } else if (command == "463") {
        Fatal("Ban Detected", "You are banned from this Internet Relay Chat server.");
    } else if (command == "432") {
        ++nickAttempt_;
        nickname_ = baseNickname_ + std::to_string(nickAttempt_);
        if (nickAttempt_ > kMaxNickAttempts) {
            Fatal("Error", "Your nickname is invalid.");
            return;
        }
        Send(NickLine(nickname_));
    } else if (command == "433" || command == "436") {
        ++nickAttempt_;
        nickname_ = baseNickname_ + std::to_string(nickAttempt_);
        Send(NickLine(nickname_));
    } else if (command == "474") {
        host_->ShowMessage("Ban Detected", "You are banned from the chat channel!");
    } else if (command == "471") {
        defaultChannel_ = "1" + defaultChannel_;
        currentRoom_ = defaultChannel_;
        Send(JoinLine(defaultChannel_));
    } else if (command == "353") {
        for (std::string name : SplitWords(text, kMaxNamesPerReply)) {
            if (name.starts_with('@')) name.erase(0, 1);
            if (name.starts_with('+')) name.erase(0, 1);
            AddUser(&model_, name);
        }
        host_->Changed();
    } else if (command == "JOIN") {
        if (!IsSelf(sender)) {
            AddLine(sender + " has joined the chat.", colours::kJoinPart);
            AddUser(&model_, sender);
            host_->Changed();
        } else {
            joined_ = true;
            if (phase_ == Phase::kJoining) phase_ = Phase::kChatting;
        }
    } else if (command == "PART") {
        if (!IsSelf(sender)) {
            Unignore(&model_, sender);
            AddLine(sender + " has left the chat.", colours::kJoinPart);
            RemoveUser(&model_, sender);
            host_->Changed();
        }
    } else if (command == "QUIT") {
        AddLine(sender + " has left the chat.", colours::kJoinPart);
        RemoveUser(&model_, sender);
        host_->Changed();
    } else if (command == "NICK") {
        const std::string& newName = text.empty() ? w[1] : text;
        if (Unignore(&model_, sender)) Ignore(&model_, newName);
        RemoveUser(&model_, sender);
        AddUser(&model_, newName);
        AddLine(sender + " has changed their name to " + newName + ".", colours::kGreen);
    } else if (command == "PRIVMSG") {
        if (IsIgnored(model_, sender)) return;
        if (!IsSelf(w[1])) {
            AddLine(sender + ": " + text, colours::kWhite, true);
        } else if (IsCtcpFramed(text)) {
            ProcCtcp(sender, text.substr(1, text.size() - 2), false);
        } else if (!SameName(sender, "ChanServ") && !SameName(sender, "Quorin")) {
            DeliverPrivate(sender, text);
        }
    } else if (command == "NOTICE") {
        if (IsIgnored(model_, sender) || !IsSelf(w[1])) return;
        if (IsCtcpFramed(text)) {
            ProcCtcp(sender, text.substr(1, text.size() - 2), true);
        } else if (!IsServer(sender, parsed.prefix) && !SameName(sender, "Quorin")) {
            DeliverPrivate(sender, text);
        }
    }
}

void ChatClient::ProcCtcp(const std::string& sender, const std::string& payload, bool isNotice) {
    const std::vector<std::string> words = SplitWords(payload, kWordCount);
    if (words.empty()) return;
    const std::string command = Upper(words[0]);
    const std::string word1 = words.size() > 1 ? words[1] : std::string{};
    const uint32_t now = platform::MillisecondTimer();
    if (command == "PING") {
        if (!isNotice) {
            const auto theirs = static_cast<uint32_t>(std::strtoul(word1.c_str(), nullptr, 10));
            Send(CtcpPingAnswerLine(sender, AbsoluteDifference(now, theirs)));
        } else {
            AddLine("Ping time is " + std::to_string(AbsoluteDifference(now, pingSentTime_)) + " ms.", colours::kWhois);
        }
    } else if (command == "ONLINE") {
        if (!isNotice) {
            Send(PresenceAnswerLine(sender, word1));
        } else {
            MarkFriendSeen(&model_, sender);
            host_->Changed();
        }
    }
}

void ChatClient::DeliverPrivate(const std::string& sender, const std::string& text) {
    if (model_.ignorePrivateMessages) return;
    model_.log.Write("[PRIV] " + sender + ": " + text);
    int slot = FindPrivateChat(model_, sender);
    if (slot < 0) slot = OpenPrivateChat(&model_, sender);
    if (slot < 0) return;
    AppendPrivateText(&model_.privateChats[static_cast<size_t>(slot)], sender + ": " + text);
    host_->PrivateChatChanged(slot);
}

void ChatClient::JoinRoom(const std::string& room) {
    if (room == currentRoom_) return;
    if (!Trimmed(currentRoom_).empty()) {
        Send(PartLine(currentRoom_));
        // The names of the room left behind would otherwise stay listed with the new room's.
        model_.users.clear();
        host_->Changed();
    }
    Send(JoinLine(room));
    currentRoom_ = room;
    defaultChannel_ = room;
}

bool ChatClient::SendChannelMessage(const std::string& text) {
    if (Trimmed(text).empty() || !joined_) {
        host_->Beep();
        return false;
    }
    Send(PrivmsgLine(currentRoom_, text));
    // The server does not echo our own lines; show them as everyone else sees them.
    AddLine(nickname_ + ": " + text, colours::kWhite, true);
    return true;
}

bool ChatClient::SendPrivateMessage(int slot, const std::string& text) {
    if (slot < 0 || slot >= static_cast<int>(kPrivateChatSlots) || Trimmed(text).empty()) {
        host_->Beep();
        return false;
    }
    PrivateChat& chat = model_.privateChats[static_cast<size_t>(slot)];
    if (!chat.inUse) {
        host_->Beep();
        return false;
    }
    model_.ignorePrivateMessages = false;
    Send(PrivmsgLine(chat.partner, text));
    AppendPrivateText(&chat, nickname_ + ": " + text);
    model_.log.Write("[PRIV_OUT] " + text);
    host_->PrivateChatChanged(slot);
    return true;
}

void ChatClient::Whois(const std::string& nickname) { Send(WhoisLine(nickname)); }

void ChatClient::CtcpPing(const std::string& nickname) {
    pingSentTime_ = platform::MillisecondTimer();
    Send(CtcpPingLine(nickname, pingSentTime_));
}

void ChatClient::ChangeNickname(const std::string& nickname) {
    nickname_ = baseNickname_ = Trimmed(nickname);
    nickAttempt_ = 1;
    Send(NickLine(nickname_));
}

void ChatClient::NotifyFriendList() {
    for (const Friend& entry : model_.friends) {
        if (!entry.name.empty()) Send(PresenceProbeLine(entry.name));
    }
}

void ChatClient::Quit() {
    Send(kQuitLine);
    if (socket_ != platform::kInvalidSocket) platform::CloseSocket(socket_);
    socket_ = platform::kInvalidSocket;
    connected_ = false;
    phase_ = Phase::kIdle;
}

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

void ChatClient::CloseWatch(ServerStatus status) {
    if (watchSocket_ != platform::kInvalidSocket) platform::CloseSocket(watchSocket_);
    watchSocket_ = platform::kInvalidSocket;
    watchStatus_ = status;
    host_->ServerWatchChanged();
}

}  // namespace chat
