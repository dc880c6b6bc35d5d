// An input driver for the client's tests. Its version number comes from
// $QUORIN_TEST_INPUT_VERSION (default 5727), so a test can offer an input library that is too old.
#include <cstdlib>
#include <string>

#include "call_record.h"
#include "drivers/input_driver.h"

namespace {

using test_driver::Record;

// Reports the input kind through the driver-type entry.
int32_t DriverType() { return drivers::kKindInput; }
const char* DriverName() { return "Client Test Input"; }

// Logs the window handle it was given, or "null", and returns 1.
int32_t InitInputEngine(platform::WindowHandle window) {
    Record("_InitInputEngine@4 " + test_driver::Pointer(window));
    return 1;
}

int32_t UnloadInputEngine() {
    Record("_UnloadInputEngine@0");
    return 1;
}

// Logs the query on every call, then reads the variable anew. QUORIN_TEST_INPUT_VERSION=100
// returns 100, text atoi cannot read returns 0, and an unset variable returns
// drivers::kMinimumInputVersion.
int32_t Version() {
    Record("_QueryInputEngine_HDD@0");
    const char* text = std::getenv("QUORIN_TEST_INPUT_VERSION");
    return text != nullptr ? std::atoi(text) : drivers::kMinimumInputVersion;
}

// None of the seven outputs is ever written. The log only tells whether all pointers were null
// ("zeros") or at least one was given ("outputs").
void Mouse(int32_t* button0, int32_t* button1, int32_t* button2, int32_t* button3, int32_t* x, int32_t* y,
           int32_t* z) {
    bool allNull = !button0 && !button1 && !button2 && !button3 && !x && !y && !z;
    Record(std::string("_QueryInputEngine_Mouse@28 ") + (allNull ? "zeros" : "outputs"));
}

// Typed constants make each function's signature match the entry's declared type at compile time.
constexpr drivers::InitInputEngineFn kInitEntry = &InitInputEngine;
constexpr drivers::UnloadInputEngineFn kUnloadEntry = &UnloadInputEngine;
constexpr drivers::QueryInputEngineHDDFn kVersionEntry = &Version;
constexpr drivers::QueryInputEngineMouseFn kMouseEntry = &Mouse;

}  // namespace

using test_driver::Own;
using test_driver::Recorded;

QUORIN_EXPORT_TABLE(Own(drivers::kInfxGetDriverType.name, &DriverType),
                    Own(drivers::kInfxGetDriverName.name, &DriverName),
                    Own(drivers::kInitInputEngine.name, kInitEntry),
                    Own(drivers::kUnloadInputEngine.name, kUnloadEntry),
                    Own(drivers::kQueryInputEngineHDD.name, kVersionEntry),
                    Recorded<drivers::kQueryInputEngineKeyboardEx>(), Recorded<drivers::kQueryInputEngineKeyboard>(),
                    Recorded<drivers::kKeyScanToChar>(), Own(drivers::kQueryInputEngineMouse.name, kMouseEntry),
                    Recorded<drivers::kQueryInputEngineMousePeek>(), TEST_DRIVER_LOG_ENTRIES)
