// Every part of the client plugged into the start-up, in the order they build on each other: the
// game connection, the window system, each window family with its channels, the loops, the world,
// the login screens, the server's windows and the key hooks. The program calls it once before it
// runs; a test calls it to see the client as the program has it (for instance which channels it
// handles).
#pragma once

namespace game {

void InstallClientParts();

}  // namespace game
