// The PicBook window: one picture at a time, centred on grey, as wide as the screen and as high as
// the picture; File and Help menus.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QWidget>

#include <functional>
#include <string>

#include "formats/picture.h"

namespace picbook {

enum class FileDialogKind { Open, Save };

// Asks the player for a file name; empty when the dialog was cancelled. Tests put their own in.
using FileChooser = std::function<QString(QWidget* parent, FileDialogKind kind)>;

// The Qt file dialogs with PicBook's filters and default extensions. In headless mode nothing is
// asked: one line goes to stderr and no file is chosen.
QString ChooseFileWithDialog(QWidget* parent, FileDialogKind kind);

// The area under the menu: grey, with the picture drawn centred at its natural size.
class PictureView : public QWidget {
public:
    explicit PictureView(QWidget* parent);
    void SetImage(const QImage& image);
    const QImage& Image() const { return image_; }
    // Where the picture's top left corner lands in this widget.
    QPoint PictureOrigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

class PicBookWindow : public QMainWindow {
public:
    explicit PicBookWindow(FileChooser chooser = ChooseFileWithDialog);

    // Loads the file and shows it, resizing the window; on failure tells the player and keeps the
    // picture shown before.
    bool OpenFile(const std::string& path);

    // The menu commands.
    void Open();
    void OpenAgain();
    void SaveAs();
    void About();

    const formats::Picture& Picture() const { return picture_; }
    const std::string& CurrentFile() const { return currentFile_; }
    PictureView* View() const { return view_; }

private:
    void FitToPicture();

    FileChooser chooser_;
    PictureView* view_ = nullptr;
    formats::Picture picture_;
    std::string currentFile_;
};

// The picture as Qt draws it.
QImage ToImage(const formats::Picture& picture);

}  // namespace picbook
