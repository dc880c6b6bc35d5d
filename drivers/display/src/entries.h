// The driver's entries, as the export table lists them and as tests call them directly. Their
// types are those of drivers/display_driver.h.
#pragma once

#include <cstdint>

#include "drivers/display_driver.h"

namespace display {

int32_t GetDriverType();
const char* GetDriverName();
void SetTextCallback(drivers::DriverTextCallback callback);

platform::WindowHandle InitGraphicsEngine(int32_t* mode, int32_t* width, int32_t* height, int32_t systemMemory,
                                          const char* title);
int32_t UnloadGraphicsEngine();
int32_t WindowAuth(const char* title, int32_t reserved);
int32_t UpdateViewport();
int32_t ClearViewport();
int32_t PushClipRegion(int32_t clipWidth, int32_t clipHeight);
void PopClipRegion();
int32_t ForgetImageOrSetZoom(int32_t group, int32_t numberOrZoomBits);
int32_t GetUnicodeBuffer(drivers::UnicodeBuffer* buffer);
void SelectDecayRate(int32_t rate);
int32_t IgnoredTenValues(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);

int32_t DrawPC2(int32_t x, int32_t y, int32_t first, int32_t second, const char* name, int32_t frame, int32_t drawType,
                intptr_t parameter, int32_t sink);
int32_t GetPC2FrameReference(int32_t first, int32_t second, const char* name, int32_t query, void* output);
void EliminatePC2(int32_t first, int32_t second, const char* name);
void EliminatePC2Ext(void* node, void* bucket);
int32_t Ensure(int32_t group, int32_t number);

// Screenshots and the settings dialog (screenshot.cpp, display_settings.cpp).
void Screenshot();
int32_t RunSetupProgram();

// Frames presented since start, for tests that watch presentation from outside (frame_pacing.cpp
// keeps the count; "QuorinDisplayFramesPresented").
uint32_t FramesPresented();

}  // namespace display
