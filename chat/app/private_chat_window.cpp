/*
 * Shows one private-chat slot of the client's model in a window. Refresh copies the slot's
 * partner, a notice picked by that partner and the conversation text into the widgets, while Send
 * hands the typed line to the client for this slot and then refreshes. The window keeps only the
 * client pointer and slot index, so the model stays the single copy of the text. Closing only
 * hides the window, and hiding marks the slot not visible so a later opening can reuse it.
 */
#include "private_chat_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "chat/chat_text.h"

namespace {

constexpr char kNickServNotice[] =
    "This is the Nick Name Server. You may send IRC pass word information to this server. Do NOT in any "
    "circumstance type in your Quorin pass word.";
constexpr char kChanServNotice[] =
    "This is the Channel Server. If you own a channel, this is to whom you should send verification information.";
constexpr char kStaffNotice[] =
    "Quorin staff will NEVER ask you for your pass word. At no time under any circumstances will we ask you for "
    "your pass word. DO NOT GIVE YOUR PASS WORD OUT.";

}  // namespace

PrivateChatWindow::PrivateChatWindow(chat::ChatClient* client, int slot) : client_(client), slot_(slot) {
    notice_ = new QLabel(this);
    notice_->setWordWrap(true);
    conversation_ = new QPlainTextEdit(this);
    conversation_->setReadOnly(true);
    message_ = new QLineEdit(this);
    auto* send = new QPushButton("Send", this);
    auto* close = new QPushButton("Close", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(message_, 1);
    buttons->addWidget(send);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice_);
    layout->addWidget(conversation_, 1);
    layout->addLayout(buttons);
    connect(send, &QPushButton::clicked, this, [this] { Send(); });
    connect(message_, &QLineEdit::returnPressed, this, [this] { Send(); });
    connect(close, &QPushButton::clicked, this, [this] { hide(); });
    resize(420, 300);
}

void PrivateChatWindow::Refresh() {
    // The slot index is used as given, so it must lie in 0 to kPrivateChatSlots - 1.
    const chat::PrivateChat& chat = client_->Model().privateChats[static_cast<size_t>(slot_)];
    setWindowTitle(QString::fromUtf8(chat.partner.c_str()));
    const bool nickServ = chat::SameName(chat.partner, "NickServ");
    const bool chanServ = chat::SameName(chat.partner, "ChanServ");
    // A partner named NickServ or ChanServ gets its own notice in red; any other partner gets the
    // staff notice in black.
    notice_->setText(nickServ ? kNickServNotice : chanServ ? kChanServNotice : kStaffNotice);
    notice_->setStyleSheet(nickServ || chanServ ? "color: rgb(255,0,0);" : "color: rgb(0,0,0);");
    const QString text = QString::fromUtf8(chat.text.data(), static_cast<qsizetype>(chat.text.size()));
    // Replacing the text only when it differs keeps a refresh with nothing new from resetting the
    // view; after a change the cursor moves to the end so the newest line shows.
    if (conversation_->toPlainText() != text) {
        conversation_->setPlainText(text);
        conversation_->moveCursor(QTextCursor::End);
    }
}

void PrivateChatWindow::Send() {
    // The line is cleared only when the client accepts it, so a rejected blank message leaves the
    // field as it was.
    if (client_->SendPrivateMessage(slot_, message_->text().toStdString())) message_->clear();
    Refresh();
}

void PrivateChatWindow::closeEvent(QCloseEvent* event) {
    // The close is refused and turned into a hide, so the window object survives for its owner and
    // hideEvent still frees the slot.
    event->ignore();
    hide();
}

void PrivateChatWindow::hideEvent(QHideEvent* event) {
    // A hidden window's slot is free for the next conversation the user or a partner opens.
    client_->Model().privateChats[static_cast<size_t>(slot_)].visible = false;
    QWidget::hideEvent(event);
}
