// The texts built from numbers the server sends: a figure's title from its karma, level and
// profession, and its alignment text from the alignment byte.
#pragma once

#include <cstdint>
#include <string>

namespace world {

// "" for karma -10..10, else the karma word.
const char* KarmaWord(int karma);
// "" for levels up to 4, else the level word.
const char* LevelWord(int level);
// "" for 0 or less; "Person" past the skill table; otherwise the skill's profession name.
std::string ProfessionName(int profession);
// "the" and the non-empty words, one space apart; "" when all three are empty.
std::string BuildTitle(int karma, int level, int profession);
// Standing, relation and faith words joined by ", "; "" for 0.
std::string BuildAlignmentText(uint8_t alignment);

}  // namespace world
