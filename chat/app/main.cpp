// quorchat: log in, then chat until the main window closes.
//   quorchat [--server HOST] [--port N] [--channel NAME] [--script FILE]
// The options fill the login dialog's fields; a script drives the session (script_runner.h).
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <random>

#include "chat/chat_settings.h"
#include "login_dialog.h"
#include "main_window.h"
#include "platform/clock.h"
#include "platform/program_info.h"
#include "script_runner.h"

// When the help or version request has been answered, the program returns 0 before any Qt object
// exists.
int main(int argc, char** argv) {
    if (platform::AnswerHelpOrVersion(
            argc, argv,
            {"quorchat", "usage: quorchat [--server HOST] [--port N] [--channel NAME] [--script FILE]\n",
             "The Quorin chat program: logs in to the game's chat server and chats until its window closes."}))
        return 0;
    QApplication application(argc, argv);
    // Closing or hiding windows never ends the program; it ends through QApplication::exit in
    // MainWindow::Unload, which passes the window's exit code.
    application.setQuitOnLastWindowClosed(false);

    chat::ConnectionSettings initial;
    initial.serverHost = kDefaultServerHost;
    initial.channel = kDefaultChannel;
    QString scriptPath;
    const QStringList arguments = QApplication::arguments();
    // Options are read in pairs; "--server h --port 7000" visits i = 1 and then i = 3, and any
    // other option name exits with code 2.
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        const QString& option = arguments[i];
        const QString& value = arguments[i + 1];
        if (option == "--server") {
            initial.serverHost = value.toStdString();
        } else if (option == "--port") {
            // toUInt gives 0 for text that is not a number; the login dialog then replaces port 0
            // with the default unless the user edits the field.
            initial.serverPort = static_cast<uint16_t>(value.toUInt());
        } else if (option == "--channel") {
            initial.channel = value.toStdString();
        } else if (option == "--script") {
            scriptPath = value;
        } else {
            std::fprintf(stderr, "quorchat: unknown option %s\n", option.toUtf8().constData());
            return 2;
        }
    }
    QStringList script;
    // The script is read before login, so a bad path exits with code 2 before any dialog appears.
    if (!scriptPath.isEmpty() && !LoadScript(scriptPath, &script)) {
        std::fprintf(stderr, "quorchat: cannot read the script %s\n", scriptPath.toUtf8().constData());
        return 2;
    }

    std::mt19937 random(static_cast<std::mt19937::result_type>(platform::CounterNow()));
    const std::string settingsPath = chat::SettingsPath();
    chat::ChatSettings settings = chat::LoadChatSettings(settingsPath, random);
    initial.nickname = settings.defaultName;

    const auto connection = RunLoginDialog(initial);
    if (!connection) return 0;
    // The name is saved only after login is accepted, so cancelling keeps the stored name.
    chat::SaveDefaultName(settingsPath, connection->nickname);

    MainWindow window(*connection, settings);
    if (!script.isEmpty()) new ScriptRunner(&window, script);
    window.Begin();
    // If Begin already ended the session, Unload's exit call ran with no event loop to stop, so
    // exec would never return; the code is returned directly instead.
    if (window.Client().CurrentPhase() == chat::Phase::kEnded) return window.ExitCode();
    const int code = QApplication::exec();
    // A nonzero code from the event loop wins over the window's own exit code.
    return code != 0 ? code : window.ExitCode();
}
