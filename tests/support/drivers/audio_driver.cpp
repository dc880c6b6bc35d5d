// An audio driver for the client's tests.
#include <string>

#include "call_record.h"
#include "drivers/audio_driver.h"

namespace {

using test_driver::Record;

// Reports the audio kind through the driver-type entry of the export table.
int32_t DriverType() { return drivers::kKindAudio; }
const char* DriverName() { return "Client Test Audio"; }

// Records the callback's address, or "null", under the decorated name. The callback itself is
// never called.
void SetTextCallback(drivers::DriverTextCallback callback) {
    Record("_chat@4 " + test_driver::Pointer(reinterpret_cast<const void*>(callback)));
}

// Logs the window handle and the value, then returns 1.
int32_t InitAudioEngine(platform::WindowHandle window, int32_t value) {
    Record("_InitAudioEngine@8 " + test_driver::Pointer(window) + " " + std::to_string(value));
    return 1;
}

int32_t UnloadAudioEngine() {
    Record("_UnloadAudioEngine@0");
    return 1;
}

// Binding through constants of the drivers' own function types makes a mismatched signature fail
// to compile. Own's cast to void* alone would not catch it.
constexpr drivers::ChatFn kChatEntry = &SetTextCallback;
constexpr drivers::InitAudioEngineFn kInitEntry = &InitAudioEngine;
constexpr drivers::UnloadAudioEngineFn kUnloadEntry = &UnloadAudioEngine;

}  // namespace

using test_driver::Own;
using test_driver::Recorded;

QUORIN_EXPORT_TABLE(Own(drivers::kInfxGetDriverType.name, &DriverType),
                    Own(drivers::kInfxGetDriverName.name, &DriverName), Own(drivers::kChat.name, kChatEntry),
                    Own(drivers::kInitAudioEngine.name, kInitEntry),
                    Own(drivers::kUnloadAudioEngine.name, kUnloadEntry), Recorded<drivers::kPlayAudioWave>(),
                    Recorded<drivers::kPlayAudioMidi>(), Recorded<drivers::kStopAudioMidi>(),
                    Recorded<drivers::kUpdateAudioView>(), TEST_DRIVER_LOG_ENTRIES)
