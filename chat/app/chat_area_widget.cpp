/*
 * Draws the model's chat lines on a black off-screen picture, with the newest line shown at the
 * bottom. A vertical scroll bar holds the index of the lowest line drawn. Scroll-bar moves and the
 * mouse wheel change that index and repaint. LinesChanged repaints only while the bar sits at its
 * maximum.
 */
#include "chat_area_widget.h"

#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

namespace {

QColor ToColor(chat::Colour colour) { return QColor(colour.red, colour.green, colour.blue); }
constexpr int kMargin = 4;

}  // namespace

ChatAreaWidget::ChatAreaWidget(const chat::ChatModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    scroll_ = new QScrollBar(Qt::Vertical, this);
    // There is one scroll position per model line, so the value is directly an index into
    // area.lines, and starting at the maximum shows the newest end.
    scroll_->setRange(0, static_cast<int>(chat::kChatAreaLines) - 1);
    scroll_->setValue(scroll_->maximum());
    connect(scroll_, &QScrollBar::valueChanged, this, [this] { update(); });
    setAutoFillBackground(false);
    setMinimumSize(200, 120);
}

void ChatAreaWidget::LinesChanged() {
    if (scroll_->value() == scroll_->maximum()) update();
}

void ChatAreaWidget::resizeEvent(QResizeEvent* event) {
    const int width = scroll_->sizeHint().width();
    scroll_->setGeometry(event->size().width() - width, 0, width, event->size().height());
    QWidget::resizeEvent(event);
}

void ChatAreaWidget::wheelEvent(QWheelEvent* event) {
    // A standard wheel notch reports 120, so each notch moves one line; rolling forward gives a
    // positive delta and lowers the value toward older lines.
    scroll_->setValue(scroll_->value() - event->angleDelta().y() / 120);
}

void ChatAreaWidget::paintEvent(QPaintEvent*) {
    // Drawn off screen first, so a repaint never flickers.
    QPixmap picture(size());
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setFont(font());
    const int areaWidth = width() - scroll_->width() - 2 * kMargin;
    int bottom = height() - kMargin;
    // Lines are stacked upward from the bottom margin, walking back through indices until the top
    // edge is passed, and empty lines take no space; with height 120, a first line of two 15-pixel
    // rows lands at 86 to 116.
    for (int index = scroll_->value(); index >= 0 && bottom > 0; --index) {
        const chat::ChatLine& line = model_->area.lines[static_cast<size_t>(index)];
        if (line.text.empty()) continue;
        const QString text = QString::fromUtf8(line.text.data(), static_cast<qsizetype>(line.text.size()));
        // The very tall rectangle only measures the wrapped height, so the measurement is never
        // clipped.
        const QRect bounds = painter.boundingRect(QRect(kMargin, 0, areaWidth, 100000), Qt::TextWordWrap, text);
        bottom -= bounds.height();
        const QRect place(kMargin, bottom, areaWidth, bounds.height());
        painter.setPen(ToColor(line.colour));
        painter.drawText(place, Qt::TextWordWrap, text);
        const std::string speaker = chat::SpeakerOf(line);
        if (!speaker.empty()) {
            painter.setPen(ToColor(chat::colours::kSpeaker));
            // The speaker text is drawn over the same rectangle in the speaker colour, so it
            // covers the line's opening characters when the text begins with it.
            painter.drawText(place, Qt::TextWordWrap, QString::fromUtf8(speaker.c_str()));
        }
    }
    painter.end();
    QPainter(this).drawPixmap(0, 0, picture);
}
