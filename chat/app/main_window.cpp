/*
 * Hosts the chat area, the user list and the message line, and shows the state of the ChatClient
 * member client_. Three timers drive the client: one pumps it every 10 ms, one ticks friends and
 * ident every second, and one checks the server every 45 s. Changed, PrivateChatChanged and
 * ServerWatchChanged push model state into the widgets and tray icon. The required order is
 * construction, then Begin to show the window, start the timers and start the client. Unload runs
 * once: it stops the timers, saves friends, quits and exits the application.
 */
#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

#include "chat/chat_text.h"
#include "chat_area_widget.h"
#include "friends_window.h"
#include "ident/owi_identd.h"
#include "platform/dialog.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/user_store.h"
#include "private_chat_window.h"
#include "prompts.h"

namespace {

constexpr char kCaption[] = "Oddwick Studios IRC Client";
constexpr int kPumpMilliseconds = 10;
constexpr int kFriendsTickMilliseconds = 1000;
constexpr int kServerWatchMilliseconds = 45000;
constexpr char kWebsite[] = "https://www.quorin.example/";
const std::vector<std::string> kFontFaces = {"Comic Sans MS", "Arial", "System", "Times New Roman", "Terminal", "MS Mincho"};

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Builds the tray icon: grey until the first watch result, green when the server is up, red
// otherwise.
QIcon StatusIcon(const QColor& colour) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setBrush(colour);
    painter.setPen(Qt::black);
    painter.drawEllipse(1, 1, 14, 14);
    return QIcon(picture);
}

}  // namespace

MainWindow::MainWindow(const chat::ConnectionSettings& connection, chat::ChatSettings settings)
    : connection_(connection), settings_(std::move(settings)), settingsPath_(chat::SettingsPath()) {
    setWindowTitle(kCaption);
    // The chat area and the friends window hold client_ and its model by pointer, and both are Qt
    // children of this window.
    area_ = new ChatAreaWidget(&client_.Model(), this);
    users_ = new QListWidget(this);
    users_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(users_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& p) { UserMenu(p); });
    message_ = new QLineEdit(this);
    auto* send = new QPushButton("Send", this);
    connect(send, &QPushButton::clicked, this, [this] { SendTyped(message_->text()); });
    connect(message_, &QLineEdit::returnPressed, this, [this] { SendTyped(message_->text()); });

    auto* splitter = new QSplitter(this);
    splitter->addWidget(area_);
    splitter->addWidget(users_);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(message_, 1);
    bottom->addWidget(send);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
    setCentralWidget(central);
    resize(640, 420);

    // The font is applied only here, which is why ChangeFont asks for a restart.
    if (!settings_.defaultFont.empty()) {
        const QFont chosen(FromUtf8(settings_.defaultFont));
        for (QWidget* widget : {static_cast<QWidget*>(area_), static_cast<QWidget*>(users_),
                                static_cast<QWidget*>(message_), static_cast<QWidget*>(send)}) {
            widget->setFont(chosen);
        }
    }
    BuildMenus();
    friendsWindow_ = new FriendsWindow(
        &client_, [this](const std::string& partner) { OpenPrivateChat(partner); }, this);

    tray_ = new QSystemTrayIcon(StatusIcon(Qt::gray), this);
    tray_->setToolTip(kCaption);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) showNormal();
    });
    tray_->show();

    // Every friend slot is seeded from the saved settings with unseen presence before the first
    // FriendsTick reads them.
    for (size_t slot = 0; slot < chat::kFriendSlots; ++slot) {
        client_.Model().friends[slot] = chat::Friend{settings_.friends[slot], chat::kPresenceUnseen};
    }
    owiIdentify(connection_.nickname.c_str(), settings_.computerName.c_str());
    int32_t identError = 0;
    // A result of 0 means the ident responder did not start; identError then carries the socket
    // error, and the failure is only reported in the chat.
    if (owiListeningPort(&identError) == 0) {
        client_.AddLine("The ident responder could not start (" + chat::SocketErrorText(identError) +
                            "); chatting goes on without it.",
                        chat::colours::kStatus);
    }
    // Running the tick once now fills the friends window before the first one-second timer fires.
    FriendsTick();
    // The proxy is copied into connection_, which Begin later passes to client_.Start.
    connection_.proxy = settings_.proxy;

    // The timers are connected here but not started until Begin.
    connect(&pumpTimer_, &QTimer::timeout, this, [this] { client_.Pump(); });
    connect(&friendsTimer_, &QTimer::timeout, this, [this] { FriendsTick(); });
    connect(&watchTimer_, &QTimer::timeout, this, [this] { WatchServer(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::Begin() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centres the window on the primary screen's free area; with no screen the position is
        // left as it is.
        move(screen->availableGeometry().center() - rect().center());
    }
    show();
    pumpTimer_.start(kPumpMilliseconds);
    friendsTimer_.start(kFriendsTickMilliseconds);
    watchTimer_.start(kServerWatchMilliseconds);
    client_.Start(connection_);
    // The first check runs now rather than 45 seconds in, so the caption is never stale at start.
    if (client_.CurrentPhase() != chat::Phase::kEnded) WatchServer();
}

void MainWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Change Font...", this, [this] { ChangeFont(); });
    file->addAction("&Change Nickname...", this, [this] { ChangeNickname(); });
    loggingAction_ = file->addAction("Enable Logging");
    loggingAction_->setCheckable(true);
    // triggered passes the new check state, and SetLogging may set it back to unchecked when the
    // log cannot be opened.
    connect(loggingAction_, &QAction::triggered, this, [this](bool on) { SetLogging(on); });
    ignorePrivateAction_ = file->addAction("Ignore Private Msgs");
    ignorePrivateAction_->setCheckable(true);
    connect(ignorePrivateAction_, &QAction::triggered, this,
            [this](bool on) { client_.Model().ignorePrivateMessages = on; });
    file->addSeparator();
    file->addAction("E&xit", this, [this] { close(); });

    QMenu* game = menuBar()->addMenu("&Game");
    // The two entries that start game.exe close this window after a successful start; the others
    // leave it open.
    game->addAction("Play the Game!", this, [this] { Launch("game.exe", "Couldn't launch application.", true); });
    game->addAction("Game Options", this, [this] { Launch("setup.exe", "Couldn't launch application.", false); });
    game->addAction("Picture Book", this, [this] { Launch("PICBOOK.EXE", "Couldn't launch application.", false); });
    game->addAction("Play Quorin Now", this, [this] { Launch("game.exe", "Could not launch game.exe", true); });

    QMenu* rooms = menuBar()->addMenu("&Rooms");
    rooms->addAction("#&oddwick", this, [this] { client_.JoinRoom("#oddwick"); });
    rooms->addAction("Private Room...", this, [this] { PrivateRoom(); });

    QMenu* services = menuBar()->addMenu("&Services");
    services->addAction("&Nicknames", this, [this] { OpenPrivateChat("NickServ"); });
    services->addAction("&Channels", this, [this] { OpenPrivateChat("ChanServ"); });
    friendsAction_ = services->addAction("&Friends");
    friendsAction_->setCheckable(true);
    // FriendsTick re-syncs this checkmark with the window's visibility every second, so closing
    // the friends window by its title bar unchecks it.
    connect(friendsAction_, &QAction::triggered, this, [this](bool on) { friendsWindow_->setVisible(on); });

    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction("Website", this, [] { platform::OpenAddress(kWebsite); });
    help->addAction("About", this, [] { Tell("About", "Oddwick Studios IRC Client, the chat program of Quorin."); });
}

void MainWindow::SendTyped(const QString& text) {
    // The field is cleared only when the client accepts the text, so rejected text stays for
    // editing.
    if (client_.SendChannelMessage(text.toStdString())) message_->clear();
}

void MainWindow::OpenPrivateChat(const std::string& partner) {
    const int slot = chat::OpenPrivateChat(&client_.Model(), partner);
    // A negative slot means no private chat slot is free.
    if (slot < 0) {
        Tell("Error", "Too many private chats open.");
        return;
    }
    PrivateChatChanged(slot);
    // PrivateChatChanged has already created or shown the window; activateWindow brings it to the
    // front.
    privateWindows_[static_cast<size_t>(slot)]->activateWindow();
}

void MainWindow::AddFriendNamed(const std::string& name) { friendsWindow_->AddFriendNamed(name); }

void MainWindow::SetLogging(bool on) {
    // Turning logging on while the log is already open only keeps the checkmark; a failed start
    // resets on to false, so the menu shows logging off.
    if (on && !client_.Model().log.IsOpen()) {
        if (!chat::StartLog(&client_.Model(), chat::LogPath())) {
            Tell("Error", "The log file " + chat::LogPath() + " cannot be written.");
            on = false;
        }
    } else if (!on) {
        chat::StopLog(&client_.Model());
    }
    loggingAction_->setChecked(on);
}

QStringList MainWindow::FriendEntries() const { return friendsWindow_->Entries(); }

QStringList MainWindow::Users() const {
    QStringList names;
    for (int i = 0; i < users_->count(); ++i) names << users_->item(i)->text();
    return names;
}

void MainWindow::ShowMessage(const std::string& title, const std::string& text) { platform::ShowMessageBox(title, text); }

void MainWindow::EndProgram(int exitCode) {
    exitCode_ = exitCode;
    // The code is stored first because Unload hands it to QApplication::exit.
    Unload();
}

void MainWindow::Beep() { QApplication::beep(); }

void MainWindow::Changed() {
    area_->LinesChanged();
    RefreshUsers();
    friendsWindow_->Refresh();
    // The chat area repaints only if it is following the newest line; the user list rebuilds only
    // on a difference; the ignore checkmark follows the model flag.
    ignorePrivateAction_->setChecked(client_.Model().ignorePrivateMessages);
}

void MainWindow::PrivateChatChanged(int slot) {
    auto& window = privateWindows_[static_cast<size_t>(slot)];
    // Windows are created lazily, one per slot, and kept after hiding, so reopening a slot reuses
    // its window.
    if (!window) window = std::make_unique<PrivateChatWindow>(&client_, slot);
    client_.Model().privateChats[static_cast<size_t>(slot)].visible = true;
    window->Refresh();
    if (!window->isVisible()) window->show();
}

void MainWindow::ServerWatchChanged() {
    const chat::ServerStatus status = client_.WatchStatus();
    // While a check is running, the title and icon keep their last state.
    if (status == chat::ServerStatus::kChecking) return;
    const bool up = status == chat::ServerStatus::kUp;
    const QString state = up ? "Server is up" : "Server is down";
    // kNotOverFirewall counts as not up: the title says monitoring is unsupported, but the tooltip
    // reads "Server is down" and the icon turns red.
    if (status == chat::ServerStatus::kNotOverFirewall) {
        setWindowTitle(QString(kCaption) + " - Monitoring not supported over firewall");
    } else {
        setWindowTitle(QString(kCaption) + " - " + state);
    }
    tray_->setToolTip(QString(kCaption) + " - " + state);
    tray_->setIcon(StatusIcon(up ? Qt::green : Qt::red));
}

void MainWindow::RefreshUsers() {
    const auto& names = client_.Model().users;
    bool same = users_->count() == static_cast<int>(names.size());
    // Names are compared one by one, and the list is rebuilt only when they differ, so the
    // selection survives the frequent calls.
    for (int i = 0; same && i < users_->count(); ++i) same = users_->item(i)->text() == FromUtf8(names[static_cast<size_t>(i)]);
    if (same) return;
    users_->clear();
    for (const std::string& name : names) users_->addItem(FromUtf8(name));
}

void MainWindow::FriendsTick() {
    // When the model's friend tick reports a change, the client is told about the friend list;
    // owiPoll also runs here, once per second.
    if (chat::FriendsTick(&client_.Model())) client_.NotifyFriendList();
    friendsWindow_->Refresh();
    friendsAction_->setChecked(friendsWindow_->isVisible());
    owiPoll();
}

void MainWindow::WatchServer() {
    // Checks are skipped while the window is hidden; tracker settings are read fresh each time, so
    // edits to the machine config apply at the next check.
    if (!isVisible()) return;
    const chat::TrackerSettings tracker = chat::LoadTrackerSettings(platform::MachineConfigPath());
    client_.StartServerWatch(tracker.address, tracker.port);
}

void MainWindow::Launch(const char* program, const char* failure, bool endAfter) {
    const int process = platform::StartProgram(platform::JoinPath(platform::ProgramDirectory(), program), {},
                                               platform::ProgramDirectory());
    // A process value of 0 or below counts as failure; the program runs with the program directory
    // as its working directory.
    if (process <= 0) {
        Tell("Error", failure);
        return;
    }
    if (endAfter) close();
}

void MainWindow::ChangeFont() {
    const auto face = AskFont(kFontFaces, settings_.defaultFont);
    if (!face) return;
    // The face is saved even when unchanged; the restart notice appears only on a real change,
    // since fonts are set only in the constructor.
    const bool changed = *face != settings_.defaultFont;
    settings_.defaultFont = *face;
    chat::SaveDefaultFont(settingsPath_, *face);
    if (changed) Tell("Change Font", "You must restart this program for this change to take effect.");
}

void MainWindow::ChangeNickname() {
    const auto answer = AskText("Change Nickname", "Type the nickname you would like to change to.");
    if (!answer) return;
    const std::string name = chat::Trimmed(*answer);
    // A blank answer is ignored silently; " ab " trims to "ab" and is refused as too short, and
    // names with spaces are refused, as in the login dialog.
    if (name.empty()) return;
    if (name.size() < 3) {
        Tell("Oops", "Must be at least 3 characters.");
        return;
    }
    if (name.find(' ') != std::string::npos) {
        Tell("Oops", "Name must contain no spaces.");
        return;
    }
    client_.ChangeNickname(name);
}

void MainWindow::PrivateRoom() {
    const auto answer = AskText("Private Room", "Please type a room name.", "#owstudio");
    if (!answer) return;
    const std::string room = chat::Trimmed(*answer);
    if (room.empty()) return;
    // "lobby" is refused, while "#lobby" is joined.
    if (!room.starts_with('#')) {
        Tell("Error", "Invalid room name.");
        return;
    }
    client_.JoinRoom(room);
}

QString MainWindow::SelectedUser() const {
    const QListWidgetItem* item = users_->currentItem();
    return item != nullptr ? item->text() : QString();
}

void MainWindow::UserMenu(const QPoint& where) {
    // A right click selects the item under the pointer; on empty space the current item, if there
    // is one, is used instead.
    if (QListWidgetItem* item = users_->itemAt(where)) users_->setCurrentItem(item);
    const std::string user = SelectedUser().toStdString();
    if (user.empty()) return;
    QMenu menu(this);
    QAction* ignore = menu.addAction("&Ignore");
    ignore->setCheckable(true);
    ignore->setChecked(chat::IsIgnored(client_.Model(), user));
    QAction* ping = menu.addAction("&Ping");
    QAction* message = menu.addAction("&Message");
    QAction* whois = menu.addAction("&Whois");
    QAction* chosen = menu.exec(users_->viewport()->mapToGlobal(where));
    if (chosen == ignore) {
        // Unignore is tried first; when the user was not ignored it fails and Ignore adds them, so
        // the error appears only when the user was not ignored and the list is full.
        if (!chat::Unignore(&client_.Model(), user) && !chat::Ignore(&client_.Model(), user)) {
            Tell("Error", "The ignore list is full.");
        }
    } else if (chosen == ping) {
        client_.CtcpPing(user);
    } else if (chosen == message) {
        OpenPrivateChat(user);
    } else if (chosen == whois) {
        client_.Whois(user);
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Escape would otherwise reach nothing useful; the window swallows it.
    if (event->key() == Qt::Key_Escape) return;
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Every way of closing the window, such as Exit, a game launch or the title bar, goes through
    // Unload.
    Unload();
    event->accept();
}

void MainWindow::Unload() {
    // Both EndProgram and closeEvent reach Unload; the flag makes later calls do nothing, so
    // friends are not saved twice and Quit is not sent twice.
    if (unloaded_) return;
    unloaded_ = true;
    // The timers stop first, so no pump, friends tick or server check runs during teardown.
    pumpTimer_.stop();
    friendsTimer_.stop();
    watchTimer_.stop();
    chat::StopLog(&client_.Model());
    chat::SaveFriends(settingsPath_, client_.Model());
    if (client_.Connected()) client_.Quit();
    tray_->hide();
    for (auto& window : privateWindows_) {
        if (window) window->hide();
    }
    friendsWindow_->hide();
    hide();
    // Ends the event loop with the code that EndProgram stored.
    QApplication::exit(exitCode_);
}
