// The software renderer's short way to the screen (presentation_direct.cpp).
#pragma once

namespace display {

struct Engine;

// Shows the back buffer by widening it straight into the window's surface when the software
// renderer presents it unscaled and the widening matches SDL's own conversion exactly; false
// (nothing shown) when the renderer's path must run instead.
bool PresentDirect(Engine& engine);
// Drops what PresentDirect learnt about the renderer and window surface (when they are closed).
void ForgetDirectPresentation();

}  // namespace display
