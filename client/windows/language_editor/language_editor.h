// The hidden language-file editor: translators open it from the main menu (F12 with [ held) and
// write the records of a message file by number. It runs its own frames until "Exit Editor", keeping
// the connection alive meanwhile, and then hands the screen back to the menu.
#pragma once

#include <cstdint>

namespace language_editor {

// A frame of the editor waits this long: it only needs to follow typing and the pointer.
inline constexpr uint32_t kEditorFramePauseMs = 25;
// Keep-alive interval while the editor is open.
inline constexpr uint32_t kEditorKeepAliveMs = 2000;
// A frame's animation time never exceeds this, so a stalled frame does not make held keys race.
inline constexpr float kEditorLongestTick = 0.25f;

// Opens the editor over the desktop, runs it until the player leaves it (or the game window is
// closed or the process asked to stop), then destroys it.
void RunLanguageEditor();

}  // namespace language_editor
