// The clipboard as 8-bit text in the current code page (SystemAnsiCodePage), the form the client's
// older text fields take it in. With a display the system clipboard is used; headless runs and
// tests have a clipboard of the process's own, which SetClipboardText fills.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The clipboard's text converted to the current code page; characters the code page lacks become
// '?'. Empty when the clipboard holds no text.
std::string ClipboardText();

// Puts 8-bit text in the current code page on the clipboard. False when the system refused it.
bool SetClipboardText(std::string_view codePageText);

}  // namespace platform
