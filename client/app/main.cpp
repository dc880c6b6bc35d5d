// Quorin_Client: the game client. Everything lives in the client's libraries; this only hands them
// the command line.
#include <string>

#include "core/crash_report.h"
#include "core/startup.h"
#include "game/client_parts.h"
#include "platform/program_info.h"

int main(int argc, char** argv) {
    if (platform::AnswerHelpOrVersion(argc, argv, {"Quorin_Client", "usage: Quorin_Client LAUNCH-TOKEN\n",
                                                   "The Quorin game client. The updater (game) starts it with the launch "
                                                   "token that names the game server; started alone it refuses to run."}))
        return 0;
    // Installed here rather than earlier, so it stands above the handlers of any sanitizer runtime.
    client::InstallClientCrashGuard();
    game::InstallClientParts();
    // The launch token is the whole command line; a shell may have split it into arguments.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return client::RunClient(commandLine);
}
