// The driver's exported entries (exports.cpp lists them under their decorated names).
#pragma once

#include <cstdint>

#include "drivers/input_driver.h"
#include "input_state.h"

namespace input {

int32_t GetDriverType();
const char* GetDriverName();
int32_t InitInputEngine(platform::WindowHandle window);
int32_t UnloadInputEngine();
int32_t QueryVersion();
int32_t QueryKeyboardEx(int32_t scanCode);
int32_t QueryKeyboard(drivers::KeyHandler keyDown, drivers::KeyHandler keyUp);
int32_t KeyScanToChar(int32_t scanCode);
void QueryMouse(int32_t* b0, int32_t* b1, int32_t* b2, int32_t* b3, int32_t* x, int32_t* y, int32_t* z);
void QueryMousePeek(int32_t* b0, int32_t* b1, int32_t* b2, int32_t* b3, int32_t* x, int32_t* y, int32_t* z);
int32_t RunSetupProgram();

// Extra entry, not bound by the client: tests drive the driver's clock (the mouse's loss period and
// script times) with their own function; null goes back to the platform's millisecond timer.
inline constexpr char kSetClockEntryName[] = "QuorinInputSetClock";
using SetClockFn = void (*)(ClockFunction clock);

}  // namespace input
