// The keys each loop handles itself, beside the windows: in the main menu the screenshot key and
// the way into the hidden language-file editor, in the game the key table of hotkeys.h.
#pragma once

#include <cstdint>

namespace client {

// Set-1 scan codes the hooks look at.
inline constexpr int32_t kScanLeftBracket = 26;
inline constexpr int32_t kScanF2 = 60;
inline constexpr int32_t kScanF12 = 88;
inline constexpr int32_t kScanLeftShiftKey = 42;
inline constexpr int32_t kScanRightShiftKey = 54;

// F2 takes one screenshot; with Shift a burst, one per frame.
inline constexpr int32_t kSingleScreenshot = 1;
inline constexpr int32_t kScreenshotBurst = 20;

// A picture of the menu's that the editor does not show: released to make room while the editor
// covers the screen (pictures are loaded again when next drawn).
inline constexpr int32_t kEditorReleasedGroup = 8;
inline constexpr int32_t kEditorReleasedPicture = 250;

// Runs the language-file editor until the player closes it.
using RunEditorFn = void (*)();

// Puts both hooks into the loops' slots; `runEditor` is what F12 with [ held opens (may be null,
// and the combination then does nothing).
void InstallKeyHooks(RunEditorFn runEditor);

// The hooks themselves, for the loops' slots and for tests.
void MainMenuKeyDown(int32_t scan);
void GameKeyDown(int32_t scan);

// Whether the input driver saw the key (or either Shift key) down at its last poll.
bool KeyHeld(int32_t scan);
bool ShiftHeld();

// Asks for `count` screenshots, one per frame; a burst already running is not cut short.
void RequestScreenshots(int32_t count);

}  // namespace client
