// The Qt back end's own procedures, behind the two C entries the platform layer binds.
#pragma once

#include <string>

#include "platform/dialog.h"

namespace platform {

// Makes sure a QApplication exists on this thread: an existing one is used as it is, else one is
// created and kept for later boxes. False when no widgets can be shown here.
bool EnsureQtApplication();

// Runs a modal dialog with the program's pump going on every 20 ms meanwhile.
void ExecWithModalPump(class QDialog& dialog);

int ShowQtMessageBox(const std::string& title, const std::string& text, BoxButtons buttons, BoxIcon icon);
int RunQtDialog(DialogDescription& dialog);

}  // namespace platform
