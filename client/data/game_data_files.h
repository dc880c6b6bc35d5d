// Writes a whole set of game data into an installation folder, every file under the name the
// client loads it by: what datakit uses for the demo installation and the tests for their fixtures.
#pragma once

#include <string>

#include "data/description_files.h"
#include "data/game_data.h"

namespace client::data {

// Writes the fourteen data files of `data` into `folder` (a native path), each replaced whole.
// False with the failing file's name in *error when one cannot be written.
bool WriteGameDataFiles(const std::string& folder, const GameData& data, std::string* error);

}  // namespace client::data
