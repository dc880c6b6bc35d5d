/*
 * Plays a list of script commands against the main window on a 20 ms timer. Each Step runs
 * commands in order until it reaches a wait whose condition Met reports unmet, then returns and
 * tries the same wait on the next tick. waitingSince_ holds when the current wait began, and a
 * wait unmet for 30 seconds ends the program with exit code 3. LoadScript keeps only non-blank
 * lines not starting with '#', and the runner is parented to the window so it goes away with it.
 */
#include "script_runner.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "main_window.h"
#include "private_chat_window.h"

namespace {

constexpr int kStepMilliseconds = 20;
constexpr qint64 kWaitLimitMilliseconds = 30000;
constexpr int kScriptFailedExitCode = 3;

}  // namespace

bool LoadScript(const QString& path, QStringList* commands) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith('#')) commands->append(line);
    }
    return true;
}

ScriptRunner::ScriptRunner(MainWindow* window, const QStringList& commands)
    : QObject(window), window_(window), commands_(commands) {
    connect(&timer_, &QTimer::timeout, this, [this] { Step(); });
    timer_.start(kStepMilliseconds);
}

// Checks one wait condition against the model or the window's lists; a command starting with
// "wait" that is not named here counts as met at once.
bool ScriptRunner::Met(const QString& command, const QString& argument) const {
    const chat::ChatModel& model = window_->Client().Model();
    if (command == "wait") {
        for (const chat::ChatLine& line : model.area.lines) {
            if (QString::fromUtf8(line.text.c_str()).contains(argument)) return true;
        }
        return false;
    }
    if (command == "waituser") return window_->Users().contains(argument);
    // The match is on the whole entry, so "waitonline bob" needs exactly "Online: bob" in the
    // list.
    if (command == "waitonline") return window_->FriendEntries().contains("Online: " + argument);
    if (command == "waitprivate") {
        for (const chat::PrivateChat& chat : model.privateChats) {
            if (chat.inUse && QString::fromUtf8(chat.text.c_str()).contains(argument)) return true;
        }
        return false;
    }
    return true;
}

void ScriptRunner::Step() {
    while (next_ < commands_.size()) {
        const QString line = commands_[next_];
        // Splits at the first space: "msg bob hi there" gives command "msg" and argument "bob hi
        // there", and a line with no space gives an empty argument.
        const QString command = line.section(' ', 0, 0);
        const QString argument = line.section(' ', 1);
        if (command.startsWith("wait")) {
            if (!Met(command, argument)) {
                const qint64 now = QDateTime::currentMSecsSinceEpoch();
                // The first unmet check stamps the start; it goes back to -1 once the wait is met,
                // so each wait gets its own 30 seconds.
                if (waitingSince_ < 0) waitingSince_ = now;
                if (now - waitingSince_ > kWaitLimitMilliseconds) {
                    std::fprintf(stderr, "quorchat script: \"%s\" was not met in time\n", line.toUtf8().constData());
                    timer_.stop();
                    window_->EndProgram(kScriptFailedExitCode);
                }
                // next_ is not advanced, so the same wait is checked again on the next tick.
                return;
            }
            waitingSince_ = -1;
        } else if (command == "say") {
            window_->SendTyped(argument);
        } else if (command == "msg") {
            // The first word is the partner and the rest is the text; the slot is looked up
            // afterwards, and when none is found (-1) nothing is sent.
            const std::string partner = argument.section(' ', 0, 0).toStdString();
            window_->OpenPrivateChat(partner);
            const int slot = chat::FindPrivateChat(window_->Client().Model(), partner);
            if (slot >= 0) window_->Client().SendPrivateMessage(slot, argument.section(' ', 1).toStdString());
            if (slot >= 0 && window_->PrivateWindow(slot) != nullptr) window_->PrivateWindow(slot)->Refresh();
        } else if (command == "friend") {
            window_->AddFriendNamed(argument.toStdString());
        } else if (command == "log") {
            window_->SetLogging(argument == "on");
        } else if (command == "ping") {
            window_->Client().CtcpPing(argument.toStdString());
        } else if (command == "whois") {
            window_->Client().Whois(argument.toStdString());
        } else if (command == "exit") {
            // The timer stops before the close so no further step runs, and next_ is left as it
            // is.
            timer_.stop();
            window_->close();
            return;
        } else {
            // An unknown command is reported and skipped; the script goes on.
            std::fprintf(stderr, "quorchat script: unknown command \"%s\"\n", line.toUtf8().constData());
        }
        ++next_;
    }
    // With every command done the timer stops, and the program keeps running until something else
    // ends it.
    timer_.stop();
}
