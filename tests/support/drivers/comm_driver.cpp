// A comm driver for the client's tests; the variant built with TEST_COMM_WITHOUT_CONFIG lacks
// _CommConfig@8, which the client must run without.
#include <string>

#include "call_record.h"
#include "drivers/comm_driver.h"

namespace {

using test_driver::Record;

// Reports the communications kind through the driver-type entry.
int32_t DriverType() { return drivers::kKindCommunications; }
const char* DriverName() { return "Client Test Comm"; }

// Receives the four callbacks the client hands over. None is ever called.
int32_t InitCommEngineEx(drivers::ConnectCallback connect, drivers::StreamReceiveCallback stream,
                         drivers::CloseCallback close, drivers::DatagramReceiveCallback datagram) {
    // Records only whether each callback was given, never its address, so the logged line is the
    // same on every run.
    auto given = [](const void* callback) { return callback != nullptr ? "set" : "null"; };
    Record(std::string("_InitCommEngineEx@16 ") + given(reinterpret_cast<const void*>(connect)) + " " +
           given(reinterpret_cast<const void*>(stream)) + " " + given(reinterpret_cast<const void*>(close)) + " " +
           given(reinterpret_cast<const void*>(datagram)));
    return 1;
}

// Logs the call and returns 1. No connection state exists to close.
int32_t CloseCommEngine() {
    Record("_CloseCommEngine@0");
    return 1;
}

int32_t UnloadCommEngine() {
    Record("_UnloadCommEngine@0");
    return 1;
}

// Logs the operation and value as numbers. Unlike the other entries it returns 0.
int32_t CommConfig(int32_t operation, intptr_t value) {
    Record("_CommConfig@8 " + std::to_string(operation) + " " + std::to_string(value));
    return 0;
}

// Typed constants make each function's signature match the entry's declared type at compile time.
constexpr drivers::InitCommEngineExFn kInitEntry = &InitCommEngineEx;
constexpr drivers::CloseCommEngineFn kCloseEntry = &CloseCommEngine;
constexpr drivers::UnloadCommEngineFn kUnloadEntry = &UnloadCommEngine;
constexpr drivers::CommConfigFn kConfigEntry = &CommConfig;

}  // namespace

using test_driver::Own;
using test_driver::Recorded;

QUORIN_EXPORT_TABLE(Own(drivers::kInfxGetDriverType.name, &DriverType),
                    Own(drivers::kInfxGetDriverName.name, &DriverName),
                    Own(drivers::kInitCommEngineEx.name, kInitEntry), Recorded<drivers::kInitCommEngine>(),
                    Recorded<drivers::kConnectCommEngine>(), Recorded<drivers::kSendToCommEngine>(),
                    Recorded<drivers::kSendToCommEngineUDP>(), Own(drivers::kCloseCommEngine.name, kCloseEntry),
                    Own(drivers::kUnloadCommEngine.name, kUnloadEntry),
#if !defined(TEST_COMM_WITHOUT_CONFIG)
                    Own(drivers::kCommConfig.name, kConfigEntry),
#endif
                    TEST_DRIVER_LOG_ENTRIES)
