// A private conversation with one partner: the conversation, a line to type, "Send" and "Close"
// (which only hides the window, so its slot can be reclaimed later).
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "chat/chat_client.h"

class PrivateChatWindow : public QWidget {
public:
    PrivateChatWindow(chat::ChatClient* client, int slot);
    // Shows the slot's partner, notice and text.
    void Refresh();

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Send();
    chat::ChatClient* client_;
    int slot_;
    QLabel* notice_;
    QPlainTextEdit* conversation_;
    QLineEdit* message_;
};
