// Arbitrary messages of the windows the server describes (build records, updates, notices) and the
// player's clicks and keys on what they built, drawn each step through a display that reads every
// text it is given: each input is a run of (selector, length, payload) steps, every payload in a
// buffer of exactly its length. No reader may pass its payload's end, no text handed to the display
// may run past its own end, and the dialogs close in order.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "message_steps.h"
#include "core/client_state.h"
#include "ui/desktop.h"
#include "ui/dialog_layer.h"
#include "windows/dialogs/server_windows.h"

namespace {

// A driver entry that does nothing and answers zero.
template <typename Fn>
struct Quiet;
template <typename R, typename... A>
struct Quiet<R (*)(A...)> {
    static R Call(A...) { return R{}; }
};

// Text entries read their text the way the driver would, so a text without its end shows.
int32_t Measure(const char* text, int32_t, int32_t) { return static_cast<int32_t>(std::strlen(text)) * 6; }
int32_t Height(const char*, int32_t, int32_t) { return 13; }
int32_t DrawText(const char* text, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    return std::strlen(text) != 0;
}
int32_t Blitter(const char* text, int32_t length, int32_t*, int32_t*, int32_t* top, int32_t* bottom, int32_t, int32_t,
                uint32_t, int32_t, int32_t measure) {
    const size_t size = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    volatile char last = size != 0 ? text[size - 1] : 0;
    (void)last;
    return measure ? *top + 13 : *bottom - *top;
}
int32_t BlitterU(const char16_t* text, int32_t length, int32_t*, int32_t*, int32_t* top, int32_t* bottom, int32_t,
                 int32_t, uint32_t, int32_t, int32_t measure) {
    size_t size = 0;
    if (length < 0)
        while (text[size] != 0) ++size;
    else
        size = static_cast<size_t>(length);
    volatile char16_t last = size != 0 ? text[size - 1] : 0;
    (void)last;
    return measure ? *top + 13 : *bottom - *top;
}

void InstallDisplay() {
    client::DisplaySlots& d = client::g_client.drivers.display;
    d.blit = &Quiet<drivers::BlitFn>::Call;
    d.filledBox = &Quiet<drivers::FilledBoxFn>::Call;
    d.textBatch = &Quiet<drivers::TextBatchFn>::Call;
    d.textBlitter = &Blitter;
    d.textBlitterU = &BlitterU;
    d.feDrawText = &DrawText;
    d.feQueryTextWidth = &Measure;
    d.feQueryTextHeight = &Height;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = (InstallDisplay(), true);
    (void)installed;
    ui::SetDesktop(ui::Region(0, ui::kScreenWidth, 0, ui::kScreenHeight), nullptr);
    ForEachStep(data, size, [](uint8_t selector, uint8_t* bytes, size_t length) {
        switch (selector % 5) {
            case 0: dialogs::OnBuildMessage(bytes, length); break;
            case 1: dialogs::OnUpdateMessage(bytes, length); break;
            case 2: dialogs::OnServerNotice(bytes, length); break;
            case 3:
                // A click where the payload says (a scripted button sends its reply).
                if (length >= 3) {
                    const int32_t x = (bytes[0] | bytes[1] << 8) % ui::kScreenWidth;
                    const int32_t y = (bytes[1] >> 2 | bytes[2] << 6) % ui::kScreenHeight;
                    ui::DialogMouse(x, y, true, false);
                    ui::DialogMouse(x, y, false, false);
                }
                break;
            default:
                // Keys and typed text reach the focused control.
                for (size_t i = 0; i < length; ++i) ui::DialogKeyDown(bytes[i]);
                if (length != 0) {
                    std::vector<char16_t> typed(bytes, bytes + length);
                    ui::DialogText(typed.data(), static_cast<int32_t>(typed.size()));
                }
                break;
        }
        ui::DrawDialogs();
        ui::CloseQueuedDialogs();
    });
    ui::CloseAllDialogs();
    if (!ui::OpenDialogs().empty()) __builtin_trap();
    ui::RemoveDesktop();
    return 0;
}
