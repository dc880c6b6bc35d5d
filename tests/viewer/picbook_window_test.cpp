// The PicBook window under the offscreen platform: its name, caption and menus; opening a file sizes
// the window to the screen's width and the picture's height and paints it centred on grey; a failed
// load keeps the picture and says so; Open Again; Save As writes the bitmap or says why not.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <deque>

#include "formats/bmp.h"
#include "formats/qsa.h"
#include "headless_answers.h"
#include "picbook_window.h"
#include "temp_folder.h"
#include "viewer_test_support.h"

namespace {

namespace fs = std::filesystem;
using viewer_test::Pattern;
using viewer_test::SamePicture;

// The constructor makes sure the shared application exists before any widget is created.
class PicBookWindowTest : public ::testing::Test {
protected:
    PicBookWindowTest() { viewer_test::Application(); }

    // File dialogs answer with the names queued here, then with "cancelled".
    picbook::FileChooser Chooser() {
        // Each call records its dialog kind in asked_, so tests can count dialogs even after the
        // queue has run dry.
        return [this](QWidget*, picbook::FileDialogKind kind) {
            asked_.push_back(kind);
            if (answers_.empty()) return QString();
            const QString next = answers_.front();
            answers_.pop_front();
            return next;
        };
    }
    std::string At(const char* name) const { return (folder_.Path() / name).string(); }
    // What the window shows in headless mode: the lines its message boxes write.
    static std::string Boxes(const std::function<void()>& action) {
        // Anything the action writes to stderr is captured and returned; an empty string means no
        // box was shown.
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    }

    testing_support::TempFolder folder_;
    std::deque<QString> answers_;
    std::vector<picbook::FileDialogKind> asked_;
};

TEST_F(PicBookWindowTest, HasItsNameCaptionAndMenus) {
    picbook::PicBookWindow window(Chooser());
    EXPECT_EQ(window.objectName(), "PicBook9");
    EXPECT_EQ(window.windowTitle(), "Picture Book 3.1");
    struct Item {
        const char* menu;
        const char* text;
        const char* keys;
    };
    // Each menu entry is given by its menu, its text and its shortcut.
    const Item items[] = {{"&File", "&Open...", "Ctrl+O"}, {"&File", "Open &Again", "Ctrl+Shift+O"},
                          {"&File", "&Save As...", "Ctrl+S"}, {"&File", "E&xit", "Alt+X"},
                          {"&Help", "&About...", "Ctrl+F1"}};
    for (const Item& item : items) {
        SCOPED_TRACE(item.text);
        const QAction* found = nullptr;
        // The search looks at every top-level menu with the given text. If a menu holds the same
        // text twice, the last match wins.
        for (QAction* menu : window.menuBar()->actions()) {
            if (menu->text() != item.menu) continue;
            for (QAction* action : menu->menu()->actions())
                if (action->text() == item.text) found = action;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->shortcut().toString(), item.keys);
    }
    window.show();
    // Once shown, the window spans the screen's full width.
    EXPECT_EQ(window.width(), window.screen()->geometry().width());
}

TEST_F(PicBookWindowTest, OpensAFileFitsItAndPaintsItCentredOnGrey) {
    const formats::Picture picture = Pattern(40, 30);
    viewer_test::WriteBytes(At("a.qsa"), formats::EncodeQsa(picture, "x"));
    answers_ = {QString::fromStdString(At("a.qsa"))};
    picbook::PicBookWindow window(Chooser());
    window.show();
    // Open takes its file from the chooser, which receives the queued name.
    window.Open();
    ASSERT_TRUE(SamePicture(window.Picture(), picture));
    EXPECT_EQ(window.CurrentFile(), At("a.qsa"));
    QCoreApplication::processEvents();
    // The view's height equals the picture's 30 rows.
    EXPECT_EQ(window.View()->height(), 30);
    EXPECT_EQ(window.width(), window.screen()->geometry().width());

    // A taller view keeps the picture in its middle.
    window.resize(window.width(), window.height() + 100);
    QCoreApplication::processEvents();
    const QImage shown = window.View()->grab().toImage();
    const QPoint origin = window.View()->PictureOrigin();
    EXPECT_EQ(origin, QPoint((shown.width() - 40) / 2, 50));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::gray));
    EXPECT_EQ(shown.pixelColor(origin.x() - 1, origin.y()), QColor(Qt::gray));
    EXPECT_EQ(shown.pixelColor(origin.x(), origin.y() + 30), QColor(Qt::gray));
    const QColor first = shown.pixelColor(origin);
    // The picture's bytes are in blue, green, red order, so they are reversed to build the
    // expected colour of the top-left pixel.
    EXPECT_EQ(first, QColor(picture.bgr[2], picture.bgr[1], picture.bgr[0]));
    const QColor last = shown.pixelColor(origin + QPoint(39, 29));
    const size_t end = picture.bgr.size();
    // The last three bytes belong to the bottom-right pixel at (39,29).
    EXPECT_EQ(last, QColor(picture.bgr[end - 1], picture.bgr[end - 2], picture.bgr[end - 3]));
}

TEST_F(PicBookWindowTest, AFailedLoadSaysSoAndKeepsThePicture) {
    const formats::Picture picture = Pattern(4, 2);
    viewer_test::WriteBytes(At("good.bmp"), formats::EncodeBmp(picture));
    std::vector<uint8_t> odd = formats::EncodeBmp(Pattern(4, 2));
    odd[18] = 3;  // odd width
    viewer_test::WriteBytes(At("odd.bmp"), odd);
    std::vector<uint8_t> version2 = formats::EncodeQsa(Pattern(4, 2), "x");
    version2[3] = 2;
    viewer_test::WriteBytes(At("v2.qsa"), version2);
    std::vector<uint8_t> cut = formats::EncodeQsa(Pattern(4, 2), "x");
    // Removing 3 bytes leaves the picture's data short.
    cut.resize(cut.size() - 3);
    viewer_test::WriteBytes(At("cut.qsa"), cut);

    picbook::PicBookWindow window(Chooser());
    ASSERT_TRUE(window.OpenFile(At("good.bmp")));
    // good.pc1 is never written, so it fails as a missing file with an extension the viewer does
    // not read.
    for (const char* name : {"odd.bmp", "v2.qsa", "cut.qsa", "missing.qsa", "good.pc1"}) {
        SCOPED_TRACE(name);
        bool opened = true;
        const std::string boxes = Boxes([&] { opened = window.OpenFile(At(name)); });
        EXPECT_FALSE(opened);
        EXPECT_NE(boxes.find("Error: An error occured while loading the file."), std::string::npos) << boxes;
        // After each failure, the picture and the current file stay those of good.bmp.
        EXPECT_TRUE(SamePicture(window.Picture(), picture));
        EXPECT_EQ(window.CurrentFile(), At("good.bmp"));
    }
}

TEST_F(PicBookWindowTest, OpenAgainReloadsTheCurrentFileAndDoesNothingWithoutOne) {
    picbook::PicBookWindow window(Chooser());
    // With no current file, Open Again shows no box and asks no dialog.
    EXPECT_EQ(Boxes([&] { window.OpenAgain(); }), "");
    EXPECT_TRUE(window.Picture().Empty());
    EXPECT_TRUE(asked_.empty());

    viewer_test::WriteBytes(At("a.qsa"), formats::EncodeQsa(Pattern(4, 2), "x"));
    ASSERT_TRUE(window.OpenFile(At("a.qsa")));
    const formats::Picture changed = Pattern(6, 6);
    // The same file is rewritten as a 6×6 picture. Open Again reloads it from its name without
    // asking a dialog.
    viewer_test::WriteBytes(At("a.qsa"), formats::EncodeQsa(changed, "x"));
    window.OpenAgain();
    EXPECT_TRUE(SamePicture(window.Picture(), changed));
    EXPECT_TRUE(asked_.empty());
}

TEST_F(PicBookWindowTest, SaveAsWritesTheBitmapOrSaysWhyNot) {
    picbook::PicBookWindow window(Chooser());
    // With no picture loaded, saving still asks for a name, then reports an error and writes
    // nothing.
    answers_ = {QString::fromStdString(At("none.bmp"))};
    EXPECT_NE(Boxes([&] { window.SaveAs(); }).find("Error: An error occured while saving the file."), std::string::npos);
    EXPECT_FALSE(fs::exists(At("none.bmp")));

    const formats::Picture picture = Pattern(640, 480);
    viewer_test::WriteBytes(At("big.qsa"), formats::EncodeQsa(picture, "x"));
    ASSERT_TRUE(window.OpenFile(At("big.qsa")));
    answers_ = {QString::fromStdString(At("big.BMP")), QString::fromStdString(At("big.png"))};
    EXPECT_EQ(Boxes([&] { window.SaveAs(); }), "");
    // 54 + 640*480*3 = 921654. Rows of 1920 bytes need no padding, and the uppercase extension is
    // accepted.
    EXPECT_EQ(fs::file_size(At("big.BMP")), 921654u);
    EXPECT_EQ(viewer_test::ReadBytes(At("big.BMP")), formats::EncodeBmp(picture));
    // A PNG name is refused and no file is created.
    EXPECT_NE(Boxes([&] { window.SaveAs(); }).find("An error occured while saving the file."), std::string::npos);
    EXPECT_FALSE(fs::exists(At("big.png")));
    // The queue is now empty, so the chooser returns an empty name, which counts as canceled.
    EXPECT_EQ(Boxes([&] { window.SaveAs(); }), "");  // cancelled: nothing to say
    // Four Save dialogs were asked in all: none.bmp, big.BMP, big.png and the canceled one.
    EXPECT_EQ(asked_, std::vector<picbook::FileDialogKind>(4, picbook::FileDialogKind::Save));
}

TEST_F(PicBookWindowTest, HeadlessFileDialogsChooseNothingAndNeverBlock) {
    // Without a chooser argument, the window uses its own headless dialogs, which report on stderr
    // and return no file.
    picbook::PicBookWindow window;
    const std::string said = Boxes([&] {
        window.Open();
        window.SaveAs();
    });
    EXPECT_NE(said.find("Open: no file chosen"), std::string::npos) << said;
    EXPECT_NE(said.find("Save As: no file chosen"), std::string::npos) << said;
    EXPECT_TRUE(window.Picture().Empty());
}

}  // namespace
