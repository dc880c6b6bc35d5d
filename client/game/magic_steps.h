// The game's side of skills and magic: the family's slots filled from the panel, the hotkeys and the
// world; its pages in the main panel; and the right click in the world that uses the current action
// or answers the server's target prompt.
#pragma once

#include "ui/window.h"

namespace game {

// Registers the magic channels and fills the family's slots and the quick bar's look-ups.
void InstallMagic();
// Puts the spell and skill pages into the panel and the prompt note on the desktop (once).
void OpenMagicScreen(ui::Window* desktop);
void CloseMagicScreen();
// After the hover selection: a right click that went down in the world this frame.
void RunRightClickAction();

}  // namespace game
