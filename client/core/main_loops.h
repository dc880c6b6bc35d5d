// The main menu loop and the game loop: the frames of the client, each step in a fixed order, with
// the periodic packets that keep the connection alive. The start-up runs the main menu once and,
// when a character entered the game, the game loop once.
#pragma once

#include <cstdint>

namespace client {

// The main menu's result.
inline constexpr int kMainMenuRunning = 0;
inline constexpr int kMainMenuCancelled = 1;
// kMainMenuEnteredGame (2) is in startup.h.

// The background and title pictures of the main menu (group 0).
inline constexpr int32_t kMenuPictureGroup = 0;
inline constexpr int32_t kMenuBackgroundPicture = 86;
inline constexpr int32_t kMenuTitlePicture = 87;
inline constexpr int32_t kMenuTitleX = 183;
inline constexpr int32_t kMenuTitleY = 10;
inline constexpr int32_t kMenuTitleWidth = 274;
inline constexpr int32_t kMenuTitleHeight = 134;
inline constexpr int32_t kScreenWidth = 640;
inline constexpr int32_t kScreenHeight = 480;
// The light grid covers the game view above the main panel.
inline constexpr int32_t kLightWidth = 640;
inline constexpr int32_t kLightHeight = 352;

inline constexpr int32_t kMainMenuMusic = 7;
inline constexpr int32_t kGameStartSound = 20;

inline constexpr uint32_t kMenuStartPauseMs = 10;
inline constexpr uint32_t kMenuFramePauseMs = 5;
inline constexpr uint32_t kDatagramAnnounceMs = 1000;
inline constexpr uint32_t kKeepAliveMs = 4000;

inline constexpr const char* kScreenshotRecorded = "Screenshot recorded into \\sshots\\ directory";

// What other parts of the client plug into the loops. The main menu opens the first login window
// when it starts, and each loop hands the keys that no window took to its own key hook, installed
// only while the loop's keyboard pass runs.
struct LoopHooks {
    void (*openLoginScreens)() = nullptr;
    void (*mainMenuKeyDown)(int32_t scan) = nullptr;
    void (*gameKeyDown)(int32_t scan) = nullptr;
    void (*gameKeyUp)(int32_t scan) = nullptr;
    void (*gameText)(char16_t character) = nullptr;
    // The world: the login's map entered on the first game frame, the sector transfer once a frame
    // (section 6) and the ground report beside the periodic position report.
    void (*enterFirstMap)() = nullptr;
    void (*worldPump)() = nullptr;
    void (*groundReport)() = nullptr;
};
LoopHooks& LoopHookSlots();

// The result the login screens set: kMainMenuCancelled, or kMainMenuEnteredGame.
int& MainMenuResult();
// True from the game loop's set-up on.
bool InGame();

// Whether the player can no longer be in the main menu or the game: the connection is gone, the
// game window was closed, or the process was asked to stop.
bool ConnectionLost();
bool GameWindowClosed();

int MainMenuLoop();
void GameLoop();

// Puts both loops into the start-up's slots and installs the stop-request handlers.
void InstallLoops();

}  // namespace client
