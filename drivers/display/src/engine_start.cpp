// Start-up and shut-down of the engine: the window, the back buffer, the presentation, the settings.
#include <SDL.h>

#include <cmath>
#include <string>

#include "engine.h"
#include "entries.h"
#include "font_slots.h"
#include "image_cache.h"
#include "light_grid.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "sprite_cache.h"
#include "unicode/wide_shim.h"

namespace display {
namespace {

Engine engine;
PixelKind formatOverride = PixelKind::kOther;

constexpr char kErrorCaption[] = "Error";
// Where a player finds the video runtime the game needs.
constexpr char kRuntimeAddress[] = "https://www.libsdl.org/";
constexpr char kRuntimeMessage[] = "Quorin requires DirectX 7.0.\nYou may download DirectX 7.0 at:\n\n";
constexpr char kWindowMessage[] = "Window creation failed.\nSystem may be low on resources.";
constexpr char kDisplayModeMessage[] = "Could not change display mode. Windows 95 users:\nChange your desktop to 640x480.";
constexpr char kSurfacesMessage[] = "There were problems creating drawing surfaces.\nUpdate your video drivers.";
constexpr char kClipperMessage[] = "There were problems creating clipper objects.\nUpdate your video drivers.";

// Class styles of the game window: byte-aligned client, own device context, no close item, and in
// a window also redraw on horizontal and vertical size changes. Carried for tools that list
// windows; the platform acts on none of them.
constexpr uint32_t kClassStyleByteAlignClient = 0x1000;
constexpr uint32_t kClassStyleOwnContext = 0x0020;
constexpr uint32_t kClassStyleNoClose = 0x0200;
constexpr uint32_t kClassStyleRedraw = 0x0001 | 0x0002;

// Largest back buffer the driver accepts: far beyond any screen, small enough that its size in
// bytes stays a 32-bit quantity for SDL.
constexpr int32_t kLargestSide = 16384;

platform::WindowHandle Fail(const char* text) {
    platform::ShowMessageBox(kErrorCaption, text, platform::BoxButtons::Ok, platform::BoxIcon::Error, nullptr);
    return nullptr;
}

void ReleaseWindowAndSurfaces() {
    ClosePresentation(engine);
    if (engine.window != nullptr && platform::IsWindow(engine.window)) platform::DestroyWindow(engine.window);
    engine.window = nullptr;
    if (!engine.className.empty()) platform::UnregisterClassWide(engine.className.c_str(), nullptr);
    engine.className.clear();
    engine.backBuffer.Release();
}

}  // namespace

Engine& TheEngine() { return engine; }

void SetBackBufferFormatOverride(PixelKind kind) { formatOverride = kind; }

PixelView DrawingView() {
    return engine.backBuffer.View().Clipped(0, 0, engine.clipWidth, engine.clipHeight);
}

int32_t GetDriverType() { return drivers::kKindDisplay; }
const char* GetDriverName() { return drivers::kDisplayDriverName; }
void SetTextCallback(drivers::DriverTextCallback callback) { engine.messageCallback = callback; }
int32_t WindowAuth(const char*, int32_t) { return 1; }
void SelectDecayRate(int32_t) {}
int32_t IgnoredTenValues(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    return 0;
}

platform::WindowHandle InitGraphicsEngine(int32_t* mode, int32_t* width, int32_t* height, int32_t systemMemory,
                                          const char*) {
    if (mode == nullptr || width == nullptr || height == nullptr) return Fail(kSurfacesMessage);
    // A second start without an unload would leak the first window; start afresh instead.
    if (engine.started) UnloadGraphicsEngine();
    // Sprites and images taken before a start were converted for no back buffer; they are made
    // again for the one about to exist.
    ClearSpriteCache();
    ReleaseAllImages();
    const drivers::DriverTextCallback callback = engine.messageCallback;
    engine = Engine{};
    engine.messageCallback = callback;

    engine.className = RandomWindowName(kClassNameBuffer);
    const std::u16string title = RandomWindowName(kTitleBuffer);

    engine.mode = *mode == drivers::kDisplayModeFullScreen ? drivers::kDisplayModeFullScreen
                                                           : drivers::kDisplayModeWindowed;
    engine.width = *width;
    engine.height = *height;
    engine.clipWidth = engine.width;
    engine.clipHeight = engine.height;
    engine.systemMemory = systemMemory;
    engine.depthFeatures = ReadSetting("Unsupported", "Super3D", 0) != 0;
    engine.features3D = ReadSetting("Display", "3DFeatures", 1) != 0;
    engine.powerSaving = ReadSetting("Display", "PowerSaving", 0) != 0;
    const bool force32 = ReadSetting("Display", "Force32Bit", 0) != 0;
    ReadPacingSettings(engine.pacing);
    // The software engine draws every effect on any machine, as a card with enough memory for the
    // 3D features always could, so the setting cannot turn them off.
    engine.features3D = true;

    if (engine.width <= 0 || engine.height <= 0 || engine.width > kLargestSide || engine.height > kLargestSide) {
        engine.className.clear();
        return Fail(kSurfacesMessage);
    }

    const bool fullScreen = FullScreen(engine);
    platform::WindowClassWide windowClass{};
    windowClass.size = sizeof windowClass;
    windowClass.style = kClassStyleByteAlignClient | kClassStyleOwnContext |
                        (fullScreen ? 0 : kClassStyleNoClose | kClassStyleRedraw);
    windowClass.procedure = &EngineWindowProcedure;
    windowClass.className = engine.className.c_str();
    if (Unicode95C.RegisterClassExU95(&windowClass) == 0) {
        engine.className.clear();
        return Fail(kWindowMessage);
    }

    int32_t x = 0, y = 0, w = 0, h = 0;
    uint32_t exStyle = 0;
    if (fullScreen) {
        exStyle = platform::kExStyleTopmost;
        platform::GetScreenSize(&w, &h);
        if (w <= 0 || h <= 0) {
            w = engine.width;
            h = engine.height;
        }
    } else {
        // The desktop's frame lies outside the client area, so the window's size is the back buffer's.
        w = engine.width;
        h = engine.height;
        int32_t screenWidth = 0, screenHeight = 0;
        if (platform::GetScreenSize(&screenWidth, &screenHeight)) {
            x = screenWidth / 2 - engine.width / 2;
            y = screenHeight / 2 - h / 2;
        } else {
            x = y = platform::kDefaultPosition;
        }
    }
    // A window with a caption and a sizing frame: the player can move it, resize it (the picture
    // scales in whole steps) and switch it to full screen and back with Alt+Enter.
    engine.window = Unicode95C.CreateWindowExU95(
        exStyle, engine.className.c_str(), title.c_str(),
        platform::kStylePopup | platform::kStyleCaption | platform::kStyleThickFrame | platform::kStyleVisible, x, y,
        w, h, nullptr, nullptr, nullptr, nullptr);
    if (engine.window == nullptr) {
        const bool noVideo = SDL_WasInit(SDL_INIT_VIDEO) == 0;
        ReleaseWindowAndSurfaces();
        if (noVideo) return Fail((std::string(kRuntimeMessage) + kRuntimeAddress).c_str());
        return Fail(kWindowMessage);
    }
    engine.startedFullScreen = fullScreen;
    if (fullScreen) {
        SDL_Window* sdl = static_cast<SDL_Window*>(platform::NativeWindowOf(engine.window));
        if (sdl == nullptr || (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
            ReleaseWindowAndSurfaces();
            return Fail(kDisplayModeMessage);
        }
    } else {
        platform::GetClientOrigin(engine.window, &engine.windowX, &engine.windowY);
    }

    PixelKind kind = force32 ? PixelKind::k8888 : PixelKind::k565;
    if (formatOverride != PixelKind::kOther) kind = formatOverride;
    if (!OpenPresentation(engine)) {
        ReleaseWindowAndSurfaces();
        return Fail(kClipperMessage);
    }
    if (!engine.backBuffer.Allocate(engine.width, engine.height, kind) || !OpenPresentationTexture(engine)) {
        ReleaseWindowAndSurfaces();
        return Fail(kSurfacesMessage);
    }

    WriteComputerInformation(FormatOf(kind));
    SDL_ShowCursor(SDL_DISABLE);
    engine.memoryPressure = MemoryLoadPercent() > kMemoryPressurePercent;
    engine.lastMaintenance = platform::MillisecondTimer();
    engine.started = true;
    return engine.window;
}

int32_t UnloadGraphicsEngine() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(SDL_ENABLE);
    ReleaseAllImages();
    ClearSpriteCache();
    ClearFrameReferenceCache();
    ReleaseAllFonts();
    ReleaseLight();
    ReleaseWindowAndSurfaces();
    if (FullScreen(engine)) platform::AllowScreenSaver(true);
    const drivers::DriverTextCallback callback = engine.messageCallback;
    engine = Engine{};
    engine.messageCallback = callback;
    return 1;
}

}  // namespace display
