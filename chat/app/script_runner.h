// Drives a running chat window from a file of commands, one a line, so that headless runs (and
// whoever wants to automate a session) can chat without a keyboard:
//   say TEXT            type TEXT into the message line and send it
//   msg NICK TEXT       open a private chat with NICK and send TEXT from it
//   friend NICK         add NICK to the friends list
//   log on | log off    enable or disable logging
//   ping NICK | whois NICK
//   wait TEXT           wait until a chat-area line contains TEXT
//   waituser NICK       wait until NICK is in the user list
//   waitprivate TEXT    wait until a private chat window holds TEXT
//   waitonline NICK     wait until the friends list shows "Online: NICK"
//   exit                leave as "Exit" does
// A wait that is not met within 30 seconds ends the program with exit code 3.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class MainWindow;

class ScriptRunner : public QObject {
public:
    ScriptRunner(MainWindow* window, const QStringList& commands);

private:
    void Step();
    bool Met(const QString& command, const QString& argument) const;
    MainWindow* window_;
    QStringList commands_;
    int next_ = 0;
    QTimer timer_;
    qint64 waitingSince_ = -1;
};

bool LoadScript(const QString& path, QStringList* commands);
