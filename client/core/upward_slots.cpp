/*
 * Holds the file-local state behind these accessors: the menu result, the in-game flag and the
 * loop hooks.
 */
#include "core/upward_slots.h"

#include "core/client_state.h"
#include "platform/window.h"

namespace client {
namespace {

int mainMenuResult = kMainMenuRunning;
bool inGame = false;
LoopHooks loopHooks;

}  // namespace

int& MainMenuResult() { return mainMenuResult; }
LoopHooks& LoopHookSlots() { return loopHooks; }
bool InGame() { return inGame; }
void SetInGame(bool value) { inGame = value; }

// A null handle means no window exists yet, and that is not reported as closed.
bool GameWindowClosed() { return g_client.mainWindow != nullptr && !platform::IsWindow(g_client.mainWindow); }

}  // namespace client
