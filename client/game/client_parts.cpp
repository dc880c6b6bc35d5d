#include "game/client_parts.h"

#include "data/game_data.h"
#include "game/editor_steps.h"
#include "game/game_screen.h"
#include "game/interface_setup.h"
#include "game/item_steps.h"
#include "game/key_hooks.h"
#include "game/magic_steps.h"
#include "game/main_loops.h"
#include "game/market_steps.h"
#include "game/party_steps.h"
#include "game/server_reach.h"
#include "game/walking_steps.h"
#include "game/world_steps.h"
#include "protocol/protocol_setup.h"
#include "windows/dialogs/server_windows.h"
#include "windows/language_editor/language_editor.h"
#include "windows/login/login_window.h"

namespace game {

void InstallClientParts() {
    client::data::RegisterDataFileLoaders();
    // The game connection plugs its receive callbacks into the start; the game reaches the server
    // through it and shows the player what went wrong when that fails.
    protocol::InstallProtocol();
    InstallServerReach();
    // The window system plugs in the root window, which takes over the notices and status lines.
    ui::InstallInterface();
    // The chat: its channels, and its colours read with the data files.
    InstallChat();
    // The main panel: its channels, and what it reads of the game.
    InstallPanel();
    // The inventory, equipment and the keepers of goods: their channels and the hooks that wait on them.
    InstallItems();
    // The map, spawn and script editors of builders: their keys and channels.
    InstallEditor();
    // The market and the post: their answers on channel 100 and what they read of the inventory.
    InstallMarket();
    // The party: its channels, and the options page's join and leave.
    InstallParty();
    // Skills and magic: the levels, words and prompt, casting and skill use by right click. After the
    // items: the quick bar's look-up it installs takes the spells and skills and hands the rest on.
    InstallMagic();
    // Walking, attacking and talking: the movement control's reads of the keys and the own character.
    InstallWalking();
    // The main menu and game loops, and the stop request that lets a signalled client leave cleanly.
    client::InstallLoops();
    // The world's channels, with its lines in the status lines.
    InstallWorld();
    // The login and character screens the main menu opens and the server's character list brings back.
    login::InstallLoginScreens();
    // The windows the server describes and its notices.
    dialogs::InstallServerWindows();
    // The screenshot key in both loops, and the hidden language-file editor the main menu opens.
    client::InstallKeyHooks(language_editor::RunLanguageEditor);
}

}  // namespace game
