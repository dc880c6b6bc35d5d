/*
 * Drives one chat connection through a hidden window that receives socket events as window
 * messages. Start resolves the proxy or chat server address and begins a connect. The connect
 * event then leads to either the proxy request or nickname registration. Read events flow through
 * OnData into the line assembler and on to ExecPacket, one line at a time. The host must call Pump
 * regularly so queued socket messages get dispatched and the timeout checks run. Every connect or
 * socket failure goes through Fatal, which closes socket_, sets phase_ to kEnded and asks the host
 * to end the program.
 */
#include "chat/chat_client.h"

#include "chat/chat_text.h"
#include "chat/irc_commands.h"
#include "client_parts.h"
#include "platform/clock.h"
#include "platform/codepage.h"

namespace chat {

using namespace client_parts;

namespace {

// Each ChatClient creates its own window, but the class is registered under this one name for the
// whole process.
constexpr char kWindowClass[] = "QuorchatConnection";
// OnData reads in chunks of this size and repeats until the socket has nothing left.
constexpr size_t kReceiveChunk = 4096;

}  // namespace

// Gives a text label for each phase; "?" is returned only for a value outside the enumeration.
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

// The random engine is seeded from the performance counter. The static flag stays false when
// registration fails, so the next client tries again. The zero-size window stores this pointer as
// user data, which is how Procedure finds the client. If window creation fails, Start reports a
// server failure instead of connecting.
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

// Fatal and Quit set socket_ to kInvalidSocket after closing it, so a socket is never closed twice
// here.
ChatClient::~ChatClient() {
    if (socket_ != platform::kInvalidSocket) platform::CloseSocket(socket_);
    if (watchSocket_ != platform::kInvalidSocket) platform::CloseSocket(watchSocket_);
    if (window_ != nullptr) platform::DestroyWindow(window_);
}

// A socket message is routed only when wParam is the client's current socket. An event still
// queued for a socket that was already closed falls through to default processing.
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

// AddChatLine also writes the line to the log when one is open; the host is then told to redraw.
void ChatClient::AddLine(const std::string& text, Colour colour, bool chatLine) {
    AddChatLine(&model_, text, colour, chatLine);
    host_->Changed();
}

// Resets all per-connection state before connecting, including the assembler, the flags and
// nickAttempt_ = 1, so leftovers from an earlier connection cannot leak in. With a proxy enabled,
// the proxy is the first hop. A name that does not resolve is fatal.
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

// Events are selected before the connect, so the connect event reaches the window. The failure
// title is the proxy's only while phase_ is kProxyConnecting.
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

// Dispatching stops once phase_ is kEnded, because Fatal has already asked the host to end the
// program. The timeout checks run on every call with one shared timer reading.
void ChatClient::Pump() {
    if (window_ == nullptr) return;
    platform::WindowMessage message;
    while (phase_ != Phase::kEnded && platform::PeekMessageAnsi(&message, window_, 0, 0, platform::kPeekRemove) != 0) {
        platform::DispatchMessageAnsi(&message);
    }
    const uint32_t now = platform::MillisecondTimer();
    SendUserIfPingIsLate(now);
    EndWatchIfOverdue(now);
}

// A connect error is reported as a proxy or server failure depending on phase_. Any error on a
// later event is fatal, with its description and code.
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
        // OnData may have ended the program through a fatal line or proxy reply.
        if (phase_ == Phase::kEnded) return;
        if (phase_ == Phase::kProxyReply) {
            // A proxy that hangs up instead of answering (as ssh's does for a refused destination)
            // would otherwise leave the program waiting for ever.
            Fatal(kProxyErrorTitle, "The proxy closed the connection without answering.");
            return;
        }
        // The socket is closed and phase_ becomes kLost rather than kEnded, so the program keeps
        // running after the loss.
        AddLine("Lost connection to server.", colours::kRed);
        connected_ = false;
        platform::CloseSocket(socket_);
        socket_ = platform::kInvalidSocket;
        phase_ = Phase::kLost;
    }
}

// A proxy connection must first send the proxy request. A direct server connection clears the
// assembler so that only this server's bytes get parsed, then starts registration.
void ChatClient::OnConnected() {
    connected_ = true;
    if (phase_ == Phase::kProxyConnecting) {
        SendProxyRequest();
        return;
    }
    received_.Clear();
    SendNick();
}

// Receives until ReceiveSocket returns zero or less. While a proxy reply is awaited, the raw bytes
// go to OnProxyReply and line parsing is held back, so the reply is never read as a server line.
// Parsing also stops as soon as a line ends the program.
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

// Lines are UTF-8 inside the client and are converted through UTF-16 into wire text. Without a
// socket, for example after Quit or Fatal, nothing is sent.
void ChatClient::Send(const std::string& utf8Line) {
    if (socket_ == platform::kInvalidSocket) return;
    const std::string wire = ToWire(platform::Utf8ToUtf16(utf8Line));
    platform::SendSocket(socket_, wire.data(), wire.size());
}

// phase_ is set to kEnded before the host is told, which stops Pump and OnData from handling
// further events.
void ChatClient::Fatal(const std::string& title, const std::string& text) {
    if (socket_ != platform::kInvalidSocket) platform::CloseSocket(socket_);
    socket_ = platform::kInvalidSocket;
    connected_ = false;
    phase_ = Phase::kEnded;
    host_->ShowMessage(title, text);
    host_->EndProgram(1);
}

// For a refused connection the text reads like the failure message, a line break, then "10061:
// Connection refused.".
void ChatClient::SocketFailure(const std::string& what, int32_t error) {
    Fatal(kWinsockErrorTitle, what + "\n" + std::to_string(error) + ": " + SocketErrorText(error));
}

// Joining the room already current does nothing. A PART is sent only when a non-blank room was
// joined before. The new room also becomes defaultChannel_.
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

// joined_ is set only when the server confirms our own JOIN, so messages typed before that
// confirmation are refused with a beep.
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

// The slot must be in range and in use. Sending clears ignorePrivateMessages, so the partner's
// replies are delivered again.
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

// pingSentTime_ is what ProcCtcp subtracts from when the PING answer arrives as a notice.
void ChatClient::CtcpPing(const std::string& nickname) {
    pingSentTime_ = platform::MillisecondTimer();
    Send(CtcpPingLine(nickname, pingSentTime_));
}

// nickAttempt_ goes back to 1, just as in Start.
void ChatClient::ChangeNickname(const std::string& nickname) {
    nickname_ = baseNickname_ = Trimmed(nickname);
    nickAttempt_ = 1;
    Send(NickLine(nickname_));
}

// One probe is sent per filled friend slot; the answers come back as ONLINE notices that mark the
// friend as seen.
void ChatClient::NotifyFriendList() {
    for (const Friend& entry : model_.friends) {
        if (!entry.name.empty()) Send(PresenceProbeLine(entry.name));
    }
}

// QUIT is sent before the socket closes. The phase becomes kIdle, not kEnded, so the program goes
// on running.
void ChatClient::Quit() {
    Send(kQuitLine);
    if (socket_ != platform::kInvalidSocket) platform::CloseSocket(socket_);
    socket_ = platform::kInvalidSocket;
    connected_ = false;
    phase_ = Phase::kIdle;
}

}  // namespace chat
