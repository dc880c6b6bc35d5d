// The character model's stats: the six current stats of the player's character, which the item
// texts compare with an item's requirements. The character record keeps them up to date.
#pragma once

namespace client::data {

struct PlayerStats {
    int strength = 0;
    int stamina = 0;
    int intellect = 0;
    int magic = 0;
    int constitution = 0;
    int defense = 0;
};
extern PlayerStats g_playerStats;

}  // namespace client::data
