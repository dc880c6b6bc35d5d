// What the game plugs into the guild and religion windows. Each slot may stay empty; the family then
// does what is said beside it.
#pragma once

#include <cstdint>

namespace guilds {

struct GuildSlots {
    // The own character's level, for the religion ranks. Empty: level 0 (the lowest ranks).
    int32_t (*characterLevel)() = nullptr;
};
GuildSlots& GuildSlotsFor();

}  // namespace guilds
