// The party in the game: its channels, and the options page's party button and picture.
#pragma once

namespace game {

void InstallParty();

}  // namespace game
