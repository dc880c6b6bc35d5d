// Listening, the client connections and their socket events, the timed actions and the log.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "peer_internal.h"
#include "platform/clock.h"

namespace testserver {
namespace {

// Registered once per process and shared by every peer's hidden window.
constexpr const char* kWindowClass = "QuorinTestPeer";
// Two distinct messages let PeerProcedure tell listener events from client socket events.
constexpr uint32_t kListenerMessage = platform::kMsgUser + 40;
constexpr uint32_t kSessionMessage = platform::kMsgUser + 41;
constexpr int32_t kBacklog = 8;
constexpr size_t kReadChunk = 16384;
constexpr char kLoopback[] = "127.0.0.1";

// Set only when registration succeeds, so a failed registration is tried again by the next
// StartPeer.
bool classRegistered = false;

// Linear search by socket. A closed session holds kInvalidSocket, so late events for its old
// socket find nothing and are ignored.
Session* FindSession(TestPeer* peer, platform::Socket socket) {
    for (auto& session : peer->sessions) {
        if (session->socket == socket) return session.get();
    }
    return nullptr;
}

// Sends as much as the socket takes and erases only the sent prefix. On a zero or failed send the
// rest waits in output for the next write event.
void FlushOutput(TestPeer* peer, Session* session) {
    if (ChaosHoldsOutput(peer, session)) return;  // a silence: sent when it ends
    while (!session->output.empty() && session->socket != platform::kInvalidSocket) {
        int32_t sent = platform::SendSocket(session->socket, session->output.data(), session->output.size());
        if (sent <= 0) return;  // the write event resumes
        peer->bytesSent += static_cast<uint64_t>(sent);
        session->output.erase(session->output.begin(), session->output.begin() + sent);
    }
}

// Message sessions close through their own path, and a second close is a no-op, so
// DisconnectClients may run over sessions already closed. Events are deselected before closing so
// no message arrives for the dead socket. The session stays in peer->sessions.
void CloseSession(TestPeer* peer, Session* session, const char* why) {
    if (session->enetPeer != nullptr) return CloseMessageSession(peer, session, why);
    if (session->socket == platform::kInvalidSocket) return;
    platform::SelectSocketEvents(session->socket, peer->window, kSessionMessage, 0);
    platform::CloseSocket(session->socket);
    session->socket = platform::kInvalidSocket;
    AppendLog(peer, session, 0, {}, why);
}

// Each session gets the next id. scheduledDone is sized to the scheduled sends known now. Events
// are selected before the greeting, and ServicePeer runs at once so zero-delay actions do not wait
// for the next pass.
void AcceptClient(TestPeer* peer) {
    uint32_t address = 0;
    uint16_t port = 0;
    platform::Socket socket = platform::AcceptSocket(peer->listener, &address, &port);
    if (socket == platform::kInvalidSocket) return;
    auto session = std::make_unique<Session>();
    session->id = peer->nextSession++;
    session->socket = socket;
    session->connectedAtMs = PeerNow(peer);
    session->scheduledDone.assign(peer->scheduled.size(), false);
    platform::SelectSocketEvents(socket, peer->window, kSessionMessage,
                                 platform::kSocketRead | platform::kSocketWrite | platform::kSocketClose);
    Session* added = session.get();
    peer->sessions.push_back(std::move(session));
    AppendLog(peer, added, 0, {}, "connected");
    GreetClient(peer, added);
    ServicePeer(peer);
}

// Reads at most limit bytes. Each chunk is parsed at once by TakeClientPackets, and the loop stops
// if that parsing closed the session.
void ReadUpTo(TestPeer* peer, Session* session, size_t limit) {
    uint8_t chunk[kReadChunk];
    while (limit > 0 && session->socket != platform::kInvalidSocket) {
        int32_t count = platform::ReceiveSocket(session->socket, chunk, std::min(sizeof chunk, limit));
        if (count <= 0) break;
        limit -= static_cast<size_t>(count);
        session->lastHeardMs = PeerNow(peer);
        peer->bytesReceived += static_cast<uint64_t>(count);
        session->input.insert(session->input.end(), chunk, chunk + count);
        TakeClientPackets(peer, session);
    }
}

// Reads until the socket has nothing more or fails, parsing after every chunk.
void ReadClient(TestPeer* peer, Session* session) {
    // A slowed read: the hostile server takes the bytes a few at a time on its own passes.
    if (ChaosSlowsReads(peer, session)) return;
    uint8_t chunk[kReadChunk];
    for (;;) {
        int32_t count = platform::ReceiveSocket(session->socket, chunk, sizeof chunk);
        if (count <= 0) break;
        session->lastHeardMs = PeerNow(peer);
        peer->bytesReceived += static_cast<uint64_t>(count);
        session->input.insert(session->input.end(), chunk, chunk + count);
        TakeClientPackets(peer, session);
        if (session->socket == platform::kInvalidSocket) return;
    }
}

// The peer pointer comes from the window's user data; until StartPeer stores it, messages go to
// the default procedure. wParam carries the socket and lParam the event bits. Read, write and
// close are handled in that order within one message.
intptr_t PeerProcedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    auto* peer = reinterpret_cast<TestPeer*>(platform::GetWindowUserData(window));
    if (peer == nullptr || (message != kListenerMessage && message != kSessionMessage))
        return platform::DefaultProcedureAnsi(window, message, wParam, lParam);
    uint32_t event = platform::SocketEventOf(lParam);
    auto socket = static_cast<platform::Socket>(wParam);
    if (message == kListenerMessage) {
        if ((event & platform::kSocketAccept) != 0) AcceptClient(peer);
        return 0;
    }
    Session* session = FindSession(peer, socket);
    if (session == nullptr) return 0;
    if ((event & platform::kSocketRead) != 0) ReadClient(peer, session);
    if ((event & platform::kSocketWrite) != 0) FlushOutput(peer, session);
    if ((event & platform::kSocketClose) != 0) {
        // Bytes still buffered when the client disconnects are drained and parsed before the
        // session closes.
        ReadUpTo(peer, session, SIZE_MAX);
        CloseSession(peer, session, "disconnected");
    }
    return 0;
}

bool RegisterPeerClass() {
    if (classRegistered) return true;
    platform::WindowClassAnsi record{};
    record.size = sizeof record;
    record.procedure = PeerProcedure;
    record.className = kWindowClass;
    classRegistered = platform::RegisterClassAnsi(&record) != 0;
    return classRegistered;
}

// Uppercase two-digit bytes separated by spaces: {0x0A, 0xFF} gives "0A FF".
std::string Hex(const Bytes& bytes) {
    std::string text;
    char digits[4];
    for (uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        if (!text.empty()) text += ' ';
        text += digits;
    }
    return text;
}

// For example, "session 2 at 150 ms: channel 5 (2 bytes) [01 02] note". An entry on channel 0 with
// no payload prints only its note.
std::string LogLine(const PeerLogEntry& entry) {
    std::string line = "session " + std::to_string(entry.session) + " at " + std::to_string(entry.atMs) + " ms: ";
    if (entry.channel == 0 && entry.payload.empty()) return line + entry.note;
    line += "channel " + std::to_string(entry.channel) + " (" + std::to_string(entry.payload.size()) + " bytes)";
    if (!entry.payload.empty()) line += " [" + Hex(entry.payload) + "]";
    if (!entry.note.empty()) line += " " + entry.note;
    return line;
}

}  // namespace

// options.nowMs lets a test supply the clock. Callers subtract these 32-bit values unsigned, so a
// wrap of the timer still gives the right elapsed time.
uint32_t PeerNow(const TestPeer* peer) {
    return peer->options.nowMs != nullptr ? peer->options.nowMs() : platform::MillisecondTimer();
}

// The log file is reopened in append mode for every entry, so each line is written at once. A null
// session is logged as id 0.
void AppendLog(TestPeer* peer, const Session* session, uint8_t channel, const Bytes& payload, const std::string& note) {
    PeerLogEntry entry{session != nullptr ? session->id : 0, PeerNow(peer), channel, payload, note};
    if (!peer->logFile.empty()) {
        std::ofstream file(peer->logFile, std::ios::app);
        file << LogLine(entry) << '\n';
    }
    peer->log.push_back(std::move(entry));
}

// Bytes for a closed TCP session are dropped. Otherwise they are queued and flushed right away.
void SendRawToSession(TestPeer* peer, Session* session, const Bytes& bytes) {
    if (session->enetPeer != nullptr) return SendToMessageSession(peer, session, bytes);
    if (session->socket == platform::kInvalidSocket) return;
    session->output.insert(session->output.end(), bytes.begin(), bytes.end());
    FlushOutput(peer, session);
}

// Chaos sees the unframed channel and payload before FrameServerPacket wraps them.
void SendToSession(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload) {
    NoteSentForChaos(peer, channel, payload);
    SendRawToSession(peer, session, FrameServerPacket(channel, payload));
}

// The unique_ptr frees the peer on each early failure. On success ownership passes to the caller,
// who must end it with StopPeer. LoadAccounts fills error itself.
TestPeer* StartPeer(const PeerOptions& options, std::string* error) {
    auto fail = [&](const std::string& why) -> TestPeer* {
        if (error != nullptr) *error = why;
        return nullptr;
    };
    if (!RegisterPeerClass()) return fail("cannot register the peer's window class");
    auto peer = std::make_unique<TestPeer>();
    peer->options = options;
    if (!LoadAccounts(peer.get(), error)) return nullptr;

    uint32_t loopback = 0;
    // The listener binds only to the loopback address.
    platform::ParseIPv4(kLoopback, &loopback);
    peer->listener = platform::CreateTcpSocket();
    if (peer->listener == platform::kInvalidSocket) return fail("cannot create a socket");
    if (platform::BindSocket(peer->listener, loopback, options.port) < 0 ||
        platform::ListenSocket(peer->listener, kBacklog) < 0) {
        int32_t code = platform::LastSocketError();
        platform::CloseSocket(peer->listener);
        return fail("cannot listen on 127.0.0.1:" + std::to_string(options.port) + " (socket error " +
                    std::to_string(code) + ")");
    }
    uint32_t boundAddress = 0;
    // Reads back the bound port, which matters when options.port is 0 and the system chose it.
    platform::SocketLocalAddress(peer->listener, &boundAddress, &peer->port);
    // Any free TCP port will do, but its message-session port must be free too: try a few.
    for (int attempt = 0; !StartMessageSessions(peer.get(), error); ++attempt) {
        platform::CloseSocket(peer->listener);
        if (options.port != 0 || options.enetPort != 0 || attempt == 20) return nullptr;
        peer->listener = platform::CreateTcpSocket();
        if (peer->listener == platform::kInvalidSocket || platform::BindSocket(peer->listener, loopback, 0) < 0 ||
            platform::ListenSocket(peer->listener, kBacklog) < 0)
            return fail("cannot listen on 127.0.0.1");
        platform::SocketLocalAddress(peer->listener, &boundAddress, &peer->port);
    }
    // A hidden zero-sized window that exists only to receive the socket messages.
    peer->window = platform::CreateWindowAnsi(0, kWindowClass, "Quorin test peer", 0, 0, 0, 0, 0, nullptr, nullptr,
                                              nullptr, nullptr);
    if (peer->window == nullptr) {
        StopMessageSessions(peer.get());
        platform::CloseSocket(peer->listener);
        return fail("cannot create the peer's window");
    }
    // Stored before the listener's events are selected, so the first accept message already finds
    // the peer.
    platform::SetWindowUserData(peer->window, reinterpret_cast<intptr_t>(peer.get()));
    platform::SelectSocketEvents(peer->listener, peer->window, kListenerMessage, platform::kSocketAccept);
    return peer.release();
}

// A null peer is ignored. Clients are closed before the listener and message sessions, and the
// window is destroyed last because it receives their events.
void StopPeer(TestPeer* peer) {
    if (peer == nullptr) return;
    DisconnectClients(peer);
    platform::SelectSocketEvents(peer->listener, peer->window, kListenerMessage, 0);
    platform::CloseSocket(peer->listener);
    StopMessageSessions(peer);
    platform::DestroyWindow(peer->window);
    delete peer;
}

uint16_t PeerPort(const TestPeer* peer) { return peer->port; }
PeerOptions& PeerOptionsOf(TestPeer* peer) { return peer->options; }

// Same send loop as FlushOutput but without asking chaos whether output is held.
void FlushSessionOutput(TestPeer* peer, Session* session) {
    if (session->socket == platform::kInvalidSocket) return;
    while (!session->output.empty()) {
        int32_t sent = platform::SendSocket(session->socket, session->output.data(), session->output.size());
        if (sent <= 0) return;  // the write event resumes
        peer->bytesSent += static_cast<uint64_t>(sent);
        session->output.erase(session->output.begin(), session->output.begin() + sent);
    }
}

void ReadClientBytes(TestPeer* peer, Session* session, size_t limit) { ReadUpTo(peer, session, limit); }

void CloseClientSession(TestPeer* peer, Session* session, const char* why) { CloseSession(peer, session, why); }

// Runs every open session's timed work. The challenge goes once, only if the server is not full
// and challenges are enabled, once the delay has passed: connected at 1000 with delay 500, it goes
// at the first pass with now at 1500 or later.
void ServicePeer(TestPeer* peer) {
    ServiceMessageSessions(peer);
    StartChaos(peer);
    uint32_t now = PeerNow(peer);
    for (auto& session : peer->sessions) {
        if (!SessionOpen(session.get())) continue;
        Session* s = session.get();
        if (!s->challengeSent && !peer->options.serverFull && peer->options.sendChallenge &&
            now - s->connectedAtMs >= peer->options.challengeDelayMs) {
            SendChallenge(peer, s);
        }
        // Script lines can add scheduled sends after a session connected. The new entries start as
        // not done, so they still run for that session, timed from its connection.
        s->scheduledDone.resize(peer->scheduled.size(), false);
        for (size_t i = 0; i < peer->scheduled.size(); ++i) {
            if (s->scheduledDone[i] || now - s->connectedAtMs < peer->scheduled[i].afterMs) continue;
            s->scheduledDone[i] = true;
            SendToSession(peer, s, peer->scheduled[i].channel, peer->scheduled[i].payload);
        }
        ServiceDialogs(peer, s, now);
        ServiceWeather(peer, s, now);
        ServiceDoors(peer, s, now);
        ServiceEffects(peer, s, now);
        ServiceVillage(peer, s, now);
        ServiceCharacter(peer, s, now);
        ServiceMagic(peer, s, now);
        ServiceItems(peer, s, now);
        ServiceBoard(peer, s, now);
        ServiceChaos(peer, s, now);
        ServiceIdleLimit(peer, s, now);
    }
}

// Each entry runs once per session, measured from that session's connection time.
void ScheduleSend(TestPeer* peer, uint32_t afterMs, uint8_t channel, const Bytes& payload) {
    peer->scheduled.push_back({afterMs, channel, payload});
}

void ReplyOn(TestPeer* peer, uint8_t onChannel, uint8_t channel, const Bytes& payload, bool replace) {
    peer->replies.push_back({onChannel, channel, payload, replace});
}

// Goes to every session in the list, including closed ones, whose TCP bytes SendRawToSession
// drops.
void SendPacketNow(TestPeer* peer, uint8_t channel, const Bytes& payload) {
    for (auto& session : peer->sessions) SendToSession(peer, session.get(), channel, payload);
}

void SendRawNow(TestPeer* peer, const Bytes& bytes) {
    for (auto& session : peer->sessions) SendRawToSession(peer, session.get(), bytes);
}

// Closed sessions stay in the list; PeerClientCount skips them.
void DisconnectClients(TestPeer* peer) {
    for (auto& session : peer->sessions) CloseSession(peer, session.get(), "closed by the peer");
}

const std::vector<PeerLogEntry>& PeerLog(const TestPeer* peer) { return peer->log; }

std::vector<std::string> PeerLogLines(const TestPeer* peer) {
    std::vector<std::string> lines;
    for (const PeerLogEntry& entry : peer->log) lines.push_back(LogLine(entry));
    return lines;
}

// Returns the entries on one channel. For channel 0, the note-only entries such as connect and
// disconnect are left out.
std::vector<PeerLogEntry> PeerLogOf(const TestPeer* peer, uint8_t channel) {
    std::vector<PeerLogEntry> entries;
    for (const PeerLogEntry& entry : peer->log) {
        if (entry.channel == channel && !(channel == 0 && entry.payload.empty() && !entry.note.empty())) entries.push_back(entry);
    }
    return entries;
}

// Only entries logged after this call reach the file.
void SetPeerLogFile(TestPeer* peer, const std::string& path) { peer->logFile = path; }
uint64_t PeerBytesSent(const TestPeer* peer) { return peer->bytesSent; }
uint64_t PeerBytesReceived(const TestPeer* peer) { return peer->bytesReceived; }

// Counts only open sessions, because closed ones remain in the list.
size_t PeerClientCount(const TestPeer* peer) {
    size_t count = 0;
    for (const auto& session : peer->sessions) count += SessionOpen(session.get()) ? 1 : 0;
    return count;
}

}  // namespace testserver
