// The chat area: the model's 60 lines drawn word-wrapped from the bottom up, each in its colour,
// speakers of chat lines in cyan; a scroll bar picks the newest line shown.
#pragma once

#include <QScrollBar>
#include <QWidget>

#include "chat/chat_model.h"

class ChatAreaWidget : public QWidget {
public:
    ChatAreaWidget(const chat::ChatModel* model, QWidget* parent);
    // Called after lines were added: follows the newest line unless the user scrolled back.
    void LinesChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    const chat::ChatModel* model_;
    QScrollBar* scroll_;
};
