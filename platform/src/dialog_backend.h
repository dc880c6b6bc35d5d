// The boundary between the layer and its Qt back end (QuorinDialogsQt.so). The layer never links Qt:
// it loads the back end beside itself when the first box or dialog is shown in a session with a
// display, and binds the two entries below. Both sides are built from this tree by one compiler, so
// the dialog record crosses as the C++ struct.
#pragma once

#include <climits>

#include "platform/dialog.h"

extern "C" {
// Shows a box; returns its DialogResult, or kDialogBackendUnavailable.
typedef int (*QuorinDialogsQtMessageBoxFunction)(const char* title, const char* text, int buttons, int icon);
// Runs the dialog and writes the final states into it; returns the id that ended it, kResultCancel
// when closed, or kDialogBackendUnavailable.
typedef int (*QuorinDialogsQtRunDialogFunction)(platform::DialogDescription* dialog);
// Gives the back end the pump its modal loops run meanwhile (see platform::SetModalPump).
typedef void (*QuorinDialogsQtSetModalPumpFunction)(void (*pump)());
}

namespace platform {

constexpr const char* kDialogBackendFile = "QuorinDialogsQt.so";
constexpr const char* kDialogBackendMessageBoxEntry = "QuorinDialogsQtMessageBox";
constexpr const char* kDialogBackendRunDialogEntry = "QuorinDialogsQtRunDialog";
constexpr const char* kDialogBackendSetModalPumpEntry = "QuorinDialogsQtSetModalPump";

// Returned by the back end when it cannot show anything here (no display it can reach, a
// non-widget application, a call from a thread other than the GUI thread). Never a button id.
constexpr int kDialogBackendUnavailable = INT_MIN;

// Said when the back end loaded but answered kDialogBackendUnavailable.
constexpr const char* kDialogBackendCannotShow =
    "the dialog back end cannot show windows here (no display, or not its thread)";

struct DialogBackend {
    QuorinDialogsQtMessageBoxFunction showMessageBox;
    QuorinDialogsQtRunDialogFunction runDialog;
};

// The back end, loaded on the first call; nullptr when it cannot be loaded (said once on stderr).
const DialogBackend* LoadedDialogBackend();

// Says once per process on stderr that boxes and dialogs are answered as in headless mode.
void ReportDialogFallback(const char* reason);

}  // namespace platform
