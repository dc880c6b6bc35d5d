// The friends window: each friend as "Online: name" or "Offline: name", "Add" and "Delete", and a
// double click that opens a private chat with the friend. The friends themselves live in the chat
// model; this window only shows and edits them.
#pragma once

#include <QListWidget>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>

#include "chat/chat_client.h"

class FriendsWindow : public QWidget {
public:
    using OpenChat = std::function<void(const std::string& partner)>;
    // A top-level window owned by `parent`; `openChat` opens or brings up a private chat.
    FriendsWindow(chat::ChatClient* client, OpenChat openChat, QWidget* parent);

    // Adds the friend (telling the user when all slots are taken) and shows the list again.
    void AddFriendNamed(const std::string& name);
    // Shows the model's friends and their presence.
    void Refresh();
    QStringList Entries() const;

private:
    void AskAndAdd();
    void DeleteSelected();

    chat::ChatClient* client_;
    OpenChat openChat_;
    QListWidget* list_ = nullptr;
};
