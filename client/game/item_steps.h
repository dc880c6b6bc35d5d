// The items family in the game: its channels, what it reads of the world, and what the panel, the
// ground drops, the server's item slots and the quick bar read of the inventory.
#pragma once

namespace ui {
class Window;
}

namespace game {

void InstallItems();
// The inventory page on the panel (once the panel exists).
void OpenInventoryPage(ui::Window* panel);

}  // namespace game
