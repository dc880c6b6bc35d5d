// The client's start, run and stop: one fixed sequence from the process start to the game loop,
// each step announced in the step log, and the teardown on every way out.
#pragma once

#include <string_view>

#include "drivers/comm_driver.h"

namespace client {

inline constexpr const char* kLostConnectionTitle = "Quorin";
inline constexpr const char* kLostConnectionText = "Connection to the game server has been lost.";

// The main menu loop's result when a character entered the game.
inline constexpr int kMainMenuEnteredGame = 2;

// The steps after the drivers are set up belong to the connection, the window system and the
// loops. Each subsystem sets its slot; until it does, the start ends at that step as that step's
// failure would end it.
struct SessionSteps {
    bool (*connectAndSynchronize)() = nullptr;  // shows its own message on failure
    void (*createRootWindow)() = nullptr;       // the desktop over (0, 0) - (640, 480)
    int (*mainMenuLoop)() = nullptr;            // kMainMenuEnteredGame when the game begins
    void (*gameLoop)() = nullptr;
    void (*destroyRootWindow)() = nullptr;      // with everything still attached to it
    // The packet framing's receive callbacks, handed to the comm driver with connect and close.
    drivers::StreamReceiveCallback streamReceive = nullptr;
    drivers::DatagramReceiveCallback datagramReceive = nullptr;
};
SessionSteps& SessionStepSlots();

// Runs the whole client with the command line (the launch token). Always returns 0, the client's
// exit status on every path.
int RunClient(std::string_view commandLine);

}  // namespace client
