// The parental-controls driver (kind kKindParentalControls). It exports only the common entries:
// its _RunSetupProgram@0 edits the switches below, and the client reads them itself at start, so
// the client binds nothing of this kind. The switches are the contract between the two.
#pragma once

#include "drivers/driver_common.h"

namespace drivers {

// Section of quorin.ini holding the switches; each key is 0 (off, the default) or 1 (on).
inline constexpr char kParentsSection[] = "Parents";
inline constexpr char kSwearFilterKey[] = "SwearFilter";  // filter bad words in chat
inline constexpr char kNoGoreKey[] = "NoGore";            // wounded characters leave no blood
inline constexpr char kNoMagicKey[] = "NoMagic";          // spell windows refuse to open
inline constexpr char kNoAttackKey[] = "NoAttack";        // clicks on characters send no requests
inline constexpr char kNoMonstersKey[] = "NoMonsters";    // creatures are not drawn
inline constexpr char kNoPlayersKey[] = "NoPlayers";      // other players' figures are not drawn

}  // namespace drivers
