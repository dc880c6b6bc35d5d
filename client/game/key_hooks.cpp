#include "game/key_hooks.h"

#include <algorithm>

#include "core/client_state.h"
#include "core/frame_timing.h"
#include "game/hotkeys.h"
#include "game/main_loops.h"
#include "ui/input_pass.h"

namespace client {
namespace {

RunEditorFn editorRunner = nullptr;

void OpenEditor() {
    // The editor runs its own frames inside this call; the menu's hook must not see their keys, or
    // F12 in the editor would open a second one.
    ui::KeyHooksFor().gameKeyDown = nullptr;
    if (g_client.drivers.display.eliminate != nullptr)
        g_client.drivers.display.eliminate(kEditorReleasedGroup, kEditorReleasedPicture);
    editorRunner();
}

}  // namespace

bool KeyHeld(int32_t scan) {
    drivers::QueryInputEngineKeyboardExFn keyboardEx = g_client.drivers.input.keyboardEx;
    return keyboardEx != nullptr && keyboardEx(scan) != 0;
}

bool ShiftHeld() { return KeyHeld(kScanLeftShiftKey) || KeyHeld(kScanRightShiftKey); }

void RequestScreenshots(int32_t count) {
    FrameTiming& timing = Frames();
    timing.screenshotsPending = std::max(timing.screenshotsPending, count);
}

void MainMenuKeyDown(int32_t scan) {
    if (scan == kScanF12 && editorRunner != nullptr && KeyHeld(kScanLeftBracket)) {
        OpenEditor();
    } else if (scan == kScanF2) {
        RequestScreenshots(kSingleScreenshot);
    }
}

void GameKeyDown(int32_t scan) { HandleGameKey(scan); }

void InstallKeyHooks(RunEditorFn runEditor) {
    editorRunner = runEditor;
    LoopHooks& hooks = LoopHookSlots();
    hooks.mainMenuKeyDown = MainMenuKeyDown;
    hooks.gameKeyDown = GameKeyDown;
}

}  // namespace client
