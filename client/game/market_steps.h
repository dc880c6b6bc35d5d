// The market family in the game: its answers, the inventory it reads, and the keys that open it.
#pragma once

namespace game {

void InstallMarket();

}  // namespace game
