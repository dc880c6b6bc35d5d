// The main menu loop and the game loop: the frames of the client, each step in a fixed order, with
// the periodic packets that keep the connection alive. The start-up runs the main menu once and,
// when a character entered the game, the game loop once. The loop state the layers below read (the
// menu's result, the in-game flag, the loops' hooks) lives in core/upward_slots.h.
#pragma once

#include <cstdint>

#include "core/upward_slots.h"

namespace client {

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

int MainMenuLoop();
void GameLoop();

// Puts both loops into the start-up's slots and installs the stop-request handlers.
void InstallLoops();
// What runs while a box or dialog waits (installed by InstallLoops): messages, comm, keep-alives.
void PumpWhileModal();

}  // namespace client
