// Q_socks2: the TCP comm driver's entries. The connection work lives beside this file (connection,
// output_flush, socket_window); here the entries check their arguments and keep the lifecycle.
#include <new>
#include <random>

#include "driver_state.h"
#include "drivers/comm_driver.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/exports.h"

namespace comm {

// Built on first call; every entry and the window procedure reach the same state through it.
CommDriver& Driver() {
    static CommDriver driver;
    return driver;
}

namespace {

// Stands for this library where the window functions ask for the module that owns a class.
char moduleMarker;
// The marker's address belongs to this library alone, so it serves as the instance both when the
// class is registered and when it is unregistered.
void* ModuleInstance() { return &moduleMarker; }

// Seeded from platform::UnixTime, so equal readings pick the same port; the low seven bits of one
// draw give 12804 to 12931.
uint16_t PickDatagramPort() {
    std::minstd_rand random(static_cast<std::minstd_rand::result_type>(platform::UnixTime()));
    return static_cast<uint16_t>(kDatagramPortBase + (random() & kDatagramPortSpread));
}

int32_t GetDriverType() { return drivers::kKindCommunications; }

const char* GetDriverName() { return drivers::kTcpIpDriverName; }

// Callbacks are replaced on every call, but counters are reset and a port is picked only while no
// window exists, so a second init in the same session keeps both.
int32_t InitCommEngineEx(drivers::ConnectCallback connect, drivers::StreamReceiveCallback streamReceive,
                         drivers::CloseCallback close, drivers::DatagramReceiveCallback datagramReceive) {
    CommDriver& driver = Driver();
    driver.onConnect = connect;
    driver.onStreamReceive = streamReceive;
    driver.onClose = close;
    driver.onDatagramReceive = datagramReceive;
    if (driver.window == nullptr) {
        // A new session: its figures are the ones the next unload writes.
        driver.counters = TrafficCounters{};
        driver.datagramPort = PickDatagramPort();
    }
    // Without the window no socket event could ever arrive; say so rather than start half-way.
    return CreateSocketWindow(driver, ModuleInstance()) ? 1 : 0;
}

int32_t InitCommEngine(drivers::ConnectCallback connect, drivers::StreamReceiveCallback receive,
                       drivers::CloseCallback close) {
    // The receive callback is stored as the datagram callback too, which nothing here ever calls.
    return InitCommEngineEx(connect, receive, close, receive);
}

int32_t ConnectCommEngine(const char* server, int32_t port) {
    // 1 means only that connecting started; its outcome comes later through the connect callback.
    return StartConnection(Driver(), server, port) ? 1 : 0;
}

int32_t SendToCommEngine(uint32_t count, const uint8_t* bytes) {
    CommDriver& driver = Driver();
    // Output given before a socket exists is refused, not kept for later.
    if (driver.socket == platform::kInvalidSocket) return 0;
    // A null pointer passes only with count 0, which appends nothing yet still counts as a queued
    // message and returns 1.
    if (bytes == nullptr && count > 0) return 0;
    if (!AppendToQueue(&driver.output, bytes, count)) return 0;
    ++driver.counters.streamMessagesQueued;
    // In hold mode the bytes wait for a service pass; otherwise they go at once, and a refusing
    // socket leaves them queued while 1 is still returned.
    if (!driver.hold) FlushOutput(driver);
    return 1;
}

// No datagram transport: always 0, and the datagram counters stay zero.
int32_t SendToCommEngineUDP(uint32_t, const uint8_t*) { return 0; }

int32_t CloseCommEngine() {
    CloseConnection(Driver());
    return 1;
}

int32_t CommConfig(int32_t operation, intptr_t value) {
    CommDriver& driver = Driver();
    switch (operation) {
        case drivers::kCommConfigStoreValue: driver.storedValue = value; return 1;
        // The port picked at init, 0 before any init.
        case drivers::kCommConfigDatagramPort: return driver.datagramPort;
        // Runs whether hold is on or not; it flushes only when ServiceFlushDue says so.
        case drivers::kCommConfigService: ServicePass(driver); return 1;
        case drivers::kCommConfigHoldOn: driver.hold = true; return 1;
        // Turning hold off does not flush; waiting bytes stay until the next send, write event or
        // service pass.
        case drivers::kCommConfigHoldOff: driver.hold = false; return 1;
        // Unknown operations return 0.
        default: return 0;
    }
}

int32_t UnloadCommEngine() {
    CommDriver& driver = Driver();
    // Written first, so the figures cover the session up to this call.
    WriteStatistics(driver.counters);
    // A connection still open at unload would outlive the window its events go to.
    CloseConnection(driver);
    const bool unregistered = DestroySocketWindow(driver, ModuleInstance());
    // No client callback stays stored after unload; the next init must supply them again.
    driver.onConnect = nullptr;
    driver.onStreamReceive = nullptr;
    driver.onClose = nullptr;
    driver.onDatagramReceive = nullptr;
    // Unregistering is the only step whose failure is reported.
    return unregistered ? 1 : 0;
}

int32_t RunSetupProgram() { return RunSettingsDialog(); }

// Null restores the platform clock, as Now checks for it before reading.
void SetMillisecondSource(MillisecondSource source) { Driver().clock = source; }

// Null restores platform::SendSocket, as FlushOutput checks for it before each piece.
void SetSendFunction(SendFunction send) { Driver().send = send; }

// Unloading the library while initialised lets go of the socket and the window.
struct UnloadGuard {
    // Runs at static destruction; it closes the raw socket directly rather than through
    // CloseConnection, and destroys the window only if one remains.
    ~UnloadGuard() {
        CommDriver& driver = Driver();
        if (driver.socket != platform::kInvalidSocket) platform::CloseSocket(driver.socket);
        if (driver.window != nullptr) DestroySocketWindow(driver, ModuleInstance());
    }
} unloadGuard;

// Each entry is pinned to its exact function type, so a signature that drifts from the shared
// declaration fails to compile here.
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
constexpr drivers::RunSetupProgramFn kSetupEntry = &RunSetupProgram;
constexpr SetMillisecondSourceFn kClockEntry = &SetMillisecondSource;
constexpr SetSendFunctionFn kSendHookEntry = &SetSendFunction;

}  // namespace
}  // namespace comm

// Publishes each entry under its name; the last two are the test hooks from test_hooks.h.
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
                    {drivers::kRunSetupProgram.name, reinterpret_cast<void*>(comm::kSetupEntry)},
                    {comm::kSetMillisecondSourceEntry, reinterpret_cast<void*>(comm::kClockEntry)},
                    {comm::kSetSendFunctionEntry, reinterpret_cast<void*>(comm::kSendHookEntry)})
