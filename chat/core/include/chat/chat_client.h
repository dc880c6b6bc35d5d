// The chat program's connection to its IRC server: connecting (directly or through a SOCKS4 proxy),
// registering, joining, handling every server line and sending the user's lines. It feeds a
// ChatModel that the windows draw. Everything runs on the caller's thread: socket events arrive as
// messages on a hidden window of the client's own and are handled inside Pump().
//
// The class is defined over several files, one per concern: chat_client.cpp (the connection, its
// socket events and the user's commands), socks4_handshake.cpp, registration.cpp, server_lines.cpp
// (the table from each server command or numeric reply to its handler), channel_messages.cpp
// (joins, parts, nickname changes, messages and CTCP) and server_watch.cpp.
//
// The classic program waited for each registration step in a nested message loop; here each step is
// a phase that the events move on, so the same code serves the windows (a timer calls Pump) and
// headless runs (a loop calls Pump).
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "chat/chat_model.h"
#include "chat/irc_line.h"
#include "platform/sockets.h"
#include "platform/window.h"

namespace chat {

constexpr uint16_t kDefaultServerPort = 6667;
constexpr uint32_t kChatSocketMessage = platform::kMsgUser + 1;
constexpr uint32_t kWatchSocketMessage = platform::kMsgUser + 2;
constexpr int kMaxNickAttempts = 9;
constexpr size_t kMaxNamesPerReply = 200;
// Servers that do not ping a registering client are sent the USER line after this long anyway.
constexpr uint32_t kUserWithoutPingMilliseconds = 5000;
constexpr uint32_t kServerWatchLimitMilliseconds = 15000;
constexpr int32_t kServerWatchPortOffset = 12805;

struct ProxySettings {
    bool enabled = false;
    std::string address = "0.0.0.0";
    uint16_t port = 1080;
};

struct ConnectionSettings {
    std::string nickname;
    std::string serverHost;
    uint16_t serverPort = kDefaultServerPort;
    std::string channel = "#oddwick";
    ProxySettings proxy;
};

// What the connection asks of the program around it.
class ChatHost {
public:
    virtual ~ChatHost() = default;
    virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
    // The program must end (after a fatal message); the client has closed its socket.
    virtual void EndProgram(int exitCode) = 0;
    virtual void Beep() {}
    // The model changed: redraw.
    virtual void Changed() {}
    // A private chat slot got text or was opened; the window for it should show.
    virtual void PrivateChatChanged(int slot) {}
    virtual void ServerWatchChanged() {}
};

enum class Phase {
    kIdle,
    kProxyConnecting,
    kProxyReply,
    kServerConnecting,
    kWaitingForPing,
    kRegistering,
    kJoining,
    kChatting,
    kLost,   // the server closed the connection
    kEnded,  // a fatal error ended the program
};

enum class ServerStatus { kUnknown, kChecking, kUp, kDown, kNotOverFirewall };

class ChatClient {
public:
    explicit ChatClient(ChatHost* host);
    ~ChatClient();
    ChatClient(const ChatClient&) = delete;
    ChatClient& operator=(const ChatClient&) = delete;

    // Starts connecting; progress lines go to the chat area.
    void Start(const ConnectionSettings& settings);
    // Handles the socket events that have arrived (and the registration fallback timer).
    void Pump();

    // The user's commands.
    void JoinRoom(const std::string& room);
    // Returns false (after a beep) for a blank message or before the channel is joined.
    bool SendChannelMessage(const std::string& text);
    // From a private chat window: false (after a beep) for a blank message.
    bool SendPrivateMessage(int slot, const std::string& text);
    void Whois(const std::string& nickname);
    void CtcpPing(const std::string& nickname);
    void ChangeNickname(const std::string& nickname);
    void NotifyFriendList();
    // Sends QUIT and closes the connection.
    void Quit();

    // One server line (wire bytes, without its CR LF).
    void ExecPacket(const std::string& wireLine);
    void ProcCtcp(const std::string& sender, const std::string& payload, bool isNotice);

    // The server watch: one check of the game server's port.
    void StartServerWatch(const std::string& trackerAddress, int32_t trackerPort);
    ServerStatus WatchStatus() const { return watchStatus_; }

    ChatModel& Model() { return model_; }
    const ChatModel& Model() const { return model_; }
    Phase CurrentPhase() const { return phase_; }
    bool Joined() const { return joined_; }
    bool Connected() const { return connected_; }
    const std::string& Nickname() const { return nickname_; }
    const std::string& CurrentRoom() const { return currentRoom_; }

    void AddLine(const std::string& text, Colour colour, bool chatLine = false);

private:
    // One received server line, as the handlers of server_lines.cpp's table take it.
    struct ServerLine {
        const ParsedLine& parsed;
        const std::string& sender;  // the nickname in the prefix
        const std::string& text;    // the trailing text
    };
    using LineHandler = void (ChatClient::*)(const ServerLine& line);
    struct LineHandlerEntry {
        const char* command;  // a command word or a numeric reply
        LineHandler handler;
    };
    static const LineHandlerEntry kLineHandlers[];

    static intptr_t Procedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    void OnChatSocket(uint32_t event, int32_t error);
    void OnConnected();
    void OnData();
    void Send(const std::string& utf8Line);
    void Fatal(const std::string& title, const std::string& text);
    void SocketFailure(const std::string& what, int32_t error);
    void ConnectTo(uint32_t address, uint16_t port);

    // socks4_handshake.cpp
    void SendProxyRequest();
    void OnProxyReply();

    // registration.cpp
    void SendNick();
    void SendUser();
    void SendUserIfPingIsLate(uint32_t now);
    void OnPing(const ServerLine& line);
    void OnRegistered(const ServerLine& line);
    void OnNicknameErroneous(const ServerLine& line);
    void OnNicknameInUse(const ServerLine& line);
    void TryNextNickname();

    // server_lines.cpp: the named numeric replies outside registration.
    void OnWhoisUser(const ServerLine& line);
    void OnWhoisIdle(const ServerLine& line);
    void OnNames(const ServerLine& line);
    void OnBannedFromServer(const ServerLine& line);
    void OnBannedFromChannel(const ServerLine& line);
    void OnChannelFull(const ServerLine& line);

    // channel_messages.cpp
    void OnJoin(const ServerLine& line);
    void OnPart(const ServerLine& line);
    void OnQuit(const ServerLine& line);
    void OnNick(const ServerLine& line);
    void OnPrivmsg(const ServerLine& line);
    void OnNotice(const ServerLine& line);
    void DeliverPrivate(const std::string& sender, const std::string& text);
    bool IsSelf(const std::string& name) const;
    bool IsServer(const std::string& sender, const std::string& prefix) const;

    // server_watch.cpp
    void OnWatchSocket(uint32_t event, int32_t error);
    void EndWatchIfOverdue(uint32_t now);
    void CloseWatch(ServerStatus status);

    ChatHost* host_;
    ChatModel model_;
    ConnectionSettings settings_;
    platform::WindowHandle window_ = nullptr;
    platform::Socket socket_ = platform::kInvalidSocket;
    LineAssembler received_;
    Phase phase_ = Phase::kIdle;
    std::string nickname_;
    std::string baseNickname_;
    int nickAttempt_ = 1;
    std::string defaultChannel_;
    std::string currentRoom_;
    bool connected_ = false;
    bool pingAnswered_ = false;
    bool registered_ = false;
    bool joined_ = false;
    uint32_t nickSentTime_ = 0;
    uint32_t pingSentTime_ = 0;
    std::mt19937_64 random_;

    platform::Socket watchSocket_ = platform::kInvalidSocket;
    uint32_t watchStarted_ = 0;
    ServerStatus watchStatus_ = ServerStatus::kUnknown;
};

const char* PhaseName(Phase phase);

}  // namespace chat
