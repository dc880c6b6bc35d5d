// The window system's part of each frame, in the order the loops call it:
//   PointerPass()          layout (closing what asked to close), the mouse events, the
//                          input-method switch; true when the pointer is over the interface
//   AnimationPass(seconds) the tick pass
//   ...                    the world and the dialog layer are drawn by their owners
//   DrawPass()             the desktop, the current tooltip, the pointer, then a layout pass again
//                          so windows closed while drawing are gone before the next frame
#pragma once

namespace ui {

bool PointerPass();
void AnimationPass(float seconds);
void DrawPass();
// The pointer at the last mouse position (with the dragged object while a drag lasts).
void DrawPointer();

}  // namespace ui
