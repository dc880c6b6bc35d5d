// Window records: creation, destruction, showing, titles, sizes and the per-window user value.
#include <SDL.h>

#include <memory>
#include <mutex>
#include <vector>

#include "platform/codepage.h"
#include "window_classes.h"
#include "window_internal.h"

namespace platform {
namespace {

// Size a real window gets when the caller lets the platform choose.
constexpr int32_t kDefaultWidth = 640;
constexpr int32_t kDefaultHeight = 480;

// Answer of a creation message that refuses the window.
constexpr intptr_t kCreateRefused = -1;

// Every window ever made stays here until the process ends: handles are never reused, so a stale
// handle kept by a driver is recognised as gone instead of naming a newer window.
std::mutex windowMutex;
// Each record is held by its own unique_ptr, so a handle (the record's address) stays fixed while
// the vector grows and moves its pointers.
std::vector<std::unique_ptr<Window>> windows;
// Guarded by windowMutex like the list; DestroyWindow clears it, and FocusWindow also checks the
// record's alive flag before handing it out.
WindowHandle focusWindow = nullptr;

// Lets the size and origin getters test liveness once and then use a single pointer.
Window* LiveOrNull(WindowHandle window) { return IsLiveWindow(window) ? window : nullptr; }

// Shared by the wide and ANSI creators once both have turned their text into UTF-16; an unknown
// class name yields nullptr before any record is made.
WindowHandle CreateCommon(uint32_t exStyle, const std::u16string& className, const std::u16string& title,
                          uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                          void* creationParameter) {
    WindowClassRecord windowClass;
    if (!FindWindowClass(className, &windowClass)) return nullptr;

    auto record = std::make_unique<Window>();
    record->wideClass = windowClass.wide;
    record->doubleClicks = (windowClass.style & kClassStyleDoubleClicks) != 0;
    record->procedure = windowClass.procedure;
    record->style = style;
    record->exStyle = exStyle;
    record->x = x;
    record->y = y;
    // A non-positive size or kDefaultPosition falls back to the defaults, so width 0 or -5 becomes
    // 640, while x and y are stored unchanged.
    record->width = (width == kDefaultPosition || width <= 0) ? kDefaultWidth : width;
    record->height = (height == kDefaultPosition || height <= 0) ? kDefaultHeight : height;
    record->title = title;
    Window* window = record.get();

    // Only a visible style gets an SDL window now; on failure the record has not joined the list
    // yet, so the unique_ptr frees it and no dead handle is left behind.
    if ((style & kStyleVisible) != 0 && !CreateSdlWindowFor(window)) return nullptr;
    {
        std::lock_guard lock(windowMutex);
        // The record joins the list before kMsgCreate, so the procedure already sees a live handle
        // and can call the other window functions on it.
        windows.push_back(std::move(record));
    }
    // A refusal goes through DestroyWindow, so the procedure also gets kMsgDestroy; the dead
    // record stays in the list.
    if (window->procedure(window, kMsgCreate, 0, reinterpret_cast<intptr_t>(creationParameter)) == kCreateRefused) {
        DestroyWindow(window);
        return nullptr;
    }
    if (window->sdl != nullptr) {
        // Procedures learn their client size the same way whether the window was made visible at
        // once or shown later.
        int32_t clientWidth = 0, clientHeight = 0;
        GetClientSize(window, &clientWidth, &clientHeight);
        // Width goes in the low 16 bits and height in the high 16: 640 x 480 gives 0x280 | (0x1E0
        // << 16) = 0x01E00280.
        PostToQueue(window, kMsgSize, 0, (clientWidth & 0xFFFF) | ((clientHeight & 0xFFFF) << 16));
    }
    return window;
}

}  // namespace

// A linear search under the lock; a pointer that was never handed out, or one whose window was
// destroyed, gives false.
bool IsLiveWindow(WindowHandle window) {
    if (window == nullptr) return false;
    std::lock_guard lock(windowMutex);
    for (const auto& record : windows) {
        if (record.get() == window) return record->alive;
    }
    return false;
}

// Only live windows that have an SDL window are matched, so an id left by a destroyed window finds
// nothing.
WindowHandle WindowFromSdlId(uint32_t sdlId) {
    std::lock_guard lock(windowMutex);
    for (const auto& record : windows) {
        if (record->alive && record->sdl != nullptr && record->sdlId == sdlId) return record.get();
    }
    return nullptr;
}

// The earliest created window that is still alive, since records are kept in creation order.
WindowHandle FirstLiveWindow() {
    std::lock_guard lock(windowMutex);
    for (const auto& record : windows) {
        if (record->alive) return record.get();
    }
    return nullptr;
}

void SetFocusWindow(WindowHandle window) {
    std::lock_guard lock(windowMutex);
    focusWindow = window;
}

WindowHandle FocusWindow() {
    std::lock_guard lock(windowMutex);
    return (focusWindow != nullptr && focusWindow->alive) ? focusWindow : nullptr;
}

WindowHandle CreateWindowWide(uint32_t exStyle, const char16_t* className, const char16_t* windowName,
                              uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                              WindowHandle parent, void* menu, void* instance, void* creationParameter) {
    if (className == nullptr) return nullptr;
    // A null title becomes an empty one.
    return CreateCommon(exStyle, className, windowName != nullptr ? windowName : u"", style, x, y, width, height,
                        creationParameter);
}

WindowHandle CreateWindowAnsi(uint32_t exStyle, const char* className, const char* windowName, uint32_t style,
                              int32_t x, int32_t y, int32_t width, int32_t height, WindowHandle parent,
                              void* menu, void* instance, void* creationParameter) {
    if (className == nullptr) return nullptr;
    const uint32_t codePage = SystemAnsiCodePage();
    // Both class name and title are converted with the same system ANSI code page used when ANSI
    // classes are registered, so the names can match.
    return CreateCommon(exStyle, CodePageToWide(codePage, className),
                        windowName != nullptr ? CodePageToWide(codePage, windowName) : std::u16string(), style, x,
                        y, width, height, creationParameter);
}

bool DestroyWindow(WindowHandle window) {
    // The destroying flag stops a second destroy, such as one the procedure itself makes while
    // handling kMsgDestroy, from running the teardown again.
    if (!IsLiveWindow(window) || window->destroying) return false;
    window->destroying = true;
    // Sent while the window is still alive, so the procedure can still read its title, size and
    // user value.
    window->procedure(window, kMsgDestroy, 0, 0);
    {
        std::lock_guard lock(windowMutex);
        window->alive = false;
        if (focusWindow == window) focusWindow = nullptr;
    }
    // Queued messages, timers and sockets are dropped after alive is false, so no new work can be
    // attached to the window meanwhile.
    DropQueuedMessagesOf(window);
    ForgetTimersOf(window);
    ForgetSocketsOf(window);
    DestroySdlWindowOf(window);
    // Only the title's storage is released; the record itself stays allocated so the handle
    // remains recognisable.
    window->title.clear();
    window->title.shrink_to_fit();
    return true;
}

bool IsWindow(WindowHandle window) { return IsLiveWindow(window); }

bool ShowWindow(WindowHandle window, bool show) {
    if (!IsLiveWindow(window)) return false;
    if (show) {
        window->style |= kStyleVisible;
        // Showing for the first time creates the SDL window and posts kMsgSize, as a visible
        // creation does; later shows only unhide it.
        if (window->sdl == nullptr) {
            if (!CreateSdlWindowFor(window)) return false;
            int32_t clientWidth = 0, clientHeight = 0;
            GetClientSize(window, &clientWidth, &clientHeight);
            PostToQueue(window, kMsgSize, 0, (clientWidth & 0xFFFF) | ((clientHeight & 0xFFFF) << 16));
        } else {
            SDL_ShowWindow(window->sdl);
        }
    } else {
        window->style &= ~kStyleVisible;
        if (window->sdl != nullptr) SDL_HideWindow(window->sdl);
    }
    return true;
}

bool SetWindowTitleWide(WindowHandle window, const char16_t* title) {
    if (!IsLiveWindow(window)) return false;
    window->title = title != nullptr ? title : u"";
    // SDL takes UTF-8, so the stored UTF-16 title is converted on each change.
    if (window->sdl != nullptr) SDL_SetWindowTitle(window->sdl, Utf16ToUtf8(window->title).c_str());
    return true;
}

bool SetWindowTitleAnsi(WindowHandle window, const char* title) {
    if (!IsLiveWindow(window)) return false;
    const std::u16string wide = title != nullptr ? CodePageToWide(SystemAnsiCodePage(), title) : std::u16string();
    return SetWindowTitleWide(window, wide.c_str());
}

std::u16string WindowTitle(WindowHandle window) { return IsLiveWindow(window) ? window->title : std::u16string(); }

bool GetClientSize(WindowHandle window, int32_t* width, int32_t* height) {
    Window* live = LiveOrNull(window);
    if (live == nullptr || width == nullptr || height == nullptr) return false;
    // With an SDL window the size comes from SDL, so resizes are seen; otherwise the size fixed at
    // creation is returned.
    if (live->sdl != nullptr) {
        int w = 0, h = 0;
        SDL_GetWindowSize(live->sdl, &w, &h);
        *width = w;
        *height = h;
    } else {
        *width = live->width;
        *height = live->height;
    }
    return true;
}

bool GetClientOrigin(WindowHandle window, int32_t* x, int32_t* y) {
    Window* live = LiveOrNull(window);
    if (live == nullptr || x == nullptr || y == nullptr) return false;
    if (live->sdl != nullptr) {
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(live->sdl, &wx, &wy);
        *x = wx;
        *y = wy;
    } else {
        *x = live->x == kDefaultPosition ? 0 : live->x;
        *y = live->y == kDefaultPosition ? 0 : live->y;
    }
    return true;
}

bool GetScreenSize(int32_t* width, int32_t* height) {
    if (width == nullptr || height == nullptr || !EnsureSdlVideo()) return false;
    int display = 0;
    // The desktop size of the display holding the focus window, falling back to display 0 when
    // there is none or SDL reports no index.
    if (WindowHandle focus = FocusWindow(); focus != nullptr && focus->sdl != nullptr) {
        display = SDL_GetWindowDisplayIndex(focus->sdl);
        if (display < 0) display = 0;
    }
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return false;
    *width = mode.w;
    *height = mode.h;
    return true;
}

// A dead window gives 0, the same as a live one whose stored value is 0.
intptr_t GetWindowUserData(WindowHandle window) { return IsLiveWindow(window) ? window->userData : 0; }

void SetWindowUserData(WindowHandle window, intptr_t value) {
    if (IsLiveWindow(window)) window->userData = value;
}

void* NativeWindowOf(WindowHandle window) { return IsLiveWindow(window) ? window->sdl : nullptr; }

}  // namespace platform
