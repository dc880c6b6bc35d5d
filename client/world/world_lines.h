// Where the world's messages to the player go ("Patching map sector...", refusals). The client
// points this at its message lines; until then (and in tools) they go to stderr.
#pragma once

#include <string>

namespace world {

using LineSink = void (*)(const std::string& text);
void SetLineSink(LineSink sink);
void WorldLine(const std::string& text);

}  // namespace world
