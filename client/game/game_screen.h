// The game screen's own windows while the game loop runs: the main panel with the chat page as its
// first page, and the speech bubbles over the world view.
#pragma once

#include "ui/window.h"

namespace game {

// The chat page's picture (its page part starts below the 40 rows of the tab bar).
inline constexpr int32_t kChatPageBank = 0;
inline constexpr int32_t kChatPagePicture = 111;
inline constexpr int32_t kChatPageSourceY = 40;

// Opens them on the desktop (once) and shows the chat that waited; closes them again.
void OpenGameScreen();
void CloseGameScreen();

// Registers the panel's channels and fills its slots.
void InstallPanel();
// Registers the guild, religion and board channels and fills the guild family's slots (InstallPanel
// calls it).
void InstallGuildsAndBoards();

// Registers the chat's channels and colours with the start-up.
void InstallChat();

}  // namespace game
