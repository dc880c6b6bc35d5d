// Message boxes: shown by the Qt back end when there is a display, answered from the script
// otherwise.
#include <cstdio>

#include "dialog_backend.h"
#include "dialog_headless.h"
#include "message_box_buttons.h"
#include "platform/dialog.h"

namespace platform {

int ShowMessageBox(const std::string& title, const std::string& text, BoxButtons buttons, BoxIcon icon,
                   WindowHandle owner) {
    // The owner is not used to place the box: the box is modal to the whole program either way.
    (void)owner;
    if (!IsHeadless()) {
        if (const DialogBackend* backend = LoadedDialogBackend()) {
            const int result = backend->showMessageBox(title.c_str(), text.c_str(), static_cast<int>(buttons),
                                                       static_cast<int>(icon));
            if (result != kDialogBackendUnavailable) return result;
            ReportDialogFallback(kDialogBackendCannotShow);
        }
    }
    HoldHeadlessAnswer();
    return HeadlessMessageBox(title, text, buttons);
}

}  // namespace platform
