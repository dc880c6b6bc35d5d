// A message-session client over UDP (ENet underneath): reliable ordered messages, unsequenced
// datagrams, and connect and disconnect events, in the shape of the classic DirectPlay client.
//
// Threads: Connect starts one service thread that owns the ENet host for the whole session. Send may
// be called from any thread; it only puts the message on a locked queue that the service thread
// drains. Every Module callback runs on the service thread with none of this class's locks held, so a
// derived class may take its own lock in a callback, and may send from there, without any lock order
// to keep. Close joins the service thread: never call it while holding a lock that a callback of this
// client waits for, nor from a callback. A derived class must call Close in its own destructor
// (callbacks must not reach a half-destroyed object).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "corvane/api.h"
#include "corvane/text.h"

namespace corvane::DirectPlay {

// A 128-bit application identifier, {data1-data2-data3-data4[0..1]-data4[2..7]} in its usual text.
struct ApplicationId {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};

// The 32 bits that carry an application identifier and name in the connect request (ENet's connect
// data holds one 32-bit number): FNV-1a over the identifier's bytes in text order and the name's
// 16-bit units, little-endian. A server computes the same figure to refuse other applications.
CORVANE_API uint32_t ConnectToken(const ApplicationId& application, const WideString& applicationName);

// Connect results (0 is success).
enum ConnectResult : int32_t {
    kConnected = 0,
    kErrorHostNotFound = -1,     // the address is neither dotted nor found by the look-up
    kErrorInvalidPort = -2,      // outside 1 to 65535
    kErrorNoResponse = -3,       // nobody answered (closed port, unreachable host) within the time-out
    kErrorRefused = -4,          // the server refused: another application, or it turned us away
    kErrorNoSession = -5,        // the local host or the service thread could not be set up
};

// Callbacks of a session; all run on the service thread. Accept and AcceptFailed belong to the
// server side of the classic interface and are never raised by a client.
class CORVANE_API Module {
public:
    virtual ~Module() = default;
    virtual void OnMessage(const uint8_t* bytes, size_t count) {}
    virtual void OnAccept() {}
    virtual void OnAcceptFailed(int32_t result) {}
    virtual void OnConnectionEstablished(int32_t result) {}
    // The session ended without Close: `data` is what the server gave with its disconnect, 0 when it
    // gave nothing or stopped answering.
    virtual void OnConnectionTerminated(uint32_t data) {}
    // A send with completion reporting left the queue: handed to the network (0), or dropped because
    // its time-out passed first (kSendTimedOut) or the session ended (kSendAborted).
    virtual void OnSendComplete(uint64_t sendId, int32_t result) {}
};

inline constexpr int32_t kSendTimedOut = -1;
inline constexpr int32_t kSendAborted = -2;

class CORVANE_API Client : public Module {
public:
    // Channels of the session: the reliable ordered stream and unsequenced datagrams.
    static constexpr uint8_t kStreamChannel = 0;
    static constexpr uint8_t kDatagramChannel = 1;
    static constexpr uint8_t kChannelCount = 2;
    // A server accepts a session by sending this one byte as the first stream message (ordered before
    // anything it sends next), or refuses it by disconnecting with kRefusalData.
    static constexpr uint8_t kAcceptNotice = 1;
    static constexpr uint32_t kRefusalData = 0x52454655;  // "REFU"

    // Bytes the send queue holds at most; a Send beyond it fails and leaves nothing queued.
    static constexpr size_t kMaximumQueuedBytes = 16u * 1024 * 1024;

    Client();
    ~Client() override;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Closes any session and starts connecting to address:port. The outcome always comes through
    // OnConnectionEstablished (also a name that cannot be found). False only when the service thread
    // cannot start (nothing is left behind then).
    bool Connect(const WideString& applicationName, const ApplicationId& application, int32_t port,
                 const String& address);

    // Queues one message. Priority: higher values leave first; equal priorities keep their order.
    // timeoutMs: a message still queued that long after the call is dropped (0: never). guaranteed:
    // reliable and ordered on the stream channel, else an unsequenced datagram. noCompletion: no
    // OnSendComplete for it. synchronous: returns only once the service thread has handed the message
    // on (its result is then the real outcome). Returns an id (> 0), or 0 when no session is open,
    // the queue is full, or a synchronous send failed.
    uint64_t Send(const void* bytes, size_t count, int32_t priority, uint32_t timeoutMs, bool guaranteed,
                  bool noCompletion, bool synchronous);

    // Ends the session: queued messages still go out (for up to a second), then the server is told
    // and the service thread ends. No callbacks come after it returns. Safe to call when closed.
    void Close();

    // True from Connect until Close or the end of the session.
    bool SessionOpen() const { return running_.load(); }

    // Time-outs: how long to wait for the server's answer when connecting, and how long a silent
    // server is waited for before the session ends (at least a second each). For tests and tools.
    void SetTimeouts(uint32_t connectMs, uint32_t dropMs);

private:
    struct Outgoing {
        uint64_t id = 0;
        std::vector<uint8_t> bytes;
        uint32_t deadlineMs = 0;  // 0: none
        bool guaranteed = true;
        bool noCompletion = true;
        bool synchronous = false;
    };

    void Run(WideString applicationName, ApplicationId application, uint16_t port, String address);
    void Wake();  // with queueMutex_ held
    void DrainQueue(void* peer, bool connected);
    void FinishSynchronous(uint64_t id, bool sent);

    std::thread thread_;
    std::atomic<std::thread::id> serviceThread_{};
    std::atomic<bool> running_{false};
    std::atomic<bool> closing_{false};
    int wakeFd_ = -1;

    std::mutex queueMutex_;
    std::condition_variable syncDone_;
    std::map<int32_t, std::deque<Outgoing>, std::greater<int32_t>> queue_;
    size_t queuedBytes_ = 0;
    uint64_t nextId_ = 1;
    std::map<uint64_t, bool> syncResults_;

    std::atomic<uint32_t> connectTimeoutMs_{10000};
    std::atomic<uint32_t> dropTimeoutMs_{30000};
};

}  // namespace corvane::DirectPlay
