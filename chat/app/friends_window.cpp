/*
 * Shows the chat model's friend entries in a list and edits the model through the chat friend
 * functions. After each add or delete, Refresh reads the entries back from the model. Add checks
 * for a free slot before asking for a name. A double click hands the name from the clicked entry
 * to the openChat callback.
 */
#include "friends_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "chat/chat_text.h"
#include "prompts.h"

namespace {

constexpr char kFullListMessage[] = "You cannot have a friends list larger than 7 people!";

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The name in an entry "Online: name".
std::string FriendNameOf(const QString& entry) { return entry.mid(entry.indexOf(':') + 1).trimmed().toStdString(); }

}  // namespace

FriendsWindow::FriendsWindow(chat::ChatClient* client, OpenChat openChat, QWidget* parent)
    : QWidget(parent, Qt::Window), client_(client), openChat_(std::move(openChat)) {
    setWindowTitle("Friends");
    list_ = new QListWidget(this);
    auto* add = new QPushButton("Add", this);
    auto* remove = new QPushButton("Delete", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(220, 260);
    connect(add, &QPushButton::clicked, this, [this] { AskAndAdd(); });
    connect(remove, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { openChat_(FriendNameOf(item->text())); });
}

void FriendsWindow::AskAndAdd() {
    const auto& friends = client_->Model().friends;
    // The list is full when no slot has an empty name; this is checked before asking, so the user
    // is never asked for a name that cannot be stored.
    if (std::none_of(friends.begin(), friends.end(), [](const chat::Friend& f) { return f.name.empty(); })) {
        Tell("Oops", kFullListMessage);
        return;
    }
    const auto name = AskText("Add Friend", "What is the name of the friend you would like to add?");
    // A cancelled prompt or an answer of only spaces adds nothing.
    if (name && !chat::Trimmed(*name).empty()) AddFriendNamed(*name);
}

void FriendsWindow::DeleteSelected() {
    const QListWidgetItem* item = list_->currentItem();
    if (item == nullptr) return;
    chat::DeleteFriend(&client_->Model(), FriendNameOf(item->text()));
    Refresh();
}

void FriendsWindow::AddFriendNamed(const std::string& name) {
    if (!chat::AddFriend(&client_->Model(), name)) Tell("Oops", kFullListMessage);
    Refresh();
}

void FriendsWindow::Refresh() {
    const std::vector<std::string> entries = chat::FriendListEntries(client_->Model());
    // Rebuilt when the number of entries changes; otherwise each entry is rewritten in place.
    if (list_->count() != static_cast<int>(entries.size())) {
        list_->clear();
        for (const std::string& entry : entries) list_->addItem(FromUtf8(entry));
        return;
    }
    // Rewriting texts in place keeps the existing items, so a presence change does not drop the
    // user's current selection.
    for (size_t i = 0; i < entries.size(); ++i) list_->item(static_cast<int>(i))->setText(FromUtf8(entries[i]));
}

QStringList FriendsWindow::Entries() const {
    QStringList entries;
    for (int i = 0; i < list_->count(); ++i) entries << list_->item(i)->text();
    return entries;
}
