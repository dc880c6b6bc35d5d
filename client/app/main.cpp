// Quorin_Client: the game client. Everything lives in the client's libraries; this only hands them
// the command line.
#include <string>

#include "core/crash_report.h"
#include "core/key_hooks.h"
#include "core/main_loops.h"
#include "core/startup.h"
#include "data/game_data.h"
#include "interface/interface_setup.h"
#include "interface/status_lines.h"
#include "language_editor/language_editor.h"
#include "login/login_window.h"
#include "protocol/protocol_setup.h"
#include "platform/program_info.h"
#include "world/world_client.h"

int main(int argc, char** argv) {
    if (platform::AnswerHelpOrVersion(argc, argv, {"Quorin_Client", "usage: Quorin_Client LAUNCH-TOKEN\n",
                                                   "The Quorin game client. The updater (game) starts it with the launch "
                                                   "token that names the game server; started alone it refuses to run."}))
        return 0;
    // Installed here rather than earlier, so it stands above the handlers of any sanitizer runtime.
    client::InstallClientCrashGuard();
    client::data::RegisterDataFileLoaders();
    // The game connection plugs its receive callbacks and the connect step into the start.
    protocol::InstallProtocol();
    // The window system plugs in the root window, which takes over the notices and status lines.
    ui::InstallInterface();
    // The main menu and game loops, and the stop request that lets a signalled client leave cleanly.
    client::InstallLoops();
    // The world's channels, its lines in the status lines, and its steps in the game loop.
    world::InstallWorld([](const std::string& text) { ui::ShowStatusLine(text); });
    client::LoopHookSlots().enterFirstMap = world::EnterLoginMap;
    client::LoopHookSlots().worldPump = world::RunTransferPump;
    client::LoopHookSlots().groundReport = world::SendGroundReport;
    // The login and character screens the main menu opens and the server's character list brings back.
    login::InstallLoginScreens();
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
