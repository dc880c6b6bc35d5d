// A display driver for the client's tests. Variants built from this file leave out the font
// entries (TEST_DISPLAY_WITHOUT_FONTS), which the client must tolerate, or @Blit@40
// (TEST_DISPLAY_WITHOUT_BLIT), which makes the library no display driver at all.
#include <string>

#include "call_record.h"
#include "drivers/display_driver.h"

namespace {

using test_driver::Record;

// Stands for the window the driver would create; the client only passes it on.
char windowStandIn;
// Font slots are handed out from 1 upward and never reused, since KillFont does not return them.
// The counter lives for the whole process and TestDriverReset does not rewind it.
int32_t nextFontSlot = 1;

// Reports the display kind through the driver-type entry.
int32_t DriverType() { return drivers::kKindDisplay; }
const char* DriverName() { return "Client Test Display"; }

// The decorated chat entry, logged as "_chat@4".
void SetTextCallback(drivers::DriverTextCallback callback) {
    Record("_chat@4 " + test_driver::Pointer(reinterpret_cast<const void*>(callback)));
}
// The same setter exported under an undecorated name and logged as "chat", so a test can tell
// which of the two names the client bound.
void SetTextCallbackUndecorated(drivers::DriverTextCallback callback) {
    Record("chat " + test_driver::Pointer(reinterpret_cast<const void*>(callback)));
}

// The title is copied into a std::string, so it must point to a valid string.
int32_t WindowAuth(const char* title, int32_t reserved) {
    Record("_WindowAuth@8 " + std::string(title) + " " + std::to_string(reserved));
    return 1;
}

// Reads *mode, *width and *height, so all three pointers must be valid. The values are only
// logged, never written back.
platform::WindowHandle InitGraphicsEngine(int32_t* mode, int32_t* width, int32_t* height, int32_t systemMemory,
                                          const char* title) {
    Record("_InitGraphicsEngine@20 " + std::to_string(*mode) + " " + std::to_string(*width) + " " +
           std::to_string(*height) + " " + std::to_string(systemMemory) + " " + title);
    // Every call returns the address of the same static char, so the handle is identical across
    // calls and nonzero.
    return reinterpret_cast<platform::WindowHandle>(&windowStandIn);
}

int32_t UnloadGraphicsEngine() {
    Record("_UnloadGraphicsEngine@0");
    return 1;
}

// Logs face, size and style, then returns the next slot: 1 on the first call, 2 on the second, and
// so on.
int32_t CreateFont(const char* face, int32_t points, int32_t bold, int32_t italic) {
    Record("_feCreateFont@16 " + std::string(face) + " " + std::to_string(points) + " " + std::to_string(bold) + " " +
           std::to_string(italic));
    return nextFontSlot++;
}

// Logs the slot and returns 1, whether or not that slot was ever handed out.
int32_t KillFont(int32_t slot) {
    Record("_feKillFont@4 " + std::to_string(slot));
    return 1;
}

void LightBlendingOff() { Record("_lbDisable@0"); }

// Typed constants make each function's signature match the entry's declared type at compile time.
constexpr drivers::InitGraphicsEngineFn kInitEntry = &InitGraphicsEngine;
constexpr drivers::UnloadGraphicsEngineFn kUnloadEntry = &UnloadGraphicsEngine;
constexpr drivers::WindowAuthFn kWindowAuthEntry = &WindowAuth;
constexpr drivers::FeCreateFontFn kCreateFontEntry = &CreateFont;
constexpr drivers::FeKillFontFn kKillFontEntry = &KillFont;
constexpr drivers::LbDisableFn kLbDisableEntry = &LightBlendingOff;
constexpr drivers::ChatFn kChatEntry = &SetTextCallback;
constexpr drivers::ChatFn kUndecoratedChatEntry = &SetTextCallbackUndecorated;

}  // namespace

using test_driver::Own;
using test_driver::Recorded;

QUORIN_EXPORT_TABLE(
    Own(drivers::kInfxGetDriverType.name, &DriverType), Own(drivers::kInfxGetDriverName.name, &DriverName),
    Own(drivers::kChat.name, kChatEntry), Own(drivers::kDisplayChat.name, kUndecoratedChatEntry),
    Own(drivers::kInitGraphicsEngine.name, kInitEntry), Own(drivers::kUnloadGraphicsEngine.name, kUnloadEntry),
    Own(drivers::kWindowAuth.name, kWindowAuthEntry),
#if !defined(TEST_DISPLAY_WITHOUT_BLIT)
    Recorded<drivers::kBlit>(),
#endif
    Recorded<drivers::kBlitFG>(), Recorded<drivers::kStretchBlit>(), Recorded<drivers::kDrawPC2>(),
    Recorded<drivers::kGetPC2FrameReference>(), Recorded<drivers::kFilledBox>(), Recorded<drivers::kTextBlitter>(),
    Recorded<drivers::kTextBlitterU>(), Recorded<drivers::kTextBatch>(), Recorded<drivers::kGetUnicodeBuffer>(),
#if !defined(TEST_DISPLAY_WITHOUT_FONTS)
    Own(drivers::kFeCreateFont.name, kCreateFontEntry), Own(drivers::kFeKillFont.name, kKillFontEntry),
#endif
    Recorded<drivers::kFeDrawText>(), Recorded<drivers::kFeQueryTextWidth>(), Recorded<drivers::kFeQueryTextHeight>(),
    Recorded<drivers::kFeQueryTextSizeU>(), Recorded<drivers::kUpdateViewport>(), Recorded<drivers::kClearViewport>(),
    Recorded<drivers::kPushClipRegion>(), Recorded<drivers::kPopClipRegion>(), Recorded<drivers::kEliminate>(),
    Recorded<drivers::kScreenshot>(), Recorded<drivers::kLbEnable>(), Own(drivers::kLbDisable.name, kLbDisableEntry),
    Recorded<drivers::kLbAdditive>(), Recorded<drivers::kLbProcess>(), Recorded<drivers::kLbAssignColors>(),
    Recorded<drivers::kLbRetrieveGridSize>(), Recorded<drivers::kLbRetrieveGridRC>(), Recorded<drivers::kLbParticle>(),
    Recorded<drivers::kMouseAPIForegroundDraw>(), Recorded<drivers::kSelectDecayRate>(), Recorded<drivers::kLbClean>(),
    Recorded<drivers::kLbSetTOD>(), TEST_DRIVER_LOG_ENTRIES)
