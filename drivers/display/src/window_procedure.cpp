// The game window's procedure: keeps the window origin, the typed characters and the input charset
// for the client, keeps a full-screen game from being moved or covered by the screen saver, switches
// full screen on Alt+Enter and follows whether the window is minimised, hidden or in the background.
#include "engine.h"
#include "platform/keyboard.h"
#include "unicode/wide_shim.h"

namespace display {
namespace {

// Windowed moves report the client origin as two signed 16-bit halves.
int32_t LowHalf(intptr_t value) { return static_cast<int16_t>(static_cast<uint32_t>(value) & 0xFFFF); }
// Key messages: set when the key was already down (a repeat).
constexpr uint32_t kPreviousStateBit = 1u << 30;

int32_t HighHalf(intptr_t value) { return static_cast<int16_t>((static_cast<uint32_t>(value) >> 16) & 0xFFFF); }

}  // namespace

intptr_t EngineWindowProcedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (Unicode95C.ConvertMessageU95(window, message, &wParam, &lParam) == 0) return 0;
    Engine& engine = TheEngine();
    switch (message) {
        case platform::kMsgMove:
            if (!FullScreen(engine)) {
                engine.windowX = LowHalf(lParam);
                engine.windowY = HighHalf(lParam);
            }
            return 0;
        case platform::kMsgInputLanguageChange:
            engine.inputCharset = static_cast<uint32_t>(wParam);
            break;
        case platform::kMsgNonClientPaint:
            if (FullScreen(engine)) return 0;
            break;
        case platform::kMsgChar:
            // The client fetches the characters once a frame; what is typed beyond the buffer in
            // between is dropped rather than overwriting what came first.
            if (engine.typedCount < drivers::kUnicodeBufferCapacity) {
                engine.typed[engine.typedCount++] = static_cast<char16_t>(wParam & 0xFFFF);
            }
            return 0;
        case platform::kMsgSysCommand:
            if (wParam == platform::kSysCommandScreenSave || wParam == platform::kSysCommandMonitorPower) return 0;
            break;
        case platform::kMsgDestroy:
            // The player closed the game window: the renderer goes with it, while its window still
            // exists. Frames the client still draws afterwards land in the back buffer only.
            if (window == engine.window) ClosePresentation(engine);
            break;
        case platform::kMsgSysKeyDown:
            // Alt+Enter: desktop full screen and back, once per press (held, the key repeats).
            if (wParam == platform::kVirtualKeyReturn && (static_cast<uint32_t>(lParam) & kPreviousStateBit) == 0 &&
                window == engine.window) {
                ToggleFullScreen(engine);
                return 0;
            }
            break;
        case platform::kMsgSize:
            if (window == engine.window) engine.pacing.minimised = wParam == platform::kSizeMinimized;
            break;
        case platform::kMsgShowWindow:
            if (window == engine.window) engine.pacing.hidden = wParam == 0;
            break;
        case platform::kMsgSetFocus:
            if (window == engine.window) engine.pacing.focused = true;
            break;
        case platform::kMsgKillFocus:
            if (window == engine.window) engine.pacing.focused = false;
            break;
        case platform::kMsgWindowMoving:
            if (FullScreen(engine)) return 1;
            break;
        default:
            break;
    }
    return Unicode95C.DefWindowProcU95(window, message, wParam, lParam);
}

}  // namespace display
