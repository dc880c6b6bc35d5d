// The engine's one state record and the procedures the files of the driver share. One engine exists
// per process, from _InitGraphicsEngine@20 to _UnloadGraphicsEngine@0.
#pragma once

#include <cstdint>
#include <string>

#include "drivers/display_driver.h"
#include "drivers/screen_placement.h"
#include "pixel_format.h"
#include "pixel_view.h"
#include "platform/window.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace display {

struct Presentation {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

// Frame pacing: how often frames may be presented, and where the game window is.
struct Pacing {
    bool vsync = true;              // [Display] VSync: wait for the retrace where the renderer can
    int32_t frameCap = 200;         // [Display] FrameCap: frames per second at most, focused
    int32_t backgroundCap = 15;     // [Display] BackgroundFrameCap: the same without the focus
    bool focused = true;
    bool minimised = false;
    bool hidden = false;
    uint64_t lastFrameNs = 0;       // steady clock of the last frame end; 0: none yet
    uint32_t framesPresented = 0;
};

struct Engine {
    bool started = false;
    int32_t mode = drivers::kDisplayModeWindowed;  // kDisplayModeWindowed or kDisplayModeFullScreen
    int32_t width = 0, height = 0;                 // back buffer and viewport
    int32_t clipWidth = 0, clipHeight = 0;         // right and bottom limits of all drawing
    int32_t systemMemory = 0;
    bool features3D = false;    // lighting, particles and textured drawing
    bool depthFeatures = false; // depth-sorted textured sprites
    bool powerSaving = false;   // 40 ms sleep after each presented frame
    platform::WindowHandle window = nullptr;
    int32_t windowX = 0, windowY = 0;  // windowed: screen position of the client area
    std::u16string className;
    MemorySurface backBuffer;
    Presentation presentation;
    Pacing pacing;
    bool startedFullScreen = false;
    bool memoryPressure = false;
    uint32_t lastMaintenance = 0;  // MillisecondTimer() of the last image-cache step
    float zoom = 1.0f;
    char16_t typed[drivers::kUnicodeBufferCapacity] = {};
    uint32_t typedCount = 0;
    uint32_t inputCharset = 1;
    drivers::DriverTextCallback messageCallback = nullptr;
};

Engine& TheEngine();

inline bool FullScreen(const Engine& engine) { return engine.mode == drivers::kDisplayModeFullScreen; }

// The back buffer cut to the clip extent: what every drawing routine draws into. Empty before start.
PixelView DrawingView();

// Settings file: quorin.ini in the current folder (settings.cpp).
std::string SettingsFilePath();
// Reads an integer key; when the value equals the default (also when the key is missing) the
// default is written back, so the file lists every setting after the first run.
int32_t ReadSetting(const char* section, const char* key, int32_t defaultValue);
void WriteComputerInformation(const PixelFormat& format);

// Random window names (random_names.cpp): "n - 1 - (r mod 20)" letters for a buffer of n.
std::u16string RandomWindowName(uint32_t bufferSize);
inline constexpr uint32_t kClassNameBuffer = 32;
inline constexpr uint32_t kTitleBuffer = 64;

// Window procedure (window_procedure.cpp).
intptr_t EngineWindowProcedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Presentation (presentation.cpp).
// The renderer on the game window, and the streaming texture of the back buffer's size and format
// (made separately so that the two failures can be told apart).
bool OpenPresentation(Engine& engine);
bool OpenPresentationTexture(Engine& engine);
void ClosePresentation(Engine& engine);
bool Present(Engine& engine);
// Where the back buffer lands in a window of this size (the rule the input driver maps the pointer
// back through).
using ScaledRect = drivers::ScreenPlacement;
ScaledRect ScaleToWindow(int32_t bufferWidth, int32_t bufferHeight, int32_t windowWidth, int32_t windowHeight);

// Frame pacing (frame_pacing.cpp).
inline constexpr int32_t kDefaultFrameCap = 200;
inline constexpr int32_t kDefaultBackgroundFrameCap = 15;
inline constexpr int32_t kLargestFrameCap = 1000;
// While minimised or hidden, the client's loops come round this often (pumping, keep-alives).
inline constexpr uint32_t kSuspendedFrameMs = 100;
void ReadPacingSettings(Pacing& pacing);
// A frame cap as read: within 1 to 1000, or the default with a line in the diagnostics log.
int32_t FrameCapOrDefault(const char* key, int32_t value, int32_t defaultValue);
bool PresentationSuspended(const Pacing& pacing);
// Ends a frame: waits out the rest of the frame's share of a second (the focused or background
// cap, or the suspended interval).
void PaceFrame(Pacing& pacing);
// Alt+Enter: desktop full screen and back; the choice is kept in [Display] Windowed.
void ToggleFullScreen(Engine& engine);

// Zoom of the game view (viewport.cpp).
void ApplyZoom(Engine& engine, float scale);

// Memory load of the machine, percent (memory_load.cpp); 0 when unknown.
uint32_t MemoryLoadPercent();
inline constexpr uint32_t kMemoryPressurePercent = 90;

// The back-buffer format of the next start, for tests that draw into 5-5-5 (the game itself picks
// 5-6-5 or, with Force32Bit, 32 bits). kOther restores the normal choice.
void SetBackBufferFormatOverride(PixelKind kind);

}  // namespace display
