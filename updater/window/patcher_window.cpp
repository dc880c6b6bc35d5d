// The window thread owns every control; the worker reaches them only through the relay, which
// queues each report to this thread (and waits for the answer of a question).
#include "patcher_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>

#include "platform/dialog.h"
#include "updater/launch.h"
#include "updater/patch_texts.h"
#include "window_skin.h"

namespace {

constexpr int kWindowSize = 320;
constexpr QRect kLogRect(QPoint(10, 10), QPoint(300, 210));
constexpr QRect kProgressRect(QPoint(10, 220), QPoint(300, 240));
constexpr QRect kPlayRect(QPoint(10, 250), QPoint(75, 275));
constexpr QRect kOptionsRect(QPoint(85, 250), QPoint(150, 275));
constexpr QRect kWebsiteRect(QPoint(160, 250), QPoint(225, 275));
constexpr QRect kCancelRect(QPoint(235, 250), QPoint(300, 275));
const QColor kLogBackground(0, 3, 31);
const QColor kNormalText(255, 255, 255);
const QColor kHighlightedText(160, 208, 255);
constexpr int kLogPoints = 10;
constexpr auto kClosePoll = std::chrono::milliseconds(5);

// Rectangles are given as left, top, right, bottom (exclusive), as the layout tables are written.
QRect Control(const QRect& corners) {
    return QRect(corners.left(), corners.top(), corners.right() - corners.left(), corners.bottom() - corners.top());
}

// Qt's event queue hands each call over under locks of its own, which ThreadSanitizer cannot see
// in a Qt not built for it; both sides also pass through this lock, so the order the queue gives
// is the order the checker sees (and every call's captures were written before it).
std::mutex& HandOver() {
    static std::mutex lock;
    return lock;
}

// Queues the function to the window's thread, from any thread.
template <typename Function>
void PostToWindow(QObject* window, Function function) {
    std::lock_guard<std::mutex> posting(HandOver());
    QMetaObject::invokeMethod(
        window,
        [function = std::move(function)]() mutable {
            { std::lock_guard<std::mutex> received(HandOver()); }
            function();
        },
        Qt::QueuedConnection);
}

const QImage& Skin() {
    static const QImage skin = MakeWindowSkin();
    return skin;
}

}  // namespace

class PatcherWindow::Relay : public updater::WorkerObserver {
public:
    explicit Relay(PatcherWindow* window) : window_(window) {}

    void Log(const std::string& line, updater::LineStyle style) override {
        Post([=, this] { window_->AppendLine(line, style); });
    }
    void ResetProgress(bool show) override { Post([=, this] { window_->ResetProgress(show); }); }
    void SetProgressRange(uint64_t maximum) override { Post([=, this] { window_->SetProgressRange(maximum); }); }
    void SetProgressPosition(uint64_t position) override {
        Post([=, this] { window_->SetProgressPosition(position); });
    }
    bool AskRetry(const std::string& question) override {
        bool answer = false;
        Call([&] { answer = window_->AskRetry(question); });
        return answer;
    }
    void ReportBadCrc(const std::string& text) override {
        Call([&] { window_->ReportBadCrc(text); });
    }
    void RunEnded(const updater::LaunchValues& values, bool clean) override {
        Post([=, this] { window_->RunEnded(values, clean); });
    }

private:
    template <typename Function>
    void Post(Function function) {
        PostToWindow(window_, std::move(function));
    }

    // Runs the function on the window thread and waits until it has run, or until the report was
    // dropped unrun (the window went first): the last copy of `finished` goes either way.
    template <typename Function>
    void Call(Function function) {
        struct Done {
            std::mutex lock;
            std::condition_variable signal;
            bool over = false;
        };
        const auto done = std::make_shared<Done>();
        std::shared_ptr<void> finished(nullptr, [done](void*) {
            {
                std::lock_guard<std::mutex> hold(done->lock);
                done->over = true;
            }
            done->signal.notify_all();
        });
        Post([function = std::move(function), finished]() mutable { function(); });
        finished.reset();
        std::unique_lock<std::mutex> hold(done->lock);
        done->signal.wait(hold, [&] { return done->over; });
    }
    PatcherWindow* window_;
};

PatcherWindow::PatcherWindow(const updater::PatchSettings& settings, const updater::LaunchValues& initial)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      settings_(settings), values_(initial), relay_(std::make_unique<Relay>(this)) {
    setWindowTitle(QString::fromUtf8(updater::texts::kWindowTitle));
    setWindowIcon(MakeWindowIcon());
    setFixedSize(kWindowSize, kWindowSize);
    setCursor(Qt::ArrowCursor);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    log_ = new QTextEdit(this);
    log_->setObjectName(QStringLiteral("log"));
    log_->setGeometry(Control(kLogRect));
    log_->setReadOnly(true);
    log_->setLineWrapMode(QTextEdit::WidgetWidth);
    log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log_->setFrameShape(QFrame::Box);
    QPalette logPalette = log_->palette();
    logPalette.setColor(QPalette::Base, kLogBackground);
    logPalette.setColor(QPalette::Text, kNormalText);
    log_->setPalette(logPalette);
    QFont logFont(QStringLiteral("Arial"));
    logFont.setPointSize(kLogPoints);
    log_->setFont(logFont);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setGeometry(Control(kProgressRect));
    progress_->setTextVisible(false);
    progress_->setRange(0, 0);
    progress_->setValue(0);
    progress_->hide();

    const auto makeButton = [this](const char* caption, const char* name, const QRect& corners) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setObjectName(QString::fromUtf8(name));
        button->setGeometry(Control(corners));
        button->setFlat(true);
        button->setAttribute(Qt::WA_Hover);
        // Flat in the system's button colours; lit while the pointer is over it.
        button->setStyleSheet(QStringLiteral(
            "QPushButton { background: palette(button); color: palette(button-text); border: 1px solid palette(mid); }"
            "QPushButton:hover { background: palette(light); border-color: palette(highlight); }"
            "QPushButton:disabled { color: palette(mid); }"));
        return button;
    };
    play_ = makeButton("Play", "play", kPlayRect);
    options_ = makeButton("Options", "options", kOptionsRect);
    website_ = makeButton("Website", "website", kWebsiteRect);
    cancel_ = makeButton("Cancel", "cancel", kCancelRect);
    play_->setDefault(true);
    play_->setEnabled(false);
    options_->setEnabled(false);
    connect(play_, &QPushButton::clicked, this, &PatcherWindow::OnPlay);
    connect(options_, &QPushButton::clicked, this, &PatcherWindow::OnOptions);
    connect(website_, &QPushButton::clicked, this, &PatcherWindow::OnWebsite);
    connect(cancel_, &QPushButton::clicked, this, &PatcherWindow::OnCancel);
}

PatcherWindow::~PatcherWindow() {
    // Nothing may outlive the window that it reports to: the worker ends after its current block.
    flags_.cancelRequested.store(true);
    while (worker_.joinable() && !flags_.runFinished.load()) {
        // A question the worker is waiting on can only be answered by this thread's event loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (worker_.joinable()) worker_.join();
    if (closer_.joinable()) closer_.join();
}

void PatcherWindow::Start() {
    if (worker_.joinable()) return;
    worker_ = std::thread([this] { updater::RunWorker(settings_, *relay_, flags_, values_); });
}

void PatcherWindow::AppendLine(const std::string& line, updater::LineStyle style) {
    QTextCursor cursor(log_->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(style == updater::LineStyle::Highlighted ? kHighlightedText : kNormalText);
    format.setFont(log_->font());
    // The document starts with one empty block; the first line goes into it.
    if (!log_->document()->isEmpty() || log_->document()->blockCount() > 1) cursor.insertBlock();
    cursor.insertText(QString::fromUtf8(line.data(), static_cast<int>(line.size())), format);
    log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum());
}

void PatcherWindow::ResetProgress(bool show) {
    progress_->setValue(progress_->minimum());
    if (show) progress_->show();
}

// QProgressBar counts in int; a very large download is counted in coarser steps.
void PatcherWindow::SetProgressRange(uint64_t maximum) {
    progressMaximum_ = maximum;
    progressShift_ = 0;
    while ((maximum >> progressShift_) > static_cast<uint64_t>(INT_MAX)) ++progressShift_;
    progress_->setRange(0, static_cast<int>(maximum >> progressShift_));
    progress_->setValue(0);
}

void PatcherWindow::SetProgressPosition(uint64_t position) {
    if (progressMaximum_ != 0 && position > progressMaximum_) position = progressMaximum_;
    progress_->setValue(static_cast<int>(position >> progressShift_));
}

bool PatcherWindow::AskRetry(const std::string& question) {
    return platform::ShowMessageBox(updater::texts::kWindowTitle, question, platform::BoxButtons::YesNo,
                                    platform::BoxIcon::Question) == platform::kResultYes;
}

void PatcherWindow::ReportBadCrc(const std::string& text) {
    platform::ShowMessageBox(updater::texts::kWindowTitle, text, platform::BoxButtons::Ok,
                             platform::BoxIcon::Information);
}

void PatcherWindow::RunEnded(const updater::LaunchValues& values, bool clean) {
    values_ = values;
    play_->setEnabled(clean);
    options_->setEnabled(clean);
}

void PatcherWindow::ShowStop(const char* text) {
    platform::ShowMessageBox(updater::texts::kWindowTitle, text, platform::BoxButtons::Ok, platform::BoxIcon::Error);
}

void PatcherWindow::OnPlay() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const char* message = updater::StartPlay(values_, settings_.installDir);
    QApplication::restoreOverrideCursor();
    if (message != nullptr) {
        ShowStop(message);
        return;
    }
    close();
}

void PatcherWindow::OnOptions() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const char* message = updater::StartOptions(values_, settings_.installDir);
    QApplication::restoreOverrideCursor();
    if (message != nullptr) ShowStop(message);
}

void PatcherWindow::OnWebsite() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const char* message = updater::OpenWebsite(values_);
    QApplication::restoreOverrideCursor();
    if (message != nullptr) ShowStop(message);
}

void PatcherWindow::OnCancel() {
    if (!flags_.runFinished.load()) {
        const int answer = platform::ShowMessageBox(updater::texts::kWindowTitle, updater::texts::kConfirmInterrupt,
                                                    platform::BoxButtons::YesNo, platform::BoxIcon::Question);
        if (answer != platform::kResultYes) return;
    }
    close();
}

void PatcherWindow::closeEvent(QCloseEvent* event) {
    if (!worker_.joinable()) flags_.runFinished.store(true);
    if (!flags_.closing.load()) {
        // First request: ask the worker to stop and come back once it has.
        flags_.closing.store(true);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waitCursor_ = true;
        closer_ = std::thread([this] {
            flags_.cancelRequested.store(true);
            while (!flags_.runFinished.load()) std::this_thread::sleep_for(kClosePoll);
            PostToWindow(this, [this] { close(); });
        });
        event->ignore();
        return;
    }
    if (!flags_.runFinished.load()) {
        event->ignore();
        return;
    }
    if (waitCursor_) {
        QApplication::restoreOverrideCursor();
        waitCursor_ = false;
    }
    event->accept();
}

void PatcherWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Skin());
}
