// Message boxes on QMessageBox, with the buttons, default and close behaviour the layer promises.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

#include "../src/message_box_buttons.h"
#include "dialogs_qt.h"

namespace platform {
namespace {

QMessageBox::StandardButton StandardButtonFor(int result) {
    switch (result) {
        case kResultOk: return QMessageBox::Ok;
        case kResultCancel: return QMessageBox::Cancel;
        case kResultAbort: return QMessageBox::Abort;
        case kResultRetry: return QMessageBox::Retry;
        case kResultIgnore: return QMessageBox::Ignore;
        case kResultYes: return QMessageBox::Yes;
        case kResultNo: return QMessageBox::No;
        default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon QtIconFor(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Error: return QMessageBox::Critical;
        case BoxIcon::Warning: return QMessageBox::Warning;
        case BoxIcon::Information: return QMessageBox::Information;
        case BoxIcon::Question: return QMessageBox::Question;
        case BoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

// Each added button is paired with its layer result, so the clicked button maps straight back to
// the result code; the first result in the layer's order becomes the default button.
int ShowQtMessageBox(const std::string& title, const std::string& text, BoxButtons buttons, BoxIcon icon) {
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(title));
    // Texts come from files and servers: never let them be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.setIcon(QtIconFor(icon));

    std::vector<std::pair<QAbstractButton*, int>> shown;
    for (const int result : BoxButtonResults(buttons)) {
        // StandardButtonFor turns an unknown result into Ok, so every listed result still gets a
        // button, but two such results would both show as Ok.
        shown.emplace_back(box.addButton(StandardButtonFor(result)), result);
    }
    box.setDefaultButton(static_cast<QPushButton*>(shown.front().first));
    // The escape button is set only when the escape result is one of the buttons shown.
    const int escapeResult = BoxEscapeResult(buttons);
    for (const auto& [button, result] : shown) {
        if (result == escapeResult) box.setEscapeButton(button);
    }

    ExecWithModalPump(box);
    // Without a match among the listed buttons, for example when the window is closed without a
    // click, the escape result is returned, the same as pressing Escape.
    const QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, result] : shown) {
        if (button == clicked) return result;
    }
    return escapeResult;
}

}  // namespace platform
