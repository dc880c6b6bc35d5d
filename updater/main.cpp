// game: brings the installation up to date from the patch server, then starts the game.
#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "patcher_window.h"
#include "platform/dialog.h"
#include "platform/paths.h"
#include "platform/program_info.h"
#include "updater/console_updater.h"
#include "updater/updater_settings.h"

// When this reports true, nothing else runs and the exit status is 0.
int main(int argc, char** argv) {
    if (platform::AnswerHelpOrVersion(argc, argv, {"game", updater::kUsage,
                                                   "Brings the Quorin installation up to date from the patch server, then "
                                                   "starts the game."}))
        return 0;
    // argv[0], the program itself, is left out of what ParseCommandLine sees.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const updater::CommandLine line = updater::ParseCommandLine(arguments);
    if (line.help) {
        std::fputs(updater::kUsage, stdout);
        return updater::kExitCurrent;
    }
    // A wrong command line exits with kExitUsage (2) before any folder is entered or any file is
    // touched.
    if (!line.error.empty()) {
        std::fprintf(stderr, "game: %s\n%s", line.error.c_str(), updater::kUsage);
        return updater::kExitUsage;
    }

    // Every local path of the run is relative to the installation, which is this program's folder
    // unless a folder is named.
    std::error_code error;
    // Only absolute can set error here. The program's own folder is taken as it is.
    std::filesystem::path folder = line.directory.empty() ? std::filesystem::path(platform::ProgramDirectory())
                                                          : std::filesystem::absolute(line.directory, error);
    // Entering the folder makes every relative path of the run resolve inside the installation. A
    // failure of either step ends with kExitUsage.
    if (!error) std::filesystem::current_path(folder, error);
    if (error) {
        std::fprintf(stderr, "game: cannot use %s as the installation: %s\n", folder.string().c_str(),
                     error.message().c_str());
        return updater::kExitUsage;
    }

    updater::PatchSettings settings;
    // lexically_normal removes . and .. steps, and trailing slashes are then trimmed, so
    // /games/quorin/ becomes /games/quorin. A lone / is kept so that the root stays a path.
    settings.installDir = folder.lexically_normal().string();
    while (settings.installDir.size() > 1 && settings.installDir.back() == '/') settings.installDir.pop_back();
    // A server named on the command line wins over quorin.ini. BaseAddress then adds the slash
    // that remote names are appended after.
    settings.baseAddress = updater::BaseAddress(line.patchServer.empty()
                                                    ? updater::ConfiguredPatchServer(settings.installDir)
                                                    : line.patchServer);
    updater::LaunchValues initial;
    initial.website = updater::StoredWebsite();

    // The console run's return value is the exit status, one of ConsoleExit.
    if (line.headless || platform::IsHeadless())
        return updater::RunConsoleUpdater(settings, initial, line.retries, line.play);

    // QApplication is built only on the window path, so a console run never needs a display.
    QApplication application(argc, argv);
    PatcherWindow window(settings, initial);
    window.show();
    window.Start();
    return application.exec();
}
