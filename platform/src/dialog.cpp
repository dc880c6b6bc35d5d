// Modal dialogs described as data: checked and tidied here, then shown by the Qt back end, or
// answered from the script in headless mode.
#include <algorithm>
#include <map>

#include "dialog_backend.h"
#include "dialog_headless.h"
#include "platform/dialog.h"

namespace platform {
namespace {

// States a widget could never hold are brought into range before the dialog is shown, so both the
// back end and the headless path start from (and hand back) a state a player could have produced.
void TidyControls(DialogDescription& dialog) {
    std::map<int, bool> radioGroupHasChecked;
    for (DialogControl& control : dialog.controls) {
        switch (control.kind) {
            case DialogControl::Kind::RadioButton:
                // One choice per group: the first checked button of a group wins.
                if (control.checked) {
                    bool& taken = radioGroupHasChecked[control.group];
                    if (taken) control.checked = false;
                    taken = true;
                }
                break;
            case DialogControl::Kind::Slider:
                if (control.maximum < control.minimum) control.maximum = control.minimum;
                control.value = std::clamp(control.value, control.minimum, control.maximum);
                break;
            case DialogControl::Kind::ListBox:
            case DialogControl::Kind::ComboBox:
                if (control.selection < -1 || control.selection >= static_cast<int>(control.items.size())) {
                    control.selection = -1;
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace

DialogControl* DialogDescription::Find(int id) {
    for (DialogControl& control : controls) {
        if (control.id == id) return &control;
    }
    return nullptr;
}

const DialogControl* DialogDescription::Find(int id) const {
    for (const DialogControl& control : controls) {
        if (control.id == id) return &control;
    }
    return nullptr;
}

int RunDialog(DialogDescription& dialog, WindowHandle owner) {
    // The owner is not used to place the dialog: it is modal to the whole program either way.
    (void)owner;
    TidyControls(dialog);
    if (!IsHeadless()) {
        if (const DialogBackend* backend = LoadedDialogBackend()) {
            const int result = backend->runDialog(&dialog);
            if (result != kDialogBackendUnavailable) return result;
            ReportDialogFallback(kDialogBackendCannotShow);
        }
    }
    HoldHeadlessAnswer();
    return HeadlessRunDialog(dialog);
}

}  // namespace platform
