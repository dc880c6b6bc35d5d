// The notice window: where refusals, results and other short texts reach the player. Every notice
// opens its own window, so several can be open at once.
#pragma once

#include <string>

#include "ui/controls.h"
#include "ui/scroll.h"
#include "ui/text_list.h"

namespace ui {

inline const Region kNoticeRectangle(208, 433, 77, 244);
inline const Region kNoticeLowRectangle(208, 433, 157, 324);
inline const Region kNoticeCloseButton(155, 217, 146, 159);
inline const Region kNoticeTextPane(9, 217, 7, 140);
inline constexpr int32_t kNoticeTextWidth = 198;
inline constexpr int32_t kNoticeBank = 0;
inline constexpr int32_t kNoticePicture = 210;

class NoticeWindow : public FrameWindow {
public:
    NoticeWindow(Window* parent, const std::string& text, bool low);

    TextList* textList = nullptr;
    ScrollPane* pane = nullptr;
    Button* closeButton = nullptr;
};

// Opens a notice with the text when it is longer than one character; null otherwise or without a
// desktop.
NoticeWindow* ShowNotice(const std::string& text);
// Opens a notice with any text, at the low position when asked.
NoticeWindow* ShowNoticeAt(const std::string& text, bool low);

}  // namespace ui
