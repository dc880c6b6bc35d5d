// SDL video for real windows: started on the first real window, so that programs with only hidden
// windows (the comm driver's, the ident responder's) never open a display connection.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/dialog.h"
#include "window_internal.h"

namespace platform {
namespace {

constexpr const char* kHeadlessVideoDriver = "offscreen";

bool screenSaverAllowed = true;
bool defaultScreenSaveReached = false;

void ApplyScreenSaver() {
    if (!SdlVideoReady()) return;
    if (screenSaverAllowed) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
}

int PositionOrUndefined(int32_t value) { return value == kDefaultPosition ? SDL_WINDOWPOS_UNDEFINED : value; }

}  // namespace

bool SdlVideoReady() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool EnsureSdlVideo() {
    if (SdlVideoReady()) return true;
    // Tests and CI have no display; the offscreen driver still gives real SDL windows and events.
    if (IsHeadless()) setenv("SDL_VIDEODRIVER", kHeadlessVideoDriver, 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "platform: no video: %s\n", SDL_GetError());
        return false;
    }
    // SDL turns the screen saver off when video starts; here it stays on until a full-screen
    // window's procedure refuses it.
    ApplyScreenSaver();
    SDL_StartTextInput();
    return true;
}

bool CreateSdlWindowFor(Window* window) {
    if (!EnsureSdlVideo()) return false;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if ((window->exStyle & kExStyleTopmost) != 0) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A popup without a caption has no frame, as the game's windowed mode expects.
    if ((window->style & kStylePopup) != 0 && (window->style & kStyleCaption) != kStyleCaption) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    if ((window->style & kStyleThickFrame) != 0) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* sdl = SDL_CreateWindow(Utf16ToUtf8(window->title).c_str(), PositionOrUndefined(window->x),
                                       PositionOrUndefined(window->y), window->width, window->height, flags);
    if (sdl == nullptr) {
        std::fprintf(stderr, "platform: window not created: %s\n", SDL_GetError());
        return false;
    }
    window->sdl = sdl;
    window->sdlId = SDL_GetWindowID(sdl);
    return true;
}

void DestroySdlWindowOf(Window* window) {
    if (window->sdl == nullptr) return;
    SDL_DestroyWindow(window->sdl);
    window->sdl = nullptr;
    window->sdlId = 0;
}

bool SetWindowFullScreen(WindowHandle window, bool fullScreen) {
    if (!IsLiveWindow(window) || window->sdl == nullptr) return false;
    const bool wasFullScreen = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (fullScreen && !wasFullScreen) SDL_GetWindowSize(window->sdl, &window->windowedWidth, &window->windowedHeight);
    if (SDL_SetWindowFullscreen(window->sdl, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "platform: full screen %s refused: %s\n", fullScreen ? "on" : "off", SDL_GetError());
        return false;
    }
    if (fullScreen) {
        window->exStyle |= kExStyleTopmost;
    } else {
        window->exStyle &= ~kExStyleTopmost;
        // Not every desktop gives the window back its size; a window started full screen returns
        // at the size it was made with.
        int width = window->windowedWidth > 0 ? window->windowedWidth : window->width;
        int height = window->windowedHeight > 0 ? window->windowedHeight : window->height;
        if (wasFullScreen && width > 0 && height > 0) SDL_SetWindowSize(window->sdl, width, height);
    }
    return true;
}

bool SetClientSize(WindowHandle window, int32_t width, int32_t height) {
    if (!IsLiveWindow(window) || window->sdl == nullptr || width <= 0 || height <= 0) return false;
    if ((SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    SDL_SetWindowSize(window->sdl, width, height);
    return true;
}

bool IsWindowFullScreen(WindowHandle window) {
    if (!IsLiveWindow(window) || window->sdl == nullptr) return false;
    return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void AllowScreenSaver(bool allow) {
    screenSaverAllowed = allow;
    ApplyScreenSaver();
}

void NoteDefaultScreenSaveReached() { defaultScreenSaveReached = true; }

// A focused full-screen window is asked, as the desktop would ask before starting the screen saver;
// a procedure that answers the request itself keeps the screen saver off while it has the focus.
void AskScreenSaverPermission(WindowHandle window) {
    if (!IsLiveWindow(window) || (window->exStyle & kExStyleTopmost) == 0) return;
    defaultScreenSaveReached = false;
    SendMessageWide(window, kMsgSysCommand, kSysCommandScreenSave, 0);
    if (IsLiveWindow(window)) AllowScreenSaver(defaultScreenSaveReached);
}

void RestoreScreenSaverPermission() { AllowScreenSaver(true); }

}  // namespace platform
