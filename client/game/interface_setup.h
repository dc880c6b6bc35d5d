// Puts the window system into the client: the root window at start-up (after which the kept notices
// and status lines show), and its removal at the end.
#pragma once

namespace ui {

// Plugs the root-window steps into the client's start.
void InstallInterface();
// Installs the game's desktop over the screen and takes over the player reports, showing what was
// kept until now.
void CreateRootWindow();
// Hands the player reports back to the keeping and deletes the desktop with everything on it.
void DestroyRootWindow();

}  // namespace ui
