// Boxes and dialogs without a display: one line on stderr each, answered from the script of
// headless_answers.h or by the default button. Never blocks.
#pragma once

#include <string>
#include <string_view>

#include "platform/dialog.h"

namespace platform {

int HeadlessMessageBox(const std::string& title, const std::string& text, BoxButtons buttons);
int HeadlessRunDialog(DialogDescription& dialog);

// The text on one line: line breaks become the two characters "\n", carriage returns are dropped.
std::string OneLine(std::string_view text);

}  // namespace platform
