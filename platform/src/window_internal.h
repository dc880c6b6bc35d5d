// What the window, message, SDL, socket and timer files share inside the layer.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

struct SDL_Window;

namespace platform {

struct Window {
    bool alive = true;
    bool destroying = false;
    bool wideClass = true;
    bool doubleClicks = false;
    WindowProcedure procedure = nullptr;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t windowedWidth = 0, windowedHeight = 0;  // the size to return to from full screen
    std::u16string title;
    intptr_t userData = 0;
    SDL_Window* sdl = nullptr;
    uint32_t sdlId = 0;
};

// Window records (window_core.cpp). Handles are never reused, so a stale handle is always recognised.
bool IsLiveWindow(WindowHandle window);
WindowHandle WindowFromSdlId(uint32_t sdlId);
WindowHandle FirstLiveWindow();
void SetFocusWindow(WindowHandle window);

// Queue (message_queue.cpp). Posting to a window that is gone fails.
bool PostToQueue(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void DropQueuedMessagesOf(WindowHandle window);
void NotePointer(WindowHandle window, int32_t x, int32_t y);
bool IsQueued(WindowHandle window, uint32_t message, uintptr_t wParam);

// SDL (sdl_video.cpp, sdl_events.cpp).
bool EnsureSdlVideo();
bool SdlVideoReady();
bool CreateSdlWindowFor(Window* window);
void DestroySdlWindowOf(Window* window);
void PumpSdlEvents();

// Timers (message_timers.cpp): posts the timers that are due; milliseconds until the next is due
// (or `limit`).
void PumpTimers();
uint32_t MillisecondsUntilNextTimer(uint32_t limit);
void ForgetTimersOf(WindowHandle window);

// Sockets (socket_events.cpp).
void PumpSocketEvents();
void ForgetSocketsOf(WindowHandle window);
// Waits up to `milliseconds` for one of the registered sockets to become ready; false when there are
// no sockets to wait on (the caller then waits its own way).
bool WaitForSockets(uint32_t milliseconds);

// Input language (message_input_language.cpp).
void ApplyInputLanguage(WindowHandle window, intptr_t inputLocale);
uint16_t LanguageOfEnvironmentLocale();

// Screen saver (sdl_video.cpp): the window's procedure is asked whether it lets the screen saver run.
void NoteDefaultScreenSaveReached();
void AskScreenSaverPermission(WindowHandle window);
void RestoreScreenSaverPermission();

}  // namespace platform
