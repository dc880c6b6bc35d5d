// Q_dplay8: the comm driver over a message session (Corvane's DirectPlay client, ENet underneath).
// It carries the same byte stream as Q_socks2: outgoing bytes are gathered and leave as one message
// at a time, and every message received is handed to the client at its next service pass.
//
// Threads: the session's service thread raises the events; the client's thread calls the entries.
// One re-entrant section guards the driver's state; it is held while the client's callbacks run, so
// a callback may send (the same thread enters again). Closing or reconnecting joins the service
// thread, which may be waiting for that section, so it is never done while the section is held:
// asked for from inside a callback, it happens when the service pass ends.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "comm/dplay8_test_hooks.h"
#include "comm_config.h"
#include "corvane/critsec.h"
#include "corvane/dplay.h"
#include "corvane/system.h"
#include "corvane/text.h"
#include "drivers/comm_driver.h"
#include "platform/clock.h"
#include "platform/exports.h"

namespace comm {
namespace {

using corvane::Lock;
using corvane::DirectPlay::ApplicationId;

constexpr char16_t kApplicationName[] = u"quorin_dp";
constexpr ApplicationId kApplicationId{0x46328691, 0x3612, 0x4078, {0x90, 0x84, 0x9C, 0xC5, 0x75, 0x97, 0x13, 0x05}};
// The datagram port announced to the server; this driver receives no datagrams of its own.
constexpr int32_t kAnnouncedDatagramPort = 5555;
// Session ports: the game's token ports sit below 7000 and move up by 7137 first, so 6668 and 13805
// both lead to 13905.
constexpr int32_t kLowPortLimit = 7000;
constexpr int32_t kLowPortShift = 7137;
constexpr int32_t kPortShift = 100;
constexpr uint32_t kFlushIntervalMs = 100;
// Received bytes held between two service passes; a server that floods beyond it loses the session
// (what fitted is still delivered) rather than the client its memory.
constexpr size_t kMaximumReceivedBytes = 16u * 1024 * 1024;
constexpr int32_t kSendPriority = 0;
constexpr int32_t kDatagramPriority = 64;

uint32_t RealClock() { return platform::MillisecondTimer(); }

// When the library was loaded: the session length counts from here.
const uint32_t loadedAtMs = RealClock();
Dplay8MillisecondSource clockSource = nullptr;
uint32_t connectTimeoutMs = 10000;
uint32_t dropTimeoutMs = 30000;

uint32_t Now() { return clockSource != nullptr ? clockSource() : RealClock(); }

void Announce(const char* text) { corvane::System::Notify(text); }

struct Counters {
    uint32_t packetsQueued = 0;  // _SendToCommEngine@8 calls ("raw")
    uint32_t sends = 0;          // messages handed to the session ("actual")
    uint32_t bytesSent = 0;
    uint32_t packetsReceived = 0;
    uint32_t bytesReceived = 0;
};

class DirectPlayDriver final : public corvane::DirectPlay::Client {
public:
    ~DirectPlayDriver() override { Close(); }

    corvane::CritSec section;
    drivers::ConnectCallback onConnect = nullptr;
    drivers::StreamReceiveCallback onStreamReceive = nullptr;
    drivers::CloseCallback onClose = nullptr;
    drivers::DatagramReceiveCallback onDatagramReceive = nullptr;  // kept, never called

    int32_t connectResult = 0;
    bool connectEvent = false;
    bool terminatedEvent = false;
    bool overflowed = false;
    std::vector<uint8_t> received;
    std::vector<uint8_t> sendBuffer;
    uint32_t lastFlushMs = 0;
    bool hold = false;
    Counters counters;

    // Client's thread only: how deep inside service passes it is, and what waits for their end.
    int passDepth = 0;
    bool closeAfterPass = false;
    bool connectAfterPass = false;
    std::string pendingAddress;
    int32_t pendingPort = 0;

    void OnMessage(const uint8_t* bytes, size_t count) override {
        Lock guard(section);
        if (overflowed) return;
        if (count > kMaximumReceivedBytes - received.size()) {
            overflowed = true;
            terminatedEvent = true;
            return;
        }
        received.insert(received.end(), bytes, bytes + count);
        ++counters.packetsReceived;
        counters.bytesReceived += static_cast<uint32_t>(count);
    }

    void OnConnectionEstablished(int32_t result) override {
        Announce(result < 0 ? "q_dplay8.dll: Connection established with an error code.\n"
                            : "q_dplay8.dll: Connection established successfully.\n");
        Lock guard(section);
        connectResult = result < 0 ? result : 0;
        connectEvent = true;
    }

    void OnConnectionTerminated(uint32_t) override {
        Announce("q_dplay8.dll: Connection terminated.\n");
        Lock guard(section);
        terminatedEvent = true;
    }

    // Sends the gathered bytes as one message; bytes the session does not take stay for the next try.
    void Flush() {
        Lock guard(section);
        if (sendBuffer.empty()) return;
        if (Send(sendBuffer.data(), sendBuffer.size(), kSendPriority, 0, true, true, false) == 0) return;
        ++counters.sends;
        counters.bytesSent += static_cast<uint32_t>(sendBuffer.size());
        sendBuffer.clear();
    }

    // Drops everything a session left behind (undelivered bytes, events, gathered output).
    void ForgetSession() {
        Lock guard(section);
        connectResult = 0;
        connectEvent = false;
        terminatedEvent = false;
        overflowed = false;
        received.clear();
        sendBuffer.clear();
    }

    void StartSession(const std::string& address, int32_t port) {
        Close();
        ForgetSession();
        const bool started = port >= 1 && port <= 65535
                                 ? Connect(corvane::WideString(kApplicationName), kApplicationId, port,
                                           corvane::String(address.c_str()))
                                 : false;
        if (port < 1 || port > 65535 || !started) {
            Lock guard(section);
            connectResult = port < 1 || port > 65535 ? corvane::DirectPlay::kErrorInvalidPort
                                                     : corvane::DirectPlay::kErrorNoSession;
            connectEvent = true;
        }
    }

    void EndSession() {
        Close();
        ForgetSession();
    }

    void ServicePass() {
        {
            Lock guard(section);
            ++passDepth;
            if (connectEvent && onConnect != nullptr) {
                const int32_t result = connectResult;
                connectResult = 0;
                connectEvent = false;
                onConnect(result);
            }
            if (!received.empty()) {
                // Taken out first: a callback that pumps messages may come back into a service pass.
                std::vector<uint8_t> delivery;
                delivery.swap(received);
                if (onStreamReceive != nullptr)
                    onStreamReceive(0, static_cast<uint32_t>(delivery.size()), delivery.data());
                if (received.empty()) {
                    delivery.clear();
                    received.swap(delivery);  // keeps the buffer's memory for the next delivery
                }
            }
            const uint32_t now = Now();
            if (std::abs(static_cast<int32_t>(now - lastFlushMs)) >= static_cast<int32_t>(kFlushIntervalMs)) {
                lastFlushMs = now;
                Flush();
            }
            if (terminatedEvent && onClose != nullptr) {
                terminatedEvent = false;
                // A flood ended the session on this side; the service thread must go too.
                if (overflowed) closeAfterPass = true;
                onClose(0);
            }
            --passDepth;
        }
        if (passDepth == 0) RunDeferred();
    }

    void RunDeferred() {
        if (closeAfterPass) {
            closeAfterPass = false;
            EndSession();
        }
        if (connectAfterPass) {
            connectAfterPass = false;
            StartSession(pendingAddress, pendingPort);
        }
    }
};

std::unique_ptr<DirectPlayDriver> driver;

int32_t SessionPort(int32_t port) {
    const int64_t shifted = static_cast<int64_t>(port) + (port < kLowPortLimit ? kLowPortShift : 0) + kPortShift;
    // Beyond the port range is refused (the outcome says so) rather than wrapped to another port.
    return shifted >= 1 && shifted <= 65535 ? static_cast<int32_t>(shifted) : -1;
}

int32_t GetDriverType() { return drivers::kKindCommunications; }
const char* GetDriverName() { return drivers::kDirectPlayDriverName; }

int32_t InitCommEngineEx(drivers::ConnectCallback connect, drivers::StreamReceiveCallback streamReceive,
                         drivers::CloseCallback close, drivers::DatagramReceiveCallback datagramReceive) {
    if (!driver) {
        driver = std::make_unique<DirectPlayDriver>();
        driver->SetTimeouts(connectTimeoutMs, dropTimeoutMs);
    }
    Lock guard(driver->section);
    driver->onConnect = connect;
    driver->onStreamReceive = streamReceive;
    driver->onClose = close;
    driver->onDatagramReceive = datagramReceive;
    return 1;
}

int32_t InitCommEngine(drivers::ConnectCallback connect, drivers::StreamReceiveCallback receive,
                       drivers::CloseCallback close) {
    return InitCommEngineEx(connect, receive, close, receive);
}

int32_t ConnectCommEngine(const char* server, int32_t port) {
    if (!driver) return 0;
    const std::string address = server != nullptr ? server : "";
    const int32_t sessionPort = SessionPort(port);
    corvane::String line = corvane::String("q_dplay8.dll: ") + "Connecting to " + address.c_str() + " on port " +
                           sessionPort + "...\n";
    Announce(line.C_Str());
    if (driver->passDepth > 0) {
        // From inside a callback: the old session's thread can only be joined once the pass ends.
        driver->closeAfterPass = false;
        driver->connectAfterPass = true;
        driver->pendingAddress = address;
        driver->pendingPort = sessionPort;
        return 1;
    }
    driver->StartSession(address, sessionPort);
    return 1;
}

int32_t SendToCommEngine(uint32_t count, const uint8_t* bytes) {
    if (!driver || (bytes == nullptr && count > 0)) return 0;
    Lock guard(driver->section);
    // Without a session the bytes could never leave.
    if (!driver->SessionOpen() || driver->closeAfterPass) return 0;
    driver->sendBuffer.insert(driver->sendBuffer.end(), bytes, bytes + count);
    ++driver->counters.packetsQueued;
    if (!driver->hold) driver->Flush();
    return 1;
}

int32_t SendToCommEngineUDP(uint32_t count, const uint8_t* bytes) {
    if (!driver || (bytes == nullptr && count > 0)) return 0;
    return driver->Send(bytes, count, kDatagramPriority, 0, false, true, false) != 0 ? 1 : 0;
}

int32_t CloseCommEngine() {
    if (!driver) return 1;
    Announce("q_dplay8.dll: Closing connection.\n");
    // What hold mode gathered still goes before the goodbye.
    driver->Flush();
    if (driver->passDepth > 0) {
        driver->connectAfterPass = false;
        driver->closeAfterPass = true;
        Lock guard(driver->section);
        driver->connectEvent = false;
        driver->terminatedEvent = false;
        driver->received.clear();
        return 1;
    }
    driver->EndSession();
    return 1;
}

int32_t CommConfig(int32_t operation, intptr_t) {
    switch (operation) {
        case drivers::kCommConfigDatagramPort: return kAnnouncedDatagramPort;
        case drivers::kCommConfigService:
            if (driver) driver->ServicePass();
            return 1;
        case drivers::kCommConfigHoldOn:
        case drivers::kCommConfigHoldOff:
            if (driver) {
                Lock guard(driver->section);
                driver->hold = operation == drivers::kCommConfigHoldOn;
            }
            return 1;
        default: return 0;
    }
}

void WriteStatistics(const Counters& counters) {
    const uint32_t sessionSeconds = (RealClock() - loadedAtMs) / 1000;
    const StatisticsKey keys[] = {
        {"DirectPlay Packets Sent (raw)", counters.packetsQueued},
        {"DirectPlay Packets Sent (actual)", counters.sends},
        {"DirectPlay Bytes Sent", counters.bytesSent},
        {"DirectPlay Packets Received", counters.packetsReceived},
        {"DirectPlay Bytes Received", counters.bytesReceived},
        {"DirectPlay Session Length (seconds)", sessionSeconds},
    };
    WriteStatisticsKeys(keys);
}

int32_t UnloadCommEngine() {
    if (!driver) return 1;
    Counters counters;
    {
        Lock guard(driver->section);
        counters = driver->counters;
    }
    WriteStatistics(counters);
    if (driver->passDepth > 0) return 0;  // from inside a callback the session cannot end yet
    driver.reset();
    return 1;
}

void SetMillisecondSource(Dplay8MillisecondSource source) { clockSource = source; }

void SetTimeouts(uint32_t connectMs, uint32_t dropMs) {
    connectTimeoutMs = connectMs;
    dropTimeoutMs = dropMs;
    if (driver) driver->SetTimeouts(connectMs, dropMs);
}

constexpr drivers::InfxGetDriverTypeFn kTypeEntry = &GetDriverType;
constexpr drivers::InfxGetDriverNameFn kNameEntry = &GetDriverName;
constexpr drivers::InitCommEngineExFn kInitExEntry = &InitCommEngineEx;
constexpr drivers::InitCommEngineFn kInitEntry = &InitCommEngine;
constexpr drivers::ConnectCommEngineFn kConnectEntry = &ConnectCommEngine;
constexpr drivers::SendToCommEngineFn kSendEntry = &SendToCommEngine;
constexpr drivers::SendToCommEngineUDPFn kSendUdpEntry = &SendToCommEngineUDP;
constexpr drivers::CloseCommEngineFn kCloseEntry = &CloseCommEngine;
constexpr drivers::UnloadCommEngineFn kUnloadEntry = &UnloadCommEngine;
constexpr drivers::CommConfigFn kConfigEntry = &CommConfig;
constexpr Dplay8SetMillisecondSourceFn kClockEntry = &SetMillisecondSource;
constexpr Dplay8SetTimeoutsFn kTimeoutsEntry = &SetTimeouts;

}  // namespace
}  // namespace comm

QUORIN_EXPORT_TABLE({drivers::kInfxGetDriverType.name, reinterpret_cast<void*>(comm::kTypeEntry)},
                    {drivers::kInfxGetDriverName.name, reinterpret_cast<void*>(comm::kNameEntry)},
                    {drivers::kInitCommEngineEx.name, reinterpret_cast<void*>(comm::kInitExEntry)},
                    {drivers::kInitCommEngine.name, reinterpret_cast<void*>(comm::kInitEntry)},
                    {drivers::kConnectCommEngine.name, reinterpret_cast<void*>(comm::kConnectEntry)},
                    {drivers::kSendToCommEngine.name, reinterpret_cast<void*>(comm::kSendEntry)},
                    {drivers::kSendToCommEngineUDP.name, reinterpret_cast<void*>(comm::kSendUdpEntry)},
                    {drivers::kCloseCommEngine.name, reinterpret_cast<void*>(comm::kCloseEntry)},
                    {drivers::kUnloadCommEngine.name, reinterpret_cast<void*>(comm::kUnloadEntry)},
                    {drivers::kCommConfig.name, reinterpret_cast<void*>(comm::kConfigEntry)},
                    {comm::kDplay8SetMillisecondSourceEntry, reinterpret_cast<void*>(comm::kClockEntry)},
                    {comm::kDplay8SetTimeoutsEntry, reinterpret_cast<void*>(comm::kTimeoutsEntry)})
