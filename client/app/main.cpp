// Quorin_Client: the game client. Everything lives in the client's libraries; this only hands them
// the command line.
#include <string>

#include "core/crash_report.h"
#include "game/key_hooks.h"
#include "game/main_loops.h"
#include "game/server_reach.h"
#include "core/startup.h"
#include "data/game_data.h"
#include "game/game_screen.h"
#include "game/magic_steps.h"
#include "game/editor_steps.h"
#include "game/item_steps.h"
#include "game/market_steps.h"
#include "game/party_steps.h"
#include "game/walking_steps.h"
#include "game/interface_setup.h"
#include "windows/dialogs/server_windows.h"
#include "windows/language_editor/language_editor.h"
#include "windows/login/login_window.h"
#include "protocol/protocol_setup.h"
#include "platform/program_info.h"
#include "game/world_steps.h"

int main(int argc, char** argv) {
    if (platform::AnswerHelpOrVersion(argc, argv, {"Quorin_Client", "usage: Quorin_Client LAUNCH-TOKEN\n",
                                                   "The Quorin game client. The updater (game) starts it with the launch "
                                                   "token that names the game server; started alone it refuses to run."}))
        return 0;
    // Installed here rather than earlier, so it stands above the handlers of any sanitizer runtime.
    client::InstallClientCrashGuard();
    client::data::RegisterDataFileLoaders();
    // The game connection plugs its receive callbacks into the start; the game reaches the server
    // through it and shows the player what went wrong when that fails.
    protocol::InstallProtocol();
    game::InstallServerReach();
    // The window system plugs in the root window, which takes over the notices and status lines.
    ui::InstallInterface();
    // The chat: its channels, and its colours read with the data files.
    game::InstallChat();
    // The main panel: its channels, and what it reads of the game.
    game::InstallPanel();
    // The inventory, equipment and the keepers of goods: their channels and the hooks that wait on them.
    game::InstallItems();
    game::InstallEditor();
    // The market and the post: their answers on channel 100 and what they read of the inventory.
    game::InstallMarket();
    // The party: its channels, and the options page's join and leave.
    game::InstallParty();
    // Skills and magic: the levels, words and prompt, casting and skill use by right click. After the
    // items: the quick bar's look-up it installs takes the spells and skills and hands the rest on.
    game::InstallMagic();
    // Walking, attacking and talking: the movement control's reads of the keys and the own character.
    game::InstallWalking();
    // The main menu and game loops, and the stop request that lets a signalled client leave cleanly.
    client::InstallLoops();
    // The world's channels, with its lines in the status lines.
    game::InstallWorld();
    // The login and character screens the main menu opens and the server's character list brings back.
    login::InstallLoginScreens();
    // The windows the server describes and its notices.
    dialogs::InstallServerWindows();
    // The screenshot key in both loops, and the hidden language-file editor the main menu opens.
    client::InstallKeyHooks(language_editor::RunLanguageEditor);
    // The launch token is the whole command line; a shell may have split it into arguments.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return client::RunClient(commandLine);
}
