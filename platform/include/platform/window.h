// Windows and the process-wide message queue.
//
// A window belongs to a registered class with a window procedure. It is either hidden (message-only,
// as the comm driver's) or real: created with kStyleVisible or shown later, and then backed by an
// SDL2 window whose events become messages (keys with set-1 scan codes, UTF-16 or code-page
// characters, mouse, move, focus, input-language change).
//
// The message numbers, the message record and the post / send / peek / get / dispatch / default
// procedure functions keep the shape and numbering that the suite's window procedures were written
// for, because the Unicode layer hands these functions out as the system's own.
//
// Each class is either wide (characters arrive as UTF-16 units) or ANSI: characters arrive as bytes
// of the current input code page, a double-byte character as two messages, lead byte first. The class
// alone decides: the wide and ANSI forms of the message functions pass messages through unchanged.
//
// Pumping (peek or get) polls, in one pass, the SDL events, the registered sockets (sockets.h) and
// the timers, and posts what happened to the windows concerned. Everything runs on one thread, the
// one that created the windows; PostMessage* alone may be called from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct Window;
using WindowHandle = Window*;

using WindowProcedure = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct MessagePoint {
    int32_t x;
    int32_t y;
};

struct WindowMessage {
    WindowHandle window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    uint32_t time;       // MillisecondTimer() when posted
    MessagePoint point;  // pointer position in the window's client area when posted
};

// Class records. The wide form names the class in UTF-16, the ANSI form in bytes of the system code
// page. `menuName` is carried unchanged and never interpreted. Icons, cursors and brushes are opaque.
struct WindowClassWide {
    uint32_t size;
    uint32_t style;
    WindowProcedure procedure;
    int32_t classExtraBytes;
    int32_t windowExtraBytes;
    void* instance;
    void* icon;
    void* cursor;
    void* background;
    const char16_t* menuName;
    const char16_t* className;
    void* smallIcon;
};

struct WindowClassAnsi {
    uint32_t size;
    uint32_t style;
    WindowProcedure procedure;
    int32_t classExtraBytes;
    int32_t windowExtraBytes;
    void* instance;
    void* icon;
    void* cursor;
    void* background;
    const char* menuName;
    const char* className;
    void* smallIcon;
};

// Class style bits that change behaviour here; all others are stored and ignored.
enum : uint32_t {
    kClassStyleDoubleClicks = 0x0008,  // a second click soon after the first is kMsgLeftButtonDoubleClick
};

// Message numbers.
enum : uint32_t {
    kMsgNull = 0x0000,
    kMsgCreate = 0x0001,
    kMsgDestroy = 0x0002,
    kMsgMove = 0x0003,              // lParam: client origin x (low 16 bits), y (high 16 bits)
    kMsgSize = 0x0005,              // wParam: kSizeRestored or kSizeMinimized; lParam: client width (low), height (high)
    kMsgActivate = 0x0006,
    kMsgSetFocus = 0x0007,
    kMsgKillFocus = 0x0008,
    kMsgPaint = 0x000F,
    kMsgClose = 0x0010,
    kMsgShowWindow = 0x0018,        // wParam: 1 shown, 0 hidden
    kMsgQuit = 0x0012,              // wParam: exit code; never dispatched, GetMessage* returns 0
    kMsgActivateApp = 0x001C,
    kMsgInputLanguageChangeRequest = 0x0050,  // lParam: input locale (language id in the low 16 bits)
    kMsgInputLanguageChange = 0x0051,         // wParam: charset, lParam: input locale
    kMsgNonClientPaint = 0x0085,
    kMsgKeyDown = 0x0100,           // wParam: virtual key, lParam bits 16-23: set-1 scan code, bit 24: extended
    kMsgKeyUp = 0x0101,
    kMsgChar = 0x0102,              // wParam: UTF-16 unit (wide class) or one code-page byte (ANSI class)
    kMsgSysKeyDown = 0x0104,
    kMsgSysKeyUp = 0x0105,
    kMsgSysCommand = 0x0112,        // wParam: command (kSysCommandScreenSave, kSysCommandMonitorPower)
    kMsgTimer = 0x0113,             // wParam: timer id
    kMsgWindowMoving = 0x0216,
    kMsgMouseMove = 0x0200,         // lParam: x (low 16 bits), y (high 16 bits) in client coordinates
    kMsgLeftButtonDown = 0x0201,
    kMsgLeftButtonUp = 0x0202,
    kMsgLeftButtonDoubleClick = 0x0203,
    kMsgRightButtonDown = 0x0204,
    kMsgRightButtonUp = 0x0205,
    kMsgMiddleButtonDown = 0x0207,
    kMsgMiddleButtonUp = 0x0208,
    kMsgMouseWheel = 0x020A,        // wParam high 16 bits: signed wheel delta, 120 per notch
    kMsgUser = 0x0400,
};

// wParam of kMsgSize.
enum : uintptr_t {
    kSizeRestored = 0,
    kSizeMinimized = 1,
};

enum : uintptr_t {
    kSysCommandScreenSave = 0xF140,
    kSysCommandMonitorPower = 0xF170,
};

// Window styles that change behaviour here; all others are stored and ignored.
enum : uint32_t {
    kStylePopup = 0x80000000u,
    kStyleVisible = 0x10000000u,
    kStyleCaption = 0x00C00000u,
    kStyleThickFrame = 0x00040000u,  // the player can resize the window
};
enum : uint32_t {
    kExStyleTopmost = 0x00000008u,  // full screen (desktop full screen) for a real window
};

// Remove flags of PeekMessage*.
enum : uint32_t {
    kPeekNoRemove = 0,
    kPeekRemove = 1,
};

// Position and size value that lets the platform choose.
constexpr int32_t kDefaultPosition = static_cast<int32_t>(0x80000000u);

// Class registration. Returns the class atom (non-zero) or 0 when the name is missing or taken.
uint16_t RegisterClassWide(const WindowClassWide* record);
uint16_t RegisterClassAnsi(const WindowClassAnsi* record);
bool UnregisterClassWide(const char16_t* className, void* instance);
bool UnregisterClassAnsi(const char* className, void* instance);

// Window creation; the procedure receives kMsgCreate (lParam: the creation parameter) before this
// returns. A real window is made when `style` has kStyleVisible (see ShowWindow). Returns nullptr on
// failure (unknown class, or no display for a real window).
WindowHandle CreateWindowWide(uint32_t exStyle, const char16_t* className, const char16_t* windowName,
                              uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                              WindowHandle parent, void* menu, void* instance, void* creationParameter);
WindowHandle CreateWindowAnsi(uint32_t exStyle, const char* className, const char* windowName, uint32_t style,
                              int32_t x, int32_t y, int32_t width, int32_t height, WindowHandle parent,
                              void* menu, void* instance, void* creationParameter);

// Sends kMsgDestroy, drops the window's pending messages, timers and sockets, closes its SDL window.
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);

// Makes a hidden window real (creating its SDL window) and shows it, or hides it.
bool ShowWindow(WindowHandle window, bool show);

bool SetWindowTitleWide(WindowHandle window, const char16_t* title);
bool SetWindowTitleAnsi(WindowHandle window, const char* title);
std::u16string WindowTitle(WindowHandle window);

// Client-area size and origin on the screen; screen size of the display the window is on (or the
// primary display).
bool GetClientSize(WindowHandle window, int32_t* width, int32_t* height);
bool GetClientOrigin(WindowHandle window, int32_t* x, int32_t* y);
bool GetScreenSize(int32_t* width, int32_t* height);

// Per-window user value (the slot window procedures keep their state in).
intptr_t GetWindowUserData(WindowHandle window);
void SetWindowUserData(WindowHandle window, intptr_t value);

// The SDL_Window* behind a real window, nullptr for a hidden one. Only drivers that present pixels
// use it.
void* NativeWindowOf(WindowHandle window);

// Messages. Post queues and returns at once; Send calls the procedure directly and returns its
// result. A null window in PostMessage* posts a thread message (dispatched to no procedure).
bool PostMessageWide(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
bool PostMessageAnsi(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t SendMessageWide(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t SendMessageAnsi(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void PostQuitMessage(int32_t exitCode);

// Peek: pumps once, then takes (kPeekRemove) or looks at the first message in the range for the
// filter window (null: any; first = last = 0: any number). Returns non-zero when a message was found.
int32_t PeekMessageWide(WindowMessage* message, WindowHandle filter, uint32_t first, uint32_t last,
                        uint32_t removeFlags);
int32_t PeekMessageAnsi(WindowMessage* message, WindowHandle filter, uint32_t first, uint32_t last,
                        uint32_t removeFlags);

// Get: waits (pumping) until a message arrives. Returns 0 for kMsgQuit, -1 for an invalid filter
// window, else non-zero.
int32_t GetMessageWide(WindowMessage* message, WindowHandle filter, uint32_t first, uint32_t last);
int32_t GetMessageAnsi(WindowMessage* message, WindowHandle filter, uint32_t first, uint32_t last);

// Calls the window procedure of the message's window; returns its result (0 for thread messages).
intptr_t DispatchMessageWide(const WindowMessage* message);
intptr_t DispatchMessageAnsi(const WindowMessage* message);

// Key-down messages of printable keys also produce their character messages; SDL text input does
// this already, so this only exists so that message loops keep their classic shape. Returns true when
// a character message was (or will be) produced.
bool TranslateMessage(const WindowMessage* message);

// Default handling: kMsgClose destroys the window, kMsgInputLanguageChangeRequest makes the locale
// the current input language (and posts kMsgInputLanguageChange), kMsgSysCommand screen-saver and
// monitor-power requests are allowed (the caller suppresses them by answering itself), everything
// else answers 0.
intptr_t DefaultProcedureWide(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t DefaultProcedureAnsi(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Timers: kMsgTimer with the id every `milliseconds` to the window, while it is pumped.
bool SetTimer(WindowHandle window, uintptr_t id, uint32_t milliseconds);
bool KillTimer(WindowHandle window, uintptr_t id);

// The keyboard's current input language (low 16 bits of the input locale; 0 until one is chosen) and
// its code page (0 = SystemAnsiCodePage() until a language is chosen). RequestInputLanguage posts
// kMsgInputLanguageChangeRequest to the focused real window (or the first window) as a keyboard
// switch of the desktop would; tests use it too.
uint16_t CurrentInputLanguage();
uint32_t CurrentInputCodePage();
bool RequestInputLanguage(uint16_t languageId);

// The window that receives keyboard input (the last real window focused), or nullptr.
WindowHandle FocusWindow();

// Switches a real window to desktop full screen (and kExStyleTopmost) or back to a window of the
// size it had before. Returns false for a hidden window or when the desktop refuses.
bool SetWindowFullScreen(WindowHandle window, bool fullScreen);
bool IsWindowFullScreen(WindowHandle window);
// Resizes a real window's client area (not while it is full screen).
bool SetClientSize(WindowHandle window, int32_t width, int32_t height);

// Screen-saver suppression while a full-screen window is up.
void AllowScreenSaver(bool allow);

}  // namespace platform
