// The input driver's entries (kind kKindInput): keyboard events and key state by scan code, key to
// character translation, and a virtual mouse in a fixed 640 x 480 space.
#pragma once

#include <cstdint>

#include "drivers/driver_common.h"
#include "platform/window.h"

namespace drivers {

// _QueryInputEngine_HDD@0 must return at least this; an older input library is refused.
inline constexpr int32_t kMinimumInputVersion = 5727;

// OR'ed into the fourth button output of _QueryInputEngine_Mouse@28 on the one poll after the mouse
// came back from a loss.
inline constexpr int32_t kMouseRegainedFlag = 0x40;

// Called by _QueryInputEngine_Keyboard@8 for each key event, in order, during the call.
using KeyHandler = void (*)(int32_t scanCode);

// "_InitInputEngine@4": starts input for the main window; 1 on success, 0 on failure.
using InitInputEngineFn = int32_t (*)(platform::WindowHandle window);
// "_UnloadInputEngine@0": releases the devices; 1.
using UnloadInputEngineFn = int32_t (*)();
// "_QueryInputEngine_HDD@0": the driver's version number.
using QueryInputEngineHDDFn = int32_t (*)();
// "_QueryInputEngine_KeyboardEx@4": 1 while the key (scan code 0-255) was down at the last
// keyboard poll, else 0.
using QueryInputEngineKeyboardExFn = int32_t (*)(int32_t scanCode);
// "_QueryInputEngine_Keyboard@8": polls the keyboard and calls the handlers for each key down and
// up since the last poll. Does nothing when either handler is null; 0 when the keyboard is lost.
using QueryInputEngineKeyboardFn = int32_t (*)(KeyHandler keyDown, KeyHandler keyUp);
// "_KeyScanToChar@4": the character the key gives in the current layout and shift state, or 0.
using KeyScanToCharFn = int32_t (*)(int32_t scanCode);
// "_QueryInputEngine_Mouse@28": polls the mouse into buttons 0-3 (1 = down, or pressed since the
// last poll) and the position x, y and wheel z. Does nothing when any pointer is null.
using QueryInputEngineMouseFn = void (*)(int32_t* button0, int32_t* button1, int32_t* button2,
                                         int32_t* button3, int32_t* x, int32_t* y, int32_t* z);
// "_QueryInputEngine_MousePeek@28": the state of the last poll, without polling.
using QueryInputEngineMousePeekFn = void (*)(int32_t* button0, int32_t* button1, int32_t* button2,
                                             int32_t* button3, int32_t* x, int32_t* y, int32_t* z);

inline constexpr DriverExport<InitInputEngineFn> kInitInputEngine{"_InitInputEngine@4"};
inline constexpr DriverExport<UnloadInputEngineFn> kUnloadInputEngine{"_UnloadInputEngine@0"};
inline constexpr DriverExport<QueryInputEngineHDDFn> kQueryInputEngineHDD{"_QueryInputEngine_HDD@0"};
inline constexpr DriverExport<QueryInputEngineKeyboardExFn> kQueryInputEngineKeyboardEx{
    "_QueryInputEngine_KeyboardEx@4"};
inline constexpr DriverExport<QueryInputEngineKeyboardFn> kQueryInputEngineKeyboard{
    "_QueryInputEngine_Keyboard@8"};
inline constexpr DriverExport<KeyScanToCharFn> kKeyScanToChar{"_KeyScanToChar@4"};
inline constexpr DriverExport<QueryInputEngineMouseFn> kQueryInputEngineMouse{"_QueryInputEngine_Mouse@28"};
inline constexpr DriverExport<QueryInputEngineMousePeekFn> kQueryInputEngineMousePeek{
    "_QueryInputEngine_MousePeek@28"};

// The entries the client binds from the input library, in binding order.
inline constexpr DriverEntry kInputEntries[] = {
    Entry(kInitInputEngine, EntryUse::kTested),
    Entry(kUnloadInputEngine, EntryUse::kTested),
    Entry(kQueryInputEngineHDD, EntryUse::kRequired),
    Entry(kQueryInputEngineKeyboardEx, EntryUse::kRequired),
    Entry(kQueryInputEngineKeyboard, EntryUse::kRequired),
    Entry(kKeyScanToChar, EntryUse::kRequired),
    Entry(kQueryInputEngineMouse, EntryUse::kRequired),
    Entry(kQueryInputEngineMousePeek, EntryUse::kRequired),
};

}  // namespace drivers
