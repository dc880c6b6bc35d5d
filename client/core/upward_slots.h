// What the layers above the core plug into it. The core runs the start-up and calls up only through
// these slots; each slot stays empty (and its step is skipped or fails as documented) until the layer
// that owns it installs it.
#pragma once

#include <cstdint>

#include "drivers/comm_driver.h"

namespace client {

// The main menu loop's result.
inline constexpr int kMainMenuRunning = 0;
inline constexpr int kMainMenuCancelled = 1;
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

// What other parts of the client plug into the loops. The main menu opens the first login window
// when it starts, and each loop hands the keys that no window took to its own key hook, installed
// only while the loop's keyboard pass runs.
struct LoopHooks {
    void (*openLoginScreens)() = nullptr;
    void (*mainMenuKeyDown)(int32_t scan) = nullptr;
    void (*gameKeyDown)(int32_t scan) = nullptr;
    void (*gameKeyUp)(int32_t scan) = nullptr;
    void (*gameText)(char16_t character) = nullptr;
};
LoopHooks& LoopHookSlots();

// The state of the loops that the layers below the game read: the result the login screens set
// (kMainMenuCancelled, or kMainMenuEnteredGame), and whether the game loop has been set up.
int& MainMenuResult();
bool InGame();
void SetInGame(bool inGame);

// Whether the game window was closed (the player leaving, not a lost connection).
bool GameWindowClosed();

}  // namespace client
