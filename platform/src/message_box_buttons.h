// The buttons of each message-box kind, shared by the headless answers and the Qt back end so both
// offer the same buttons in the same order. Header-only: the back end uses no symbol of the layer.
#pragma once

#include <vector>

#include "platform/dialog.h"

namespace platform {

// DialogResult values of the box's buttons, left to right; the first is the default.
inline std::vector<int> BoxButtonResults(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::Ok: return {kResultOk};
        case BoxButtons::OkCancel: return {kResultOk, kResultCancel};
        case BoxButtons::YesNo: return {kResultYes, kResultNo};
        case BoxButtons::YesNoCancel: return {kResultYes, kResultNo, kResultCancel};
        case BoxButtons::RetryCancel: return {kResultRetry, kResultCancel};
        case BoxButtons::AbortRetryIgnore: return {kResultAbort, kResultRetry, kResultIgnore};
    }
    // A value outside the enumeration (a cast from a stored number): the plain OK box.
    return {kResultOk};
}

// What closing the box (Escape, the window's close button) means: its Cancel button where it has
// one, else the answer that stops or declines.
inline int BoxEscapeResult(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::Ok: return kResultOk;
        case BoxButtons::OkCancel:
        case BoxButtons::YesNoCancel:
        case BoxButtons::RetryCancel: return kResultCancel;
        case BoxButtons::YesNo: return kResultNo;
        case BoxButtons::AbortRetryIgnore: return kResultAbort;
    }
    return kResultOk;
}

// "OK", "Cancel", "Yes", ...; nullptr for a value that is no box button.
inline const char* BoxResultCaption(int result) {
    switch (result) {
        case kResultOk: return "OK";
        case kResultCancel: return "Cancel";
        case kResultAbort: return "Abort";
        case kResultRetry: return "Retry";
        case kResultIgnore: return "Ignore";
        case kResultYes: return "Yes";
        case kResultNo: return "No";
        default: return nullptr;
    }
}

}  // namespace platform
