// The map editor's windows on the desktop: the tool window (tool, index, variant, brush preview,
// brush sizes, editing level, Upload), the brush bar of recent brushes along the bottom, and the
// small question windows of the property entries. They only show and choose; MapEditor edits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/window.h"
#include "windows/editor/map_editor.h"
#include "windows/editor/spawn_script.h"

namespace editor {

// Opens the tool window and the brush bar on the desktop for `editor` (closing any earlier ones).
void OpenEditorWindows(MapEditor& editor);
void CloseEditorWindows();
bool EditorWindowsOpen();
// Opens the question of a property entry; its "Okay" answers the editor.
void AskPropertyQuestion(MapEditor& editor, int32_t entry, PropertyQuestion question);
// True while a screen point lies over one of the editor's windows (the pointer then paints nothing).
bool OverEditorWindow(int32_t x, int32_t y);

// The spawn window (320, 0) and the script window (0, 0): toggled open and closed. `map` and
// `ownPosition` give what the requests and "Assign" need.
void ToggleSpawnWindow(SpawnEditor& spawn, std::function<int32_t()> map, std::function<void(int32_t*, int32_t*)> ownPosition,
                       std::function<uint32_t()> now);
bool SpawnWindowOpen();
void ToggleScriptWindow(ScriptEditor& script);
bool ScriptWindowOpen();

// The tool window's controls, for the game's scripted input and the tests: the Upload button's
// screen centre, and the brush-size buttons'.
inline constexpr int32_t kToolWindowX = 520, kToolWindowY = 0, kToolWindowWidth = 120, kToolWindowHeight = 320;
inline constexpr int32_t kBrushBarX = 0, kBrushBarY = 320, kBrushBarWidth = 640, kBrushBarHeight = 160;

}  // namespace editor
