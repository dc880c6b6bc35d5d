// The 9x family's window functions: the ANSI functions of the platform, with names converted from
// UTF-16 with the system ANSI code page on the way in.
#include "platform/codepage.h"
#include "unicode/wide_shim.h"

namespace {

// Names travel in fixed buffers of this size, terminator included; longer names fail rather than
// being cut, so that a class is never registered or looked up under a different name.
constexpr size_t kNameBufferSize = 100;
constexpr char kUnconvertibleCharacter = '?';
// Code page 0: the system ANSI code page.
constexpr uint32_t kSystemCodePage = 0;

bool ToAnsiName(const char16_t* name, char (&buffer)[kNameBufferSize]) {
    if (name == nullptr) return false;
    return platform::WideToCodePage(kSystemCodePage, name, -1, buffer, kNameBufferSize, kUnconvertibleCharacter) != 0;
}

}  // namespace

platform::WindowHandle CreateWindowExU95(uint32_t exStyle, const char16_t* className, const char16_t* windowName,
                                         uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                                         platform::WindowHandle parent, void* menu, void* instance,
                                         void* creationParameter) {
    char ansiClassName[kNameBufferSize];
    if (!ToAnsiName(className, ansiClassName)) return nullptr;
    // A window without a title is ordinary; only a title that cannot be held fails.
    char ansiWindowName[kNameBufferSize];
    const char* windowNameArgument = nullptr;
    if (windowName != nullptr) {
        if (!ToAnsiName(windowName, ansiWindowName)) return nullptr;
        windowNameArgument = ansiWindowName;
    }
    return platform::CreateWindowAnsi(exStyle, ansiClassName, windowNameArgument, style, x, y, width, height, parent,
                                      menu, instance, creationParameter);
}

uint16_t RegisterClassExU95(const platform::WindowClassWide* record) {
    if (record == nullptr) return 0;
    char ansiClassName[kNameBufferSize];
    if (!ToAnsiName(record->className, ansiClassName)) return 0;
    platform::WindowClassAnsi ansi{};
    ansi.size = sizeof ansi;
    ansi.style = record->style;
    ansi.procedure = record->procedure;
    ansi.classExtraBytes = record->classExtraBytes;
    ansi.windowExtraBytes = record->windowExtraBytes;
    ansi.instance = record->instance;
    ansi.icon = record->icon;
    ansi.cursor = record->cursor;
    ansi.background = record->background;
    // Callers give no menu or a resource number here; it is carried, never read as text.
    ansi.menuName = reinterpret_cast<const char*>(record->menuName);
    ansi.className = ansiClassName;
    ansi.smallIcon = record->smallIcon;
    return platform::RegisterClassAnsi(&ansi);
}

int32_t GetMessageU95(platform::WindowMessage* message, platform::WindowHandle filter, uint32_t first, uint32_t last) {
    return platform::GetMessageAnsi(message, filter, first, last);
}

int32_t PeekMessageU95(platform::WindowMessage* message, platform::WindowHandle filter, uint32_t first, uint32_t last,
                       uint32_t removeFlags) {
    return platform::PeekMessageAnsi(message, filter, first, last, removeFlags);
}

intptr_t DispatchMessageU95(const platform::WindowMessage* message) { return platform::DispatchMessageAnsi(message); }

intptr_t DefWindowProcU95(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return platform::DefaultProcedureAnsi(window, message, wParam, lParam);
}
