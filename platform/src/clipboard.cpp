#include "platform/clipboard.h"

#include <SDL.h>

#include "platform/codepage.h"
#include "platform/dialog.h"
#include "window_internal.h"

namespace platform {
namespace {

// Without a display (or in a headless run, whose offscreen video has no system clipboard to share)
// the text stays inside the process.
std::string& LocalClipboard() {
    static std::string text;
    return text;
}

bool UseSystemClipboard() { return SdlVideoReady() && !IsHeadless(); }

}  // namespace

std::string ClipboardText() {
    if (!UseSystemClipboard()) return LocalClipboard();
    char* utf8 = SDL_GetClipboardText();
    if (utf8 == nullptr) return std::string();
    std::string text = WideToCodePage(SystemAnsiCodePage(), Utf8ToUtf16(utf8));
    SDL_free(utf8);
    return text;
}

bool SetClipboardText(std::string_view codePageText) {
    if (!UseSystemClipboard()) {
        LocalClipboard().assign(codePageText);
        return true;
    }
    const std::string utf8 = Utf16ToUtf8(CodePageToWide(SystemAnsiCodePage(), codePageText));
    return SDL_SetClipboardText(utf8.c_str()) == 0;
}

}  // namespace platform
