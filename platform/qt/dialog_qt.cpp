// Dialogs built from their description: one widget per control at the control's rectangle, run
// modally, with the final states written back into the description.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStringList>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <vector>

#include "../src/dialog_captions.h"
#include "dialogs_qt.h"

namespace platform {
namespace {

// Control rectangles are in dialog units: a quarter of the font's average letter width across and an
// eighth of its line height down, so a layout keeps its proportions at any font size.
constexpr int kHorizontalUnitsPerLetter = 4;
constexpr int kVerticalUnitsPerLine = 8;
constexpr const char* kLetterSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kLetterSampleCount = 52;
// Space left around the controls when the description gives no dialog size.
constexpr int kDialogMarginUnits = 7;

// Widgets are named after their control so they can be found by id (tests, accessibility tools).
QString ControlObjectName(int id) { return QStringLiteral("control%1").arg(id); }

struct DialogUnits {
    int letterWidth = 1;
    int lineHeight = 1;

    int ToPixelsX(int units) const {
        return static_cast<int>(std::lround(static_cast<double>(units) * letterWidth / kHorizontalUnitsPerLetter));
    }
    int ToPixelsY(int units) const {
        return static_cast<int>(std::lround(static_cast<double>(units) * lineHeight / kVerticalUnitsPerLine));
    }
    QRect ToPixels(const DialogControl& control) const {
        return QRect(ToPixelsX(control.x), ToPixelsY(control.y), ToPixelsX(control.width), ToPixelsY(control.height));
    }
};

DialogUnits MeasureDialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    DialogUnits units;
    const int sampleWidth = metrics.horizontalAdvance(QString::fromLatin1(kLetterSample));
    units.letterWidth = std::max(1, (sampleWidth + kLetterSampleCount / 2) / kLetterSampleCount);
    units.lineHeight = std::max(1, metrics.height());
    return units;
}

QFont DialogFont(const DialogDescription& dialog) {
    QFont font = QApplication::font();
    if (!dialog.font.empty()) font.setFamily(QString::fromStdString(dialog.font));
    if (dialog.fontPoints > 0) font.setPointSize(dialog.fontPoints);
    return font;
}

// Labels show '&' marks as the accelerators they are, not as text.
QString PlainCaption(const std::string& caption) { return QString::fromStdString(StripAccelerators(caption)); }

// Line breaks as stored ("\r\n" from files of the original platform) and as a text widget holds them.
QString WidgetText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

// Clicking a wrapped caption beside a check box or radio button works like clicking the button.
class CaptionClicks : public QObject {
public:
    explicit CaptionClicks(QAbstractButton* button) : QObject(button), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && button_->isEnabled()) {
            button_->click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton* button_;
};

struct ShownControl {
    int id = 0;
    size_t index = 0;  // position in the description when shown
    DialogControl::Kind kind = DialogControl::Kind::Label;
    QWidget* widget = nullptr;
    QLabel* wrappedCaption = nullptr;  // the caption of a check box or radio button too long for one line
};

struct ShownDialog {
    explicit ShownDialog(DialogDescription& described) : description(described) {}

    DialogDescription& description;
    QDialog window;
    DialogUnits units;
    std::vector<ShownControl> controls;
    std::map<int, QButtonGroup*> radioGroups;
    int result = kResultCancel;
    std::exception_ptr failure;
    bool updating = false;  // widgets are being set from the description: no notifications
};

// The control a widget stands for. A command handler may have reordered the controls; ids of labels
// are often shared, so the remembered position is tried first.
DialogControl* ControlOf(DialogDescription& dialog, const ShownControl& shown) {
    if (shown.index < dialog.controls.size() && dialog.controls[shown.index].id == shown.id &&
        dialog.controls[shown.index].kind == shown.kind) {
        return &dialog.controls[shown.index];
    }
    // DialogDescription::Find lives in the layer, whose symbols the back end does not link.
    for (DialogControl& control : dialog.controls) {
        if (control.id == shown.id && control.kind == shown.kind) return &control;
    }
    return nullptr;
}

QStringList ItemTexts(const std::vector<std::string>& items) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.size()));
    for (const std::string& item : items) texts.push_back(QString::fromStdString(item));
    return texts;
}

void ShowState(const DialogControl& control, ShownControl& shown) {
    shown.widget->setEnabled(control.enabled);
    shown.widget->setVisible(control.visible);
    if (shown.wrappedCaption != nullptr) {
        shown.wrappedCaption->setEnabled(control.enabled);
        shown.wrappedCaption->setVisible(control.visible);
    }
    switch (control.kind) {
        case DialogControl::Kind::Label:
            static_cast<QLabel*>(shown.widget)->setText(PlainCaption(control.caption));
            break;
        case DialogControl::Kind::Button: {
            auto* button = static_cast<QPushButton*>(shown.widget);
            button->setText(QString::fromStdString(control.caption));
            button->setDefault(control.isDefault);
            break;
        }
        case DialogControl::Kind::CheckBox:
        case DialogControl::Kind::RadioButton: {
            auto* button = static_cast<QAbstractButton*>(shown.widget);
            if (shown.wrappedCaption != nullptr) {
                shown.wrappedCaption->setText(PlainCaption(control.caption));
            } else {
                button->setText(QString::fromStdString(control.caption));
            }
            button->setChecked(control.checked);
            break;
        }
        case DialogControl::Kind::TextField: {
            auto* field = static_cast<QLineEdit*>(shown.widget);
            const QString text = QString::fromStdString(control.text);
            if (field->text() != text) field->setText(text);
            field->setEchoMode(control.password ? QLineEdit::Password : QLineEdit::Normal);
            field->setReadOnly(!control.editable);
            break;
        }
        case DialogControl::Kind::TextArea: {
            auto* area = static_cast<QPlainTextEdit*>(shown.widget);
            const QString text = WidgetText(control.text);
            if (area->toPlainText() != text) area->setPlainText(text);
            area->setReadOnly(!control.editable);
            break;
        }
        case DialogControl::Kind::ListBox: {
            auto* list = static_cast<QListWidget*>(shown.widget);
            const QStringList items = ItemTexts(control.items);
            QStringList current;
            for (int row = 0; row < list->count(); ++row) current.push_back(list->item(row)->text());
            if (current != items) {
                list->clear();
                list->addItems(items);
            }
            list->setCurrentRow(control.selection);
            break;
        }
        case DialogControl::Kind::ComboBox: {
            auto* combo = static_cast<QComboBox*>(shown.widget);
            const QStringList items = ItemTexts(control.items);
            QStringList current;
            for (int row = 0; row < combo->count(); ++row) current.push_back(combo->itemText(row));
            if (current != items) {
                combo->clear();
                combo->addItems(items);
            }
            combo->setCurrentIndex(control.selection);
            break;
        }
        case DialogControl::Kind::Slider: {
            auto* slider = static_cast<QSlider*>(shown.widget);
            slider->setRange(control.minimum, control.maximum);
            slider->setValue(control.value);
            break;
        }
        case DialogControl::Kind::GroupBox:
            static_cast<QGroupBox*>(shown.widget)->setTitle(QString::fromStdString(control.caption));
            break;
    }
}

void ReadState(DialogControl& control, const ShownControl& shown) {
    switch (control.kind) {
        case DialogControl::Kind::CheckBox:
        case DialogControl::Kind::RadioButton:
            control.checked = static_cast<QAbstractButton*>(shown.widget)->isChecked();
            break;
        case DialogControl::Kind::TextField: {
            // Only an edit changes the text, so a read-only field hands back exactly what it was given.
            const QString text = static_cast<QLineEdit*>(shown.widget)->text();
            if (text != QString::fromStdString(control.text)) control.text = text.toStdString();
            break;
        }
        case DialogControl::Kind::TextArea: {
            const QString text = static_cast<QPlainTextEdit*>(shown.widget)->toPlainText();
            if (text != WidgetText(control.text)) control.text = text.toStdString();
            break;
        }
        case DialogControl::Kind::ListBox:
            control.selection = static_cast<QListWidget*>(shown.widget)->currentRow();
            break;
        case DialogControl::Kind::ComboBox:
            control.selection = static_cast<QComboBox*>(shown.widget)->currentIndex();
            break;
        case DialogControl::Kind::Slider:
            control.value = static_cast<QSlider*>(shown.widget)->value();
            break;
        default:
            break;
    }
}

void ShowAllStates(ShownDialog& shown) {
    shown.updating = true;
    // An exclusive group refuses to uncheck its last checked button; a description may uncheck all.
    for (auto& [group, buttons] : shown.radioGroups) buttons->setExclusive(false);
    for (ShownControl& control : shown.controls) {
        if (const DialogControl* described = ControlOf(shown.description, control)) ShowState(*described, control);
    }
    for (auto& [group, buttons] : shown.radioGroups) buttons->setExclusive(true);
    shown.updating = false;
}

void ReadAllStates(ShownDialog& shown) {
    for (const ShownControl& control : shown.controls) {
        if (DialogControl* described = ControlOf(shown.description, control)) ReadState(*described, control);
    }
}

// The room a check box or radio button needs left of its caption.
int IndicatorSpace(const QStyle* style) {
    return style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
}

// Check box and radio captions wrap like a multi-line button when the rectangle is too narrow for one
// line; QCheckBox cannot wrap, so the caption then becomes a label beside a bare button.
bool CaptionNeedsWrapping(const DialogControl& control, const QRect& rect, const QFont& font, const QStyle* style) {
    if (rect.width() <= 0) return false;
    return QFontMetrics(font).horizontalAdvance(PlainCaption(control.caption)) > rect.width() - IndicatorSpace(style);
}

QWidget* CreateWidget(const DialogControl& control, const QRect& rect, ShownDialog& shown, ShownControl& entry) {
    QDialog* parent = &shown.window;
    switch (control.kind) {
        case DialogControl::Kind::Label: {
            auto* label = new QLabel(parent);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case DialogControl::Kind::Button: {
            auto* button = new QPushButton(parent);
            button->setAutoDefault(false);
            return button;
        }
        case DialogControl::Kind::CheckBox:
        case DialogControl::Kind::RadioButton: {
            QAbstractButton* button = nullptr;
            if (control.kind == DialogControl::Kind::CheckBox) {
                button = new QCheckBox(parent);
            } else {
                auto* radio = new QRadioButton(parent);
                radio->setAutoExclusive(false);  // grouped by `group` below, not by parent
                QButtonGroup*& group = shown.radioGroups[control.group];
                if (group == nullptr) group = new QButtonGroup(parent);
                group->addButton(radio);
                button = radio;
            }
            if (CaptionNeedsWrapping(control, rect, parent->font(), button->style())) {
                auto* caption = new QLabel(parent);
                caption->setTextFormat(Qt::PlainText);
                caption->setWordWrap(true);
                caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                caption->installEventFilter(new CaptionClicks(button));
                caption->setObjectName(ControlObjectName(control.id) + QStringLiteral("caption"));
                entry.wrappedCaption = caption;
            }
            return button;
        }
        case DialogControl::Kind::TextField:
            return new QLineEdit(parent);
        case DialogControl::Kind::TextArea: {
            auto* area = new QPlainTextEdit(parent);
            area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            return area;
        }
        case DialogControl::Kind::ListBox:
            return new QListWidget(parent);
        case DialogControl::Kind::ComboBox:
            return new QComboBox(parent);
        case DialogControl::Kind::Slider:
            return new QSlider(rect.height() > rect.width() ? Qt::Vertical : Qt::Horizontal, parent);
        case DialogControl::Kind::GroupBox:
            return new QGroupBox(parent);
    }
    return new QWidget(parent);
}

void PlaceWidget(ShownControl& entry, QRect rect) {
    QWidget* widget = entry.widget;
    const QSize hint = widget->sizeHint();
    if (rect.width() <= 0) rect.setWidth(hint.width());
    if (rect.height() <= 0) rect.setHeight(hint.height());
    // A combo box's rectangle includes its drop-down list; the closed box is one line high.
    if (entry.kind == DialogControl::Kind::ComboBox) rect.setHeight(hint.height());
    if (entry.wrappedCaption != nullptr) {
        const int indicator = IndicatorSpace(widget->style());
        widget->setGeometry(rect.x(), rect.y(), indicator, rect.height());
        entry.wrappedCaption->setGeometry(rect.x() + indicator, rect.y(), std::max(1, rect.width() - indicator),
                                          rect.height());
        return;
    }
    widget->setGeometry(rect);
}

QSize DialogSize(const ShownDialog& shown) {
    const DialogDescription& dialog = shown.description;
    const DialogUnits& units = shown.units;
    if (dialog.width > 0 && dialog.height > 0) {
        return QSize(units.ToPixelsX(dialog.width), units.ToPixelsY(dialog.height));
    }
    QRect bounds;
    for (const ShownControl& control : shown.controls) {
        bounds = bounds.united(control.widget->geometry());
        if (control.wrappedCaption != nullptr) bounds = bounds.united(control.wrappedCaption->geometry());
    }
    const QSize fitted(bounds.right() + 1 + units.ToPixelsX(kDialogMarginUnits),
                       bounds.bottom() + 1 + units.ToPixelsY(kDialogMarginUnits));
    return QSize(dialog.width > 0 ? units.ToPixelsX(dialog.width) : fitted.width(),
                 dialog.height > 0 ? units.ToPixelsY(dialog.height) : fitted.height());
}

// Places every widget at its control's rectangle and sizes the window; run again after each command,
// which may move controls or resize the dialog ("Options >>").
void LayOut(ShownDialog& shown) {
    for (ShownControl& control : shown.controls) {
        const DialogControl* described = ControlOf(shown.description, control);
        if (described == nullptr) continue;
        PlaceWidget(control, shown.units.ToPixels(*described));
        if (control.kind == DialogControl::Kind::GroupBox) control.widget->lower();
    }
    shown.window.setFixedSize(DialogSize(shown));
}

// A button press (which may end the dialog) or a change of a control marked `notify` (which never
// does). The handler decides from the states the player sees now, and what it changes shows at once.
void HandleCommand(ShownDialog& shown, int id, bool fromButton) {
    DialogDescription& dialog = shown.description;
    if (shown.failure) return;
    if (!dialog.onCommand) {
        if (fromButton) {
            shown.result = id;
            shown.window.accept();
        }
        return;
    }
    ReadAllStates(shown);
    bool ends = false;
    try {
        ends = dialog.onCommand(dialog, id);
    } catch (...) {
        // Exceptions must not cross Qt's event loop; it is raised again once the dialog is closed.
        shown.failure = std::current_exception();
        shown.window.reject();
        return;
    }
    ShowAllStates(shown);
    LayOut(shown);
    if (fromButton && ends) {
        shown.result = id;
        shown.window.accept();
    }
}

void ConnectNotifications(ShownDialog& shown, const ShownControl& control) {
    const int id = control.id;
    ShownDialog* dialog = &shown;
    const auto notify = [dialog, id] {
        if (!dialog->updating) HandleCommand(*dialog, id, false);
    };
    switch (control.kind) {
        case DialogControl::Kind::CheckBox:
        case DialogControl::Kind::RadioButton:
            QObject::connect(static_cast<QAbstractButton*>(control.widget), &QAbstractButton::clicked, &shown.window,
                             notify);
            break;
        case DialogControl::Kind::TextField:
            QObject::connect(static_cast<QLineEdit*>(control.widget), &QLineEdit::textEdited, &shown.window, notify);
            break;
        case DialogControl::Kind::TextArea:
            QObject::connect(static_cast<QPlainTextEdit*>(control.widget), &QPlainTextEdit::textChanged, &shown.window,
                             notify);
            break;
        case DialogControl::Kind::ListBox:
            QObject::connect(static_cast<QListWidget*>(control.widget), &QListWidget::currentRowChanged, &shown.window,
                             notify);
            break;
        case DialogControl::Kind::ComboBox:
            QObject::connect(static_cast<QComboBox*>(control.widget), &QComboBox::currentIndexChanged, &shown.window,
                             notify);
            break;
        case DialogControl::Kind::Slider:
            QObject::connect(static_cast<QSlider*>(control.widget), &QSlider::valueChanged, &shown.window, notify);
            break;
        default:
            break;
    }
}

}  // namespace

int RunQtDialog(DialogDescription& dialog) {
    ShownDialog shown(dialog);
    QDialog& window = shown.window;
    window.setWindowTitle(QString::fromStdString(dialog.title));
    window.setModal(true);
    window.setFont(DialogFont(dialog));
    shown.units = MeasureDialogUnits(window.font());

    for (size_t index = 0; index < dialog.controls.size(); ++index) {
        const DialogControl& control = dialog.controls[index];
        ShownControl entry;
        entry.id = control.id;
        entry.index = index;
        entry.kind = control.kind;
        entry.widget = CreateWidget(control, shown.units.ToPixels(control), shown, entry);
        entry.widget->setObjectName(ControlObjectName(control.id));
        shown.controls.push_back(entry);
    }
    ShowAllStates(shown);
    LayOut(shown);

    for (size_t index = 0; index < shown.controls.size(); ++index) {
        const ShownControl& control = shown.controls[index];
        if (control.kind == DialogControl::Kind::Button) {
            const int id = control.id;
            QObject::connect(static_cast<QPushButton*>(control.widget), &QPushButton::clicked, &window,
                             [&shown, id] { HandleCommand(shown, id, true); });
        } else if (dialog.controls[index].notify) {
            ConnectNotifications(shown, control);
        }
    }

    ExecWithModalPump(window);
    ReadAllStates(shown);
    if (shown.failure) std::rethrow_exception(shown.failure);
    return shown.result;
}

}  // namespace platform
