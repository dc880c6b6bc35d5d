/*
 * Opens notice windows on the desktop. Each is a framed window holding a close button and a scroll
 * pane with a text list of the notice text, placed high or low. The close button closes its
 * parent, the notice.
 */
#include "ui/notice_window.h"

#include "core/client_state.h"
#include "ui/desktop.h"

namespace ui {
namespace {

class NoticeCloseButton : public Button {
public:
    using Button::Button;
    void OnClick() override { Close(ParentWindow()); }
};

}  // namespace

NoticeWindow::NoticeWindow(Window* parent, const std::string& text, bool low)
    : FrameWindow(parent, low ? kNoticeLowRectangle : kNoticeRectangle, kNoticeBank, kNoticePicture) {
    closeButton = new NoticeCloseButton(this, kNoticeCloseButton);
    pane = new ScrollPane(this, kNoticeTextPane);
    textList = new TextList(pane, Region(0, kNoticeTextWidth, 0, 0), client::g_client.fonts.normal, kTextWhite, kTextRed);
    textList->AddLine(text);
}

NoticeWindow* ShowNotice(const std::string& text) {
    // An empty or one-character text opens nothing.
    if (text.size() <= 1) return nullptr;
    return ShowNoticeAt(text, false);
}

NoticeWindow* ShowNoticeAt(const std::string& text, bool low) {
    Window* root = GetDesktop();
    if (root == nullptr) return nullptr;
    return new NoticeWindow(root, text, low);
}

}  // namespace ui
