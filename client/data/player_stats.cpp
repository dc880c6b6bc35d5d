/*
 * Holds the single shared instance of the player's current stats.
 */
#include "data/player_stats.h"

namespace client::data {

PlayerStats g_playerStats;

}  // namespace client::data
