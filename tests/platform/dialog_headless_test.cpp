// Dialogs without a display: one line naming the buttons, scripted presses taken in order, the
// command handler consulted for each press, default buttons, and the states handed back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../platform/src/headless_answers.h"
#include "platform/dialog.h"

namespace {

using platform::DialogControl;
using platform::DialogDescription;
using Kind = DialogControl::Kind;

constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kSwearFilter = 1002;
constexpr int kApply = 1006;
constexpr int kHelp = 1007;
constexpr int kAdvanced = 1008;
constexpr int kVolume = 1010;

// Builds a button that is enabled and not the default unless told otherwise, so only the cases
// about defaults or disabled buttons need to pass the two flags.
DialogControl Button(int id, const char* caption, bool isDefault = false, bool enabled = true) {
    DialogControl control;
    control.kind = Kind::Button;
    control.id = id;
    control.caption = caption;
    control.isDefault = isDefault;
    control.enabled = enabled;
    return control;
}

// Builds a control of any kind with only kind, id and caption set; every other field keeps the
// DialogControl default.
DialogControl Control(Kind kind, int id, const char* caption = "") {
    DialogControl control;
    control.kind = kind;
    control.id = id;
    control.caption = caption;
    return control;
}

// A settings dialog: a check box, a slider, OK (the default), Cancel, an "Apply" button that raises
// the slider without ending the dialog, a disabled "Help" and a hidden "Advanced".
DialogDescription SettingsDialog(std::vector<int>* presses) {
    DialogDescription dialog;
    dialog.title = "Audio Settings";
    dialog.controls.push_back(Control(Kind::CheckBox, kSwearFilter, "&Swear filter"));
    DialogControl volume = Control(Kind::Slider, kVolume);
    volume.value = 5;
    dialog.controls.push_back(volume);
    dialog.controls.push_back(Button(kOk, "OK", true));
    dialog.controls.push_back(Button(kCancel, "&Cancel"));
    dialog.controls.push_back(Button(kApply, "&Apply"));
    dialog.controls.push_back(Button(kHelp, "Help", false, false));
    DialogControl advanced = Button(kAdvanced, "Advanced");
    // Hidden, so it is left out of the printed button line and a script naming it falls back to
    // the default. The disabled Help is still printed.
    advanced.visible = false;
    dialog.controls.push_back(advanced);
    // Each press is recorded before anything else. Returning true lets the press end the dialog,
    // so only Apply keeps it open. Each Apply adds 10 to the slider and toggles the check box.
    dialog.onCommand = [presses](DialogDescription& d, int id) {
        presses->push_back(id);
        if (id != kApply) return true;
        d.Find(kVolume)->value += 10;
        d.Find(kSwearFilter)->checked = !d.Find(kSwearFilter)->checked;
        return false;
    };
    return dialog;
}

class HeadlessDialog : public ::testing::Test {
protected:
    // Runs before each test and turns on the headless path, so no test here opens a window.
    void SetUp() override { setenv("QUORIN_HEADLESS", "1", 1); }
    // Clears the script after each test, so no test starts with answers left over from the one
    // before.
    void TearDown() override { Script(nullptr); }

    // Sets or removes the answers variable, then calls ResetHeadlessAnswers. This way the change
    // is picked up before the next RunDialog.
    static void Script(const char* answers) {
        if (answers == nullptr) {
            unsetenv("QUORIN_ANSWERS");
        } else {
            setenv("QUORIN_ANSWERS", answers, 1);
        }
        platform::ResetHeadlessAnswers();
    }
};

// One scripted run: the answers (null means no script at all), the result RunDialog must return,
// the ids the handler must see, and whether stderr must carry a warning.
struct DialogCase {
    const char* answers;
    int expected;
    std::vector<int> presses;  // what the command handler saw, in order
    bool warns;
};

TEST_F(HeadlessDialog, PressesTheScriptedButtonsInOrder) {
    const DialogCase cases[] = {
        {nullptr, kOk, {kOk}, false},
        {"cancel", kCancel, {kCancel}, false},          // accelerator marks and case do not matter
        {" &Cancel ", kCancel, {kCancel}, false},
        {"2", kCancel, {kCancel}, false},               // the button's id
        {"apply,apply,cancel", kCancel, {kApply, kApply, kCancel}, false},
        {"1006", kOk, {kApply, kOk}, false},             // used up after a press that did not end it
        {",Cancel", kOk, {kOk}, false},                  // empty entry: the default
        {"Maybe", kOk, {kOk}, true},                      // no such button
        {"Help", kOk, {kOk}, true},                       // disabled: a player could not press it
        {"advanced", kOk, {kOk}, true},                   // hidden: neither
        {"9999", kOk, {kOk}, true},                       // no such id
        {"[close]", platform::kResultCancel, {}, false},  // closed by its window: no button pressed
    };
    // Each case builds a fresh dialog and a fresh presses vector, so the slider and check-box
    // changes made by Apply never carry over into the next case.
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(std::string("answers: ") + (c.answers != nullptr ? c.answers : "(none)"));
        Script(c.answers);
        std::vector<int> presses;
        DialogDescription dialog = SettingsDialog(&presses);
        // Only RunDialog's output is captured, since the headless path writes its button line and
        // any warnings to stderr.
        testing::internal::CaptureStderr();
        EXPECT_EQ(platform::RunDialog(dialog), c.expected);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(presses, c.presses);
        // Visible buttons are listed in control order with accelerator marks removed: "&Cancel"
        // shows as [Cancel], and the disabled Help is listed. Advanced is hidden, and the check
        // box and slider are not buttons, so none of them appear.
        const std::string line = "Audio Settings: [OK] [Cancel] [Apply] [Help]\n";
        if (c.warns) {
            // rfind(line, 0) == 0 checks that the log starts with the button line. The warning
            // must say the entry matched nothing and that the default "OK" was pressed instead.
            EXPECT_EQ(log.rfind(line, 0), 0u) << log;
            EXPECT_NE(log.find("matches no button"), std::string::npos) << log;
            EXPECT_NE(log.find("pressing \"OK\""), std::string::npos) << log;
        } else {
            // Without a warning the log must be exactly the one line, so any extra output fails
            // the case.
            EXPECT_EQ(log, line);
        }
    }
}

TEST_F(HeadlessDialog, HandsBackWhatTheCommandHandlerChanged) {
    // Three Apply presses then OK: the volume goes 5 + 3 × 10 = 35, and the box toggles off, on,
    // off, on, ending ticked.
    Script("Apply,Apply,Apply,OK");
    std::vector<int> presses;
    DialogDescription dialog = SettingsDialog(&presses);
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::RunDialog(dialog), kOk);
    // The captured text is thrown away; the call only ends the capture begun above.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(dialog.Find(kVolume)->value, 35);
    EXPECT_TRUE(dialog.Find(kSwearFilter)->checked);
}

TEST_F(HeadlessDialog, AHandlerMayRefuseToEndUntilTheStateIsRight) {
    // OK is refused while the box is unticked; "Apply" ticks it.
    Script("OK,Apply,OK");
    std::vector<int> presses;
    DialogDescription dialog = SettingsDialog(&presses);
    // Apply only ticks the box and never ends the dialog, since the first condition is false for
    // it. OK ends the dialog only once the box is ticked, and any other id ends it at once. So the
    // first OK is refused, Apply ticks, and the second OK is accepted.
    dialog.onCommand = [&presses](DialogDescription& d, int id) {
        presses.push_back(id);
        if (id == kApply) d.Find(kSwearFilter)->checked = true;
        return id != kApply && (id != kOk || d.Find(kSwearFilter)->checked);
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::RunDialog(dialog), kOk);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(presses, (std::vector<int>{kOk, kApply, kOk}));
}

TEST_F(HeadlessDialog, ClosesADialogWhoseDefaultNeverEndsIt) {
    // Nothing could ever end this dialog without a player: it must not spin.
    Script("Apply");
    std::vector<int> presses;
    DialogDescription dialog = SettingsDialog(&presses);
    // Refuses every press, including the default, so nothing can end the dialog.
    dialog.onCommand = [&presses](DialogDescription&, int id) {
        presses.push_back(id);
        return false;
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::RunDialog(dialog), platform::kResultCancel);
    const std::string log = testing::internal::GetCapturedStderr();
    // The scripted Apply is refused and the script is spent. The default OK is then pressed once
    // and refused too, so RunDialog closes the dialog with kResultCancel instead of pressing OK
    // again.
    EXPECT_EQ(presses, (std::vector<int>{kApply, kOk}));
    EXPECT_NE(log.find("closing it"), std::string::npos) << log;
}

TEST_F(HeadlessDialog, DefaultButtonRules) {
    struct DefaultCase {
        const char* name;
        std::vector<DialogControl> controls;
        int expected;
    };
    // No script is set, so the default is pressed. A marked, enabled default wins. If none is
    // marked, the first button wins and the label and check box before it are skipped. A disabled
    // marked default and a disabled earlier button are both passed over. With no button at all the
    // dialog closes. No handler is set, and each press still ends the dialog.
    const DefaultCase cases[] = {
        {"marked default", {Button(kCancel, "Cancel"), Button(kOk, "OK", true)}, kOk},
        {"first button when none is marked",
         {Control(Kind::Label, -1, "Text"), Control(Kind::CheckBox, 1000, "Box"), Button(kCancel, "Cancel"),
          Button(kOk, "OK")},
         kCancel},
        {"a disabled default gives way to the first enabled button",
         {Button(kHelp, "Help", false, false), Button(kOk, "OK", true, false), Button(kCancel, "Cancel")},
         kCancel},
        {"no button at all: closed", {Control(Kind::Label, -1, "Just text")}, platform::kResultCancel},
    };
    for (const DefaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so only the default rules decide the press.
        Script(nullptr);
        DialogDescription dialog;
        dialog.title = "Defaults";
        dialog.controls = c.controls;
        testing::internal::CaptureStderr();
        EXPECT_EQ(platform::RunDialog(dialog), c.expected);
        testing::internal::GetCapturedStderr();
    }
}

// The licence and what's-new notices, and the display settings with their nested lighting dialog,
// share one script in the order the program asks.
TEST_F(HeadlessDialog, NestedDialogsAndBoxesShareTheScript) {
    // One script is spent across four calls in turn. "I Agree" ends the licence, and "Lighting"
    // goes to the display dialog. "Cancel" goes to the lighting dialog its handler opens, "OK"
    // then ends the display dialog, and "No" answers the message box.
    Script("I Agree,Lighting,Cancel,OK,No");
    DialogDescription license;
    license.title = "License Agreement";
    DialogControl text = Control(Kind::TextArea, 1001);
    text.text = "Terms\r\nMore terms";
    text.editable = false;
    // The text area is not a button, so the licence line lists only its two buttons.
    license.controls = {text, Button(1, "I Agree", true), Button(2, "I Disagree")};

    int nestedResult = 0;
    DialogDescription display;
    display.title = "Display Settings";
    display.controls = {Button(1, "OK", true), Button(1006, "Lighting"), Button(2, "Cancel")};
    // Returns false after the nested run, so Lighting never ends the display dialog; the nested
    // result comes out through nestedResult.
    display.onCommand = [&nestedResult](DialogDescription&, int id) {
        if (id != 1006) return true;
        DialogDescription lighting;
        lighting.title = "Dynamic Lighting Options";
        lighting.controls = {Button(1, "OK", true), Button(2, "Cancel")};
        nestedResult = platform::RunDialog(lighting);
        return false;
    };

    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::RunDialog(license), 1);
    // The read-only text, with its \r\n, is handed back exactly as given.
    EXPECT_EQ(license.Find(1001)->text, "Terms\r\nMore terms");
    EXPECT_EQ(platform::RunDialog(display), 1);
    // 2 is the nested dialog's Cancel id, the answer the script gave it.
    EXPECT_EQ(nestedResult, 2);
    EXPECT_EQ(platform::ShowMessageBox("What's New", "Would you like to see what is new in this version?",
                                       platform::BoxButtons::YesNo),
              platform::kResultNo);
    // The lines follow the order of the calls, with the nested dialog's line between the two outer
    // ones. The message box prints its title and text, not its buttons.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "License Agreement: [I Agree] [I Disagree]\n"
              "Display Settings: [OK] [Lighting] [Cancel]\n"
              "Dynamic Lighting Options: [OK] [Cancel]\n"
              "What's New: Would you like to see what is new in this version?\n");
}

// Nothing is scripted; OK is the only button, and the test checks how the states are brought into
// range before they are handed back.
TEST_F(HeadlessDialog, StatesNoWidgetCouldHoldAreBroughtIntoRange) {
    Script(nullptr);
    DialogDescription dialog;
    dialog.title = "Tidy";
    DialogControl first = Control(Kind::RadioButton, 1, "a");
    first.group = 1;
    first.checked = true;
    // Copies the checked first radio button into the same group, so two choices start ticked; the
    // one earlier in control order keeps its tick.
    DialogControl second = first;
    second.id = 2;
    // A third copy moved to group 2, where it is the only choice and stays ticked.
    DialogControl otherGroup = first;
    otherGroup.id = 3;
    otherGroup.group = 2;
    DialogControl slider = Control(Kind::Slider, 4);
    slider.minimum = 10;
    slider.maximum = 20;
    // 99 lies above the maximum of 20 and is brought down to 20.
    slider.value = 99;
    DialogControl list = Control(Kind::ListBox, 5);
    list.items = {"one", "two"};
    // Index 2 is past the last of two items, so it becomes -1 (no selection) rather than 1. The
    // combo box's 0 is valid and stays.
    list.selection = 2;
    DialogControl combo = Control(Kind::ComboBox, 6);
    combo.items = {"one"};
    combo.selection = 0;
    dialog.controls = {first, second, otherGroup, slider, list, combo, Button(kOk, "OK")};
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::RunDialog(dialog), kOk);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(dialog.Find(1)->checked);
    EXPECT_FALSE(dialog.Find(2)->checked);  // one choice per group
    EXPECT_TRUE(dialog.Find(3)->checked);   // another group keeps its own
    EXPECT_EQ(dialog.Find(4)->value, 20);
    EXPECT_EQ(dialog.Find(5)->selection, -1);
    EXPECT_EQ(dialog.Find(6)->selection, 0);
}

}  // namespace
