// The message-session client: one service thread per session owns the ENet host; the rest of the
// program reaches it only through the send queue and the wake-up descriptor.
#include "corvane/dplay.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "platform/crash.h"

namespace corvane::DirectPlay {
namespace {

// The longest the service thread sleeps: ENet resends and pings on its own clock.
constexpr int kLongestWaitMs = 10;
// How long Close lets queued messages and the goodbye go out.
constexpr uint32_t kClosingMs = 1000;
constexpr uint32_t kShortestTimeoutMs = 1000;

bool InitialiseEnet() {
    static const bool ready = enet_initialize() == 0;
    return ready;
}

uint32_t NowMs() {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

bool Passed(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) >= 0; }

}  // namespace

uint32_t ConnectToken(const ApplicationId& application, const WideString& applicationName) {
    uint32_t hash = 2166136261u;
    auto mix = [&](uint8_t byte) {
        hash ^= byte;
        hash *= 16777619u;
    };
    for (int shift = 24; shift >= 0; shift -= 8) mix(static_cast<uint8_t>(application.data1 >> shift));
    for (int shift = 8; shift >= 0; shift -= 8) mix(static_cast<uint8_t>(application.data2 >> shift));
    for (int shift = 8; shift >= 0; shift -= 8) mix(static_cast<uint8_t>(application.data3 >> shift));
    for (uint8_t byte : application.data4) mix(byte);
    for (const char16_t* unit = applicationName.C_Str(); *unit != 0; ++unit) {
        mix(static_cast<uint8_t>(*unit & 0xFF));
        mix(static_cast<uint8_t>(*unit >> 8));
    }
    return hash;
}

Client::Client() = default;

Client::~Client() { Close(); }

void Client::SetTimeouts(uint32_t connectMs, uint32_t dropMs) {
    connectTimeoutMs_ = std::max(connectMs, kShortestTimeoutMs);
    dropTimeoutMs_ = std::max(dropMs, kShortestTimeoutMs);
}

bool Client::Connect(const WideString& applicationName, const ApplicationId& application, int32_t port,
                     const String& address) {
    Close();
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) return false;
    closing_ = false;
    running_ = true;
    try {
        // An invalid port travels as 0 and is reported by the thread like every other outcome.
        const uint16_t wire = port >= 1 && port <= 65535 ? static_cast<uint16_t>(port) : 0;
        thread_ = std::thread(&Client::Run, this, applicationName, application, wire, address);
    } catch (const std::system_error&) {
        running_ = false;
        ::close(wakeFd_);
        wakeFd_ = -1;
        return false;
    }
    return true;
}

uint64_t Client::Send(const void* bytes, size_t count, int32_t priority, uint32_t timeoutMs, bool guaranteed,
                      bool noCompletion, bool synchronous) {
    if (bytes == nullptr && count > 0) return 0;
    // The service thread cannot wait for itself.
    if (synchronous && std::this_thread::get_id() == serviceThread_.load()) synchronous = false;
    uint64_t id = 0;
    {
        std::unique_lock<std::mutex> hold(queueMutex_);
        // Checked under the lock: the service thread's last drain takes it too, so nothing can be
        // queued after it.
        if (!running_ || closing_) return 0;
        if (count > kMaximumQueuedBytes - std::min(queuedBytes_, kMaximumQueuedBytes)) return 0;
        Outgoing message;
        id = message.id = nextId_++;
        const uint8_t* first = static_cast<const uint8_t*>(bytes);
        message.bytes.assign(first, first + count);
        message.deadlineMs = timeoutMs == 0 ? 0 : (NowMs() + timeoutMs) | 1u;
        message.guaranteed = guaranteed;
        message.noCompletion = noCompletion;
        message.synchronous = synchronous;
        // The service thread drains the whole queue at once, so only the message that makes it
        // non-empty needs to wake it (or one that waits for it). Woken under the lock: Close lets go
        // of the wake-up descriptor under it too.
        const bool wasEmpty = queue_.empty();
        queue_[priority].push_back(std::move(message));
        queuedBytes_ += count;
        if (wasEmpty || synchronous) Wake();
        if (!synchronous) return id;
        syncDone_.wait(hold, [&] { return syncResults_.count(id) != 0; });
        const bool sent = syncResults_[id];
        syncResults_.erase(id);
        return sent ? id : 0;
    }
}

void Client::Close() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(queueMutex_);
        closing_ = true;
        Wake();
    }
    thread_.join();
    std::lock_guard<std::mutex> hold(queueMutex_);
    ::close(wakeFd_);
    wakeFd_ = -1;
    running_ = false;
    serviceThread_ = std::thread::id();
}

void Client::Wake() {
    const uint64_t one = 1;
    if (wakeFd_ >= 0) [[maybe_unused]] auto written = ::write(wakeFd_, &one, sizeof one);
}

void Client::FinishSynchronous(uint64_t id, bool sent) {
    {
        std::lock_guard<std::mutex> hold(queueMutex_);
        syncResults_[id] = sent;
    }
    syncDone_.notify_all();
}

// Hands queued messages to ENet (when `connected`) or drops them (when not); messages whose
// time-out passed are dropped either way. Completions are raised with no lock held.
void Client::DrainQueue(void* peerHandle, bool connected) {
    std::vector<Outgoing> taken;
    {
        std::lock_guard<std::mutex> hold(queueMutex_);
        if (queue_.empty()) return;
        for (auto& [priority, messages] : queue_)
            for (Outgoing& message : messages) taken.push_back(std::move(message));
        queue_.clear();
        queuedBytes_ = 0;
    }
    auto* peer = static_cast<ENetPeer*>(peerHandle);
    const uint32_t now = NowMs();
    bool sentAny = false;
    for (Outgoing& message : taken) {
        int32_t result = kSendAborted;
        if (message.deadlineMs != 0 && Passed(now, message.deadlineMs)) {
            result = kSendTimedOut;
        } else if (connected && peer != nullptr) {
            ENetPacket* packet = enet_packet_create(
                message.bytes.data(), message.bytes.size(),
                message.guaranteed ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
            const uint8_t channel = message.guaranteed ? kStreamChannel : kDatagramChannel;
            if (packet != nullptr && enet_peer_send(peer, channel, packet) == 0) {
                result = 0;
                sentAny = true;
            } else if (packet != nullptr) {
                enet_packet_destroy(packet);
            }
        }
        // The completion comes first: a synchronous sender finds it reported when its call returns.
        if (!message.noCompletion && !closing_) OnSendComplete(message.id, result);
        if (message.synchronous) FinishSynchronous(message.id, result == 0);
    }
    if (sentAny) enet_host_flush(peer->host);
}

void Client::Run(WideString applicationName, ApplicationId application, uint16_t port, String address) {
    platform::PrepareThreadForCrashes();
    serviceThread_ = std::this_thread::get_id();
    enum class State { Connecting, AwaitingAcceptance, Established, Ended };
    State state = State::Connecting;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;

    // Ends the attempt with its outcome (never raised once Close began).
    auto fail = [&](int32_t result) {
        if (!closing_) OnConnectionEstablished(result);
        state = State::Ended;
    };

    ENetAddress target{};
    if (!InitialiseEnet()) {
        fail(kErrorNoSession);
    } else if (port == 0) {
        fail(kErrorInvalidPort);
    } else if (enet_address_set_host(&target, address.C_Str()) != 0) {
        fail(kErrorHostNotFound);
    } else {
        target.port = port;
        host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
        if (host != nullptr)
            peer = enet_host_connect(host, &target, kChannelCount, ConnectToken(application, applicationName));
        if (peer == nullptr) {
            fail(kErrorNoSession);
        } else {
            const uint32_t limit = connectTimeoutMs_;
            enet_peer_timeout(peer, 0, limit, limit);
        }
    }

    const uint32_t connectDeadline = NowMs() + connectTimeoutMs_;
    while (state != State::Ended && !closing_) {
        if (state == State::Established) DrainQueue(peer, true);

        pollfd waits[2] = {{host->socket, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        ::poll(waits, 2, kLongestWaitMs);
        uint64_t wakes = 0;
        [[maybe_unused]] auto readBack = ::read(wakeFd_, &wakes, sizeof wakes);

        ENetEvent event;
        while (state != State::Ended && !closing_ && enet_host_service(host, &event, 0) > 0) {
            switch (event.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    state = State::AwaitingAcceptance;
                    break;
                case ENET_EVENT_TYPE_RECEIVE: {
                    const uint8_t* data = event.packet->data;
                    const size_t length = event.packet->dataLength;
                    if (state == State::AwaitingAcceptance) {
                        if (event.channelID == kStreamChannel && length == 1 && data[0] == kAcceptNotice) {
                            state = State::Established;
                            const uint32_t drop = dropTimeoutMs_;
                            enet_peer_timeout(peer, 0, drop, drop);
                            OnConnectionEstablished(kConnected);
                        }
                    } else if (state == State::Established) {
                        OnMessage(data, length);
                    }
                    enet_packet_destroy(event.packet);
                    break;
                }
                case ENET_EVENT_TYPE_DISCONNECT:
                    peer = nullptr;  // ENet has reset it
                    if (state == State::Established) {
                        state = State::Ended;
                        OnConnectionTerminated(event.data);
                    } else {
                        fail(event.data == kRefusalData ? kErrorRefused : kErrorNoResponse);
                    }
                    break;
                case ENET_EVENT_TYPE_NONE: break;
            }
        }
        if (state == State::Ended || closing_) break;
        if (state != State::Established && Passed(NowMs(), connectDeadline)) {
            fail(kErrorNoResponse);
            break;
        }
    }

    // Close asked for: what is queued still goes, then the goodbye, for a bounded time.
    if (closing_ && state == State::Established && peer != nullptr) {
        DrainQueue(peer, true);
        enet_peer_disconnect_later(peer, 0);
        const uint32_t until = NowMs() + kClosingMs;
        ENetEvent event;
        while (peer != nullptr && !Passed(NowMs(), until)) {
            if (enet_host_service(host, &event, kLongestWaitMs) <= 0) continue;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) peer = nullptr;
        }
    }
    if (peer != nullptr) {
        // Tell the server at once rather than let it wait for a time-out.
        enet_peer_disconnect_now(peer, 0);
    }
    if (host != nullptr) enet_host_destroy(host);
    {
        std::lock_guard<std::mutex> hold(queueMutex_);
        running_ = false;
    }
    // Whatever is still queued never leaves; synchronous senders learn it now.
    DrainQueue(nullptr, false);
}

}  // namespace corvane::DirectPlay
