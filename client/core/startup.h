// The client's start, run and stop: one fixed sequence from the process start to the game loop,
// each step announced in the step log, and the teardown on every way out.
#pragma once

#include <string_view>

#include "core/upward_slots.h"

namespace client {

inline constexpr const char* kLostConnectionTitle = "Quorin";
inline constexpr const char* kLostConnectionText = "Connection to the game server has been lost.";

// Runs the whole client with the command line (the launch token). Always returns 0, the client's
// exit status on every path.
int RunClient(std::string_view commandLine);

}  // namespace client
