// The own character's movement control in the game loop: the world part of the pointer pass, the
// entity under the pointer, and the keyboard step, approach and path step before the entities
// advance. Also fills the slots through which the panel and the hotkeys read the own character.
#pragma once

namespace game {

void InstallWalking();
// Section 1, after the window system's pointer pass (`overInterface`: a window took the pointer).
void RunPointerInWorld(bool overInterface);
// After the world drawing: the entity its hover test chose becomes the walk's target.
void RunHoverSelection();
// Section 2, before the entities' frame pass.
void RunMovement(float factor);

}  // namespace game
