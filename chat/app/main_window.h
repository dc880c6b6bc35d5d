// The main chat window: chat area, user list, message line, menus and tray icon; it owns the friends
// window and the private chat windows, and the timers that drive the connection, the friends'
// presence and the game-server watch.
#pragma once

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QSystemTrayIcon>
#include <QTimer>
#include <array>
#include <memory>
#include <random>

#include "chat/chat_client.h"
#include "chat/chat_settings.h"

class ChatAreaWidget;
class FriendsWindow;
class PrivateChatWindow;

class MainWindow : public QMainWindow, public chat::ChatHost {
public:
    MainWindow(const chat::ConnectionSettings& connection, chat::ChatSettings settings);
    ~MainWindow() override;

    // Connects and registers; progress shows in the chat area.
    void Begin();

    chat::ChatClient& Client() { return client_; }
    // The user's actions, also used by the headless script.
    void SendTyped(const QString& text);
    void OpenPrivateChat(const std::string& partner);
    PrivateChatWindow* PrivateWindow(int slot) { return privateWindows_[static_cast<size_t>(slot)].get(); }
    void AddFriendNamed(const std::string& name);
    void SetLogging(bool on);
    QStringList FriendEntries() const;
    QStringList Users() const;
    int ExitCode() const { return exitCode_; }

    // chat::ChatHost
    void ShowMessage(const std::string& title, const std::string& text) override;
    void EndProgram(int exitCode) override;
    void Beep() override;
    void Changed() override;
    void PrivateChatChanged(int slot) override;
    void ServerWatchChanged() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildMenus();
    void RefreshUsers();
    void FriendsTick();
    void WatchServer();
    void Launch(const char* program, const char* failure, bool endAfter);
    void ChangeFont();
    void ChangeNickname();
    void PrivateRoom();
    void UserMenu(const QPoint& where);
    QString SelectedUser() const;
    void Unload();

    chat::ChatClient client_{this};
    chat::ConnectionSettings connection_;
    chat::ChatSettings settings_;
    std::string settingsPath_;
    ChatAreaWidget* area_ = nullptr;
    QListWidget* users_ = nullptr;
    QLineEdit* message_ = nullptr;
    QAction* loggingAction_ = nullptr;
    QAction* ignorePrivateAction_ = nullptr;
    QAction* friendsAction_ = nullptr;
    FriendsWindow* friendsWindow_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QTimer pumpTimer_;
    QTimer friendsTimer_;
    QTimer watchTimer_;
    std::array<std::unique_ptr<PrivateChatWindow>, chat::kPrivateChatSlots> privateWindows_;
    bool unloaded_ = false;
    int exitCode_ = 0;
};
