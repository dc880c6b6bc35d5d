// Message boxes and modal dialogs. A dialog is described as data; the Qt back end shows it and is
// loaded only when the first box or dialog appears. In headless mode (QUORIN_HEADLESS=1, or no
// display) nothing blocks: each box or dialog writes one line "title: text" to stderr and is answered
// from QUORIN_ANSWERS, a comma-separated list of button captions taken in order (matched without
// regard to case), else by its default button. A dialog's button may also be named by its id; an
// empty entry takes the default; "[close]" closes a dialog as its window's close button would.
// Captions and texts are UTF-8.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace platform {

// Button identifiers returned by boxes and used for dialog buttons, in the classic numbering.
enum DialogResult : int {
    kResultNone = 0,
    kResultOk = 1,
    kResultCancel = 2,
    kResultAbort = 3,
    kResultRetry = 4,
    kResultIgnore = 5,
    kResultYes = 6,
    kResultNo = 7,
};

enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class BoxIcon { None, Error, Warning, Information, Question };

// Shows a box; returns the DialogResult of the button chosen. The first button is the default.
int ShowMessageBox(const std::string& title, const std::string& text, BoxButtons buttons = BoxButtons::Ok,
                   BoxIcon icon = BoxIcon::None, WindowHandle owner = nullptr);

struct DialogControl {
    enum class Kind {
        Label,
        Button,        // ends the dialog with its id unless the command handler says otherwise
        CheckBox,
        RadioButton,   // radio buttons with the same `group` exclude each other
        TextField,
        TextArea,      // multi-line text, read-only unless `editable`
        ListBox,
        ComboBox,
        Slider,
        GroupBox,
    };
    Kind kind = Kind::Label;
    int id = 0;
    std::string caption;  // label, button, check box, radio button and group box text
    // Dialog units: a quarter of the dialog font's average letter width across, an eighth of its line
    // height down. A zero width or height takes the control's natural size.
    int x = 0, y = 0, width = 0, height = 0;
    bool enabled = true;
    bool visible = true;      // a hidden button cannot be pressed, not even by a headless answer
    bool isDefault = false;   // the default button (Enter, and the headless answer)
    bool checked = false;     // check box, radio button
    int group = 0;            // radio button group
    std::string text;         // text field / text area contents
    bool editable = true;
    bool password = false;
    std::vector<std::string> items;  // list box, combo box (a drop-down list: picked, never typed)
    int selection = -1;
    int minimum = 0, maximum = 100, value = 0;  // slider
    // Every change the player makes to this control (check box, radio button, text, selection,
    // slider) calls onCommand with its id, so a dialog can follow its own inputs (enable "Login"
    // only while a name is typed). Such a call never ends the dialog; its result is ignored.
    bool notify = false;
};

struct DialogDescription {
    std::string title;
    int width = 0, height = 0;  // dialog units; zero: fitted around the controls
    std::string font;  // face name, empty for the desktop's
    int fontPoints = 8;
    std::vector<DialogControl> controls;
    // Called for every button press; return true to end the dialog with the button's id. May change
    // the controls, their rectangles and the dialog's size (the change shows at once). Null: every
    // button ends the dialog. Also called for changes of controls marked `notify`.
    std::function<bool(DialogDescription& dialog, int buttonId)> onCommand;

    DialogControl* Find(int id);
    const DialogControl* Find(int id) const;
};

// Shows the dialog modally; the controls hold their final states afterwards. Returns the id of the
// button that ended it, or kResultCancel when the window was closed.
int RunDialog(DialogDescription& dialog, WindowHandle owner = nullptr);

// The program's own work while a box or dialog waits for its answer: the pump set here runs about
// every 20 ms meanwhile (window messages, sockets, keep-alives), as a desktop's modal loop goes on
// dispatching the program's messages, so a player reading a box is not dropped by a server. It is
// never re-entered: a box opened from inside the pump waits without it. In headless mode
// QUORIN_ANSWER_DELAY_MS (a number of milliseconds) holds each answer that long, pumping meanwhile,
// as a player who reads before pressing.
using ModalPump = void (*)();
void SetModalPump(ModalPump pump);
// Runs the pump once; nothing when none is set or it is already running.
void RunModalPump();
// The headless hold: QUORIN_ANSWER_DELAY_MS of pumping (none when unset).
void HoldHeadlessAnswer();

// True in headless mode.
bool IsHeadless();

}  // namespace platform
