// The PicBook window and its commands.
#include "picbook_window.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cstdio>

#include "picbook_texts.h"
#include "picture_files.h"
#include "platform/dialog.h"

namespace picbook {
namespace {

// Adds a menu item with a shortcut that calls a parameterless PicBookWindow member. Passing owner
// as the context object drops the connection when owner is destroyed.
QAction* AddCommand(QMenu* menu, const char* caption, const QKeySequence& keys, QWidget* owner,
                    void (PicBookWindow::*command)(), PicBookWindow* window) {
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setShortcut(keys);
    // Capturing the member pointer lets this one helper bind any of the menu commands.
    QObject::connect(action, &QAction::triggered, owner, [window, command] { (window->*command)(); });
    return action;
}

}  // namespace

QString ChooseFileWithDialog(QWidget* parent, FileDialogKind kind) {
    const bool open = kind == FileDialogKind::Open;
    // Returning an empty name makes Open and Save As behave as if the player cancelled.
    if (platform::IsHeadless()) {
        std::fprintf(stderr, "%s: no file chosen (headless)\n", open ? "Open" : "Save As");
        std::fflush(stderr);
        return {};
    }
    QFileDialog dialog(parent);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromLatin1(open ? texts::kOpenFilters : texts::kSaveFilters));
    dialog.setDefaultSuffix(QString::fromLatin1(open ? texts::kOpenDefaultSuffix : texts::kSaveDefaultSuffix));
    // A cancelled dialog or an empty selection yields an empty QString, which callers treat as
    // nothing chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

// Each source row is read at y times RowBytes, and each target row through scanLine, because
// QImage may pad its rows. The first and third bytes of each pixel swap, so blue 10, green 20, red
// 30 becomes 30, 20, 10.
QImage ToImage(const formats::Picture& picture) {
    // An empty picture gives a null QImage, which PictureView skips painting.
    if (picture.Empty()) return {};
    QImage image(picture.width, picture.height, QImage::Format_RGB888);
    for (int32_t y = 0; y < picture.height; ++y) {
        const uint8_t* from = picture.bgr.data() + static_cast<size_t>(y) * picture.RowBytes();
        uint8_t* to = image.scanLine(y);
        for (int32_t x = 0; x < picture.width; ++x, from += 3, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return image;
}

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
    QPalette grey = palette();
    grey.setColor(QPalette::Window, Qt::gray);
    setPalette(grey);
    setAutoFillBackground(true);
}

void PictureView::SetImage(const QImage& image) {
    image_ = image;
    update();
}

QPoint PictureView::PictureOrigin() const {
    // A window squeezed to nothing still has one row to centre in.
    const int clientHeight = std::max(height(), 1);
    // The spare space is halved with integer division. A 640-pixel image in an 800-pixel view
    // lands at x = 80. A picture larger than the view gets a negative origin and is clipped
    // equally on both sides.
    return {(width() - image_.width()) / 2, (clientHeight - image_.height()) / 2};
}

void PictureView::paintEvent(QPaintEvent*) {
    // With no image, only the grey background filled in by the constructor shows.
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(PictureOrigin(), image_);
}

PicBookWindow::PicBookWindow(FileChooser chooser) : chooser_(std::move(chooser)) {
    setObjectName(QString::fromLatin1(texts::kWindowName));
    setWindowTitle(QString::fromLatin1(texts::kCaption));
    view_ = new PictureView(this);
    setCentralWidget(view_);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    AddCommand(file, "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), this, &PicBookWindow::Open, this);
    AddCommand(file, "Open &Again", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), this, &PicBookWindow::OpenAgain,
               this);
    AddCommand(file, "&Save As...", QKeySequence(Qt::CTRL | Qt::Key_S), this, &PicBookWindow::SaveAs, this);
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    AddCommand(help, "&About...", QKeySequence(Qt::CTRL | Qt::Key_F1), this, &PicBookWindow::About, this);

    // At construction the picture is empty, so the window opens screen-wide and only as high as
    // the menu bar.
    FitToPicture();
}

void PicBookWindow::FitToPicture() {
    // As wide as the screen, as high as the menu and the picture; the frame is the desktop's.
    const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the width falls back to the picture's width, at least 1.
    const int screenWidth = shown != nullptr ? shown->geometry().width() : std::max(picture_.width, 1);
    resize(screenWidth, menuBar()->sizeHint().height() + std::max(picture_.height, 0));
}

bool PicBookWindow::OpenFile(const std::string& path) {
    formats::Picture loaded;
    // Decoding into a local Picture means a failed load leaves picture_, currentFile_ and the view
    // unchanged.
    if (!LoadPictureFile(path, &loaded)) {
        platform::ShowMessageBox(texts::kErrorTitle, texts::kLoadError, platform::BoxButtons::Ok,
                                 platform::BoxIcon::Error);
        return false;
    }
    picture_ = std::move(loaded);
    // Recorded only after success, so Open Again always rereads the last file that loaded.
    currentFile_ = path;
    view_->SetImage(ToImage(picture_));
    FitToPicture();
    return true;
}

void PicBookWindow::Open() {
    const QString chosen = chooser_(this, FileDialogKind::Open);
    if (!chosen.isEmpty()) OpenFile(chosen.toStdString());
}

void PicBookWindow::OpenAgain() {
    // Rereads the file from disk, so changes made since it was opened show up. It does nothing
    // before the first successful open.
    if (!currentFile_.empty()) OpenFile(currentFile_);
}

void PicBookWindow::SaveAs() {
    const QString chosen = chooser_(this, FileDialogKind::Save);
    if (chosen.isEmpty()) return;
    // SaveBitmapFile fails for a name not ending in BMP, as well as for an encode or write
    // failure, so each of these shows the same error box.
    if (!SaveBitmapFile(chosen.toStdString(), picture_)) {
        platform::ShowMessageBox(texts::kErrorTitle, texts::kSaveError, platform::BoxButtons::Ok,
                                 platform::BoxIcon::Error);
    }
}

void PicBookWindow::About() {
    platform::ShowMessageBox(texts::kAboutTitle, texts::kAboutText, platform::BoxButtons::Ok,
                             platform::BoxIcon::Information);
}

}  // namespace picbook
