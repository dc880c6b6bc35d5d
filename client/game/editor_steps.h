// The map editor in the game: F9 opens and closes it for builders, the pointer paints while it is
// open and the view moves by the screen edges (or the arrow keys), the backup left by a client that
// stopped with the editor open is put back when the game loop starts, and leaving the game loop
// closes the editor, which restores the map file.
#pragma once

#include <cstdint>

namespace editor {
class MapEditor;
}

namespace game {

void InstallEditor();
editor::MapEditor& TheMapEditor();
bool MapEditorOpen();
// F9: opens the editor, or closes it when it is open.
void ToggleMapEditor();

// At the start of the game loop, before the map is entered.
void RecoverEditorBackup();
// One frame with the pointer: painting and moving the view. False when the editor is closed (the
// pointer then walks as usual).
bool EditorPointerFrame(bool overInterface);
// Whether the world drawing shows the property overlay.
bool EditorPropertyOverlay();
// At the end of the game loop.
void CloseEditorAtQuit();

}  // namespace game
