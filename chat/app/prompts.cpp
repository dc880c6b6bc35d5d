/*
 * Builds platform dialog descriptions for the program's modal prompts and runs them. AskText lays
 * out a label, a text field and Okay/Cancel buttons, and AskFont a combo box with the same
 * buttons. After the dialog returns Okay, each reads the input control back from the description
 * by its id. Tell passes straight to the platform message box.
 */
#include "prompts.h"

#include "platform/dialog.h"

namespace {

// Identifies the input control, the text field or the combo box, so Find can read its value back
// after the dialog runs.
constexpr int kTextId = 100;
constexpr int kOkayId = platform::kResultOk;
constexpr int kCancelId = platform::kResultCancel;

}  // namespace

std::optional<std::string> AskText(const std::string& title, const std::string& question, const std::string& initial) {
    platform::DialogDescription dialog;
    dialog.title = title;
    platform::DialogControl label;
    label.caption = question;
    label.x = 7, label.y = 7, label.width = 200, label.height = 10;
    platform::DialogControl field;
    field.kind = platform::DialogControl::Kind::TextField;
    field.id = kTextId;
    field.text = initial;
    field.x = 7, field.y = 20, field.width = 200, field.height = 12;
    platform::DialogControl okay;
    okay.kind = platform::DialogControl::Kind::Button;
    okay.id = kOkayId;
    okay.caption = "Okay";
    okay.isDefault = true;
    okay.x = 100, okay.y = 38, okay.width = 50, okay.height = 14;
    // Cancel is copied from Okay so it keeps the kind, size and row; at x 157 it starts 7 units
    // past Okay's right edge (100 + 50).
    platform::DialogControl cancel = okay;
    cancel.id = kCancelId;
    cancel.caption = "Cancel";
    cancel.isDefault = false;
    cancel.x = 157;
    dialog.controls = {label, field, okay, cancel};
    // Any result but Okay, including Cancel, gives no answer; otherwise the field's text is read
    // back from the description.
    if (platform::RunDialog(dialog) != kOkayId) return std::nullopt;
    return dialog.Find(kTextId)->text;
}

std::optional<std::string> AskFont(const std::vector<std::string>& faces, const std::string& current) {
    platform::DialogDescription dialog;
    dialog.title = "Choose Font";
    platform::DialogControl list;
    list.kind = platform::DialogControl::Kind::ComboBox;
    list.id = kTextId;
    list.items = faces;
    list.selection = 0;
    // If the current face is absent the selection stays at the first entry; with duplicate faces
    // the last match wins.
    for (size_t i = 0; i < faces.size(); ++i) {
        if (faces[i] == current) list.selection = static_cast<int>(i);
    }
    list.x = 7, list.y = 7, list.width = 150, list.height = 12;
    platform::DialogControl okay;
    okay.kind = platform::DialogControl::Kind::Button;
    okay.id = kOkayId;
    okay.caption = "Okay";
    okay.isDefault = true;
    okay.x = 50, okay.y = 26, okay.width = 50, okay.height = 14;
    platform::DialogControl cancel = okay;
    cancel.id = kCancelId;
    cancel.caption = "Cancel";
    cancel.isDefault = false;
    // 107 is Okay's right edge (50 + 50) plus the same 7-unit gap.
    cancel.x = 107;
    dialog.controls = {list, okay, cancel};
    if (platform::RunDialog(dialog) != kOkayId) return std::nullopt;
    const platform::DialogControl* chosen = dialog.Find(kTextId);
    // The range check covers an empty face list, where selection 0 is not a valid index, and any
    // out-of-range selection the dialog returns.
    if (chosen->selection < 0 || chosen->selection >= static_cast<int>(faces.size())) return std::nullopt;
    return faces[static_cast<size_t>(chosen->selection)];
}

void Tell(const std::string& title, const std::string& text) { platform::ShowMessageBox(title, text); }
