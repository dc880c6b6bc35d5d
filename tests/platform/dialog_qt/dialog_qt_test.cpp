// The Qt back end for real, on Qt's off-screen platform: the test finds the box or dialog the layer
// shows, works its widgets as a player would, and checks what comes back.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dialog.h"

// Readable failure messages for Qt strings.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using platform::DialogControl;
using platform::DialogDescription;
using Kind = DialogControl::Kind;

// Polling for the modal window: short steps, a limit far beyond any machine's need.
constexpr int kPollMilliseconds = 10;
// 6000 steps of 10 ms allow about 60 seconds before a test gives up on a modal window.
constexpr int kPollAttempts = 6000;

// The polling start kept by Schedule when no application exists yet; ApplicationCreated runs and
// clears it.
std::function<void()> whenApplicationExists;

// Registered through Q_COREAPP_STARTUP_FUNCTION, so it runs when the application is constructed.
// It moves the callback out and clears the global before calling it. The callback runs at most
// once, and anything it schedules again is not wiped out.
void ApplicationCreated() {
    if (whenApplicationExists) {
        std::function<void()> start = std::move(whenApplicationExists);
        whenApplicationExists = nullptr;
        start();
    }
}

}  // namespace

// Lets a test schedule its clicks when the back end creates the application.
Q_COREAPP_STARTUP_FUNCTION(ApplicationCreated)

namespace {

// Runs `act` (from the event loop of the box or dialog) once a modal window is up.
void WhenModalShows(std::function<void(QWidget*)> act, int attemptsLeft = kPollAttempts) {
    // Each step is a one-shot timer on the running event loop, and the lambda holds its own copies
    // of act and the count. The action runs only on a visible modal window; otherwise the poll
    // retries with one fewer attempt. At zero it records a failure and closes all windows, so the
    // blocked RunDialog or ShowMessageBox can return instead of waiting forever.
    QTimer::singleShot(kPollMilliseconds, [act, attemptsLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            act(modal);
        } else if (attemptsLeft > 0) {
            WhenModalShows(act, attemptsLeft - 1);
        } else {
            ADD_FAILURE() << "no modal window appeared";
            QApplication::closeAllWindows();
        }
    });
}

// Before the first box the back end creates the application itself; after it, the test schedules
// on the existing one.
void Schedule(std::function<void(QWidget*)> act) {
    // With an application the timers can start now. Otherwise the start is deferred until
    // ApplicationCreated fires inside the back end's own construction of the application.
    if (QCoreApplication::instance() != nullptr) {
        WhenModalShows(std::move(act));
    } else {
        // Only one deferred start is held; a second call before any application exists would
        // replace the first.
        whenApplicationExists = [act] { WhenModalShows(act); };
    }
}

template <typename Widget>
Widget* ControlWidget(QWidget* window, int id) {
    // The back end names each widget "control" plus its id, for example "control1002". A missing
    // widget is reported with its id and the null is handed back.
    auto* widget = window->findChild<Widget*>(QStringLiteral("control%1").arg(id));
    EXPECT_NE(widget, nullptr) << "control " << id;
    return widget;
}

// Builds a control with position and size in dialog units, which the back end scales by the font
// rather than using as pixels.
DialogControl Control(Kind kind, int id, const char* caption, int x, int y, int width, int height) {
    DialogControl control;
    control.kind = kind;
    control.id = id;
    control.caption = caption;
    control.x = x;
    control.y = y;
    control.width = width;
    control.height = height;
    return control;
}

class QtDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // Before the first box: the layer decides per call, the back end starts Qt off screen.
        setenv("QUORIN_HEADLESS", "0", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
};

// Kept first: in a run of the whole program it is the one that sees no application yet.
TEST_F(QtDialogs, RunsADescribedDialogAndWritesTheStatesBack) {
    // Read before RunDialog, because the back end may create the application during the call; the
    // check afterwards applies only when none existed.
    const bool hadApplication = QCoreApplication::instance() != nullptr;

    DialogDescription dialog;
    dialog.title = "Settings";
    dialog.width = 200;
    dialog.height = 190;
    dialog.font = "Arial";
    dialog.fontPoints = 8;
    dialog.controls.push_back(Control(Kind::GroupBox, 1041, "Options", 2, 2, 196, 60));
    dialog.controls.push_back(Control(Kind::CheckBox, 1002, "Swear filter", 5, 10, 80, 10));
    // Starts checked. Its long caption is placed in a separate label named "control1001caption",
    // and one click on that label must clear the box.
    DialogControl gamepad = Control(Kind::CheckBox, 1001,
                                    "Gamepad Support - Uncheck this if, for instance, you are unable to move "
                                    "in-game or all your messages appear typed backwards.",
                                    5, 22, 150, 24);
    gamepad.checked = true;
    dialog.controls.push_back(gamepad);
    dialog.controls.push_back(Control(Kind::CheckBox, 1003, "No magic", 5, 48, 80, 10));
    DialogControl name = Control(Kind::TextField, 1010, "", 5, 66, 90, 12);
    name.text = "old";
    dialog.controls.push_back(name);
    DialogControl password = Control(Kind::TextField, 1011, "", 100, 66, 90, 12);
    password.text = "secret";
    password.password = true;
    dialog.controls.push_back(password);
    // Read-only, with \r\n line ends: the widget shows "\n", while the description must keep
    // "\r\n".
    DialogControl terms = Control(Kind::TextArea, 1012, "", 5, 80, 185, 24);
    terms.text = "Terms\r\nMore terms";
    terms.editable = false;
    dialog.controls.push_back(terms);
    DialogControl fast = Control(Kind::RadioButton, 1020, "Fast", 5, 108, 40, 10);
    fast.group = 1;
    fast.checked = true;
    DialogControl slow = Control(Kind::RadioButton, 1021, "Slow", 50, 108, 40, 10);
    slow.group = 1;
    DialogControl other = Control(Kind::RadioButton, 1022, "Other", 100, 108, 40, 10);
    other.group = 2;
    other.checked = true;
    // Fast and Slow share group 1 and Other is alone in group 2, so clicking Slow must untick Fast
    // but leave Other ticked.
    dialog.controls.insert(dialog.controls.end(), {fast, slow, other});
    DialogControl list = Control(Kind::ListBox, 1030, "", 5, 120, 60, 30);
    list.items = {"a", "b", "c"};
    list.selection = 0;
    // No selection is set here; selecting index 1 below must come back as 1.
    DialogControl combo = Control(Kind::ComboBox, 1031, "", 70, 120, 60, 50);
    combo.items = {"x", "y"};
    DialogControl slider = Control(Kind::Slider, 1032, "", 135, 120, 60, 12);
    slider.maximum = 10;
    slider.value = 3;
    dialog.controls.insert(dialog.controls.end(), {list, combo, slider});
    dialog.controls.push_back(Control(Kind::Label, -1, "Status: &none", 5, 155, 100, 10));
    DialogControl ok = Control(Kind::Button, 1, "OK", 5, 170, 50, 14);
    ok.isDefault = true;
    dialog.controls.push_back(ok);
    dialog.controls.push_back(Control(Kind::Button, 1006, "&Lighting", 75, 170, 50, 14));
    dialog.controls.push_back(Control(Kind::Button, 2, "Cancel", 145, 170, 50, 14));

    // "Lighting" opens a nested dialog and reports on the main one without ending it.
    bool handlerSawTick = false;
    int nestedResult = 0;
    // Any id but 1006 ends the dialog. For Lighting, the handler first reads the check box, which
    // must already show the earlier click on 1002. It then runs the nested dialog and changes the
    // label caption, ticks 1003 and disables 1010. It returns false, and the test then reads the
    // widgets to see that they show these changes.
    dialog.onCommand = [&](DialogDescription& d, int id) {
        if (id != 1006) return true;
        handlerSawTick = d.Find(1002)->checked;
        DialogDescription lighting;
        lighting.title = "Dynamic Lighting Options";
        lighting.controls = {Control(Kind::Button, 1, "OK", 5, 5, 50, 14),
                             Control(Kind::Button, 2, "Cancel", 60, 5, 50, 14)};
        nestedResult = platform::RunDialog(lighting);
        d.Find(-1)->caption = "Status: applied";
        d.Find(1003)->checked = true;
        d.Find(1010)->enabled = false;
        return false;
    };

    QString shownStatus;
    bool nameEnabledAfterCommand = true;
    bool noMagicShownTicked = false;
    bool passwordHidden = false;
    bool termsReadOnly = false;
    QString termsShown;
    int dialogWidth = 0;
    // Runs inside the dialog's event loop once it is modal; results are stored in the locals above
    // and checked after RunDialog returns.
    Schedule([&](QWidget* window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Settings"));
        dialogWidth = window->width();
        // Toggles 1002 from unticked to ticked; the handler must see this tick when Lighting is
        // pressed.
        ControlWidget<QCheckBox>(window, 1002)->click();
        // The long caption wraps in a label of its own; clicking it works the box.
        auto* caption = window->findChild<QLabel*>(QStringLiteral("control1001caption"));
        EXPECT_NE(caption, nullptr);
        if (caption != nullptr) QTest::mouseClick(caption, Qt::LeftButton);
        QLineEdit* nameField = ControlWidget<QLineEdit>(window, 1010);
        // Cleared before typing, so the text written back is exactly "new name" and not "old" with
        // more appended.
        nameField->clear();
        QTest::keyClicks(nameField, QStringLiteral("new name"));
        passwordHidden = ControlWidget<QLineEdit>(window, 1011)->echoMode() == QLineEdit::Password;
        auto* termsArea = ControlWidget<QPlainTextEdit>(window, 1012);
        termsReadOnly = termsArea->isReadOnly();
        termsShown = termsArea->toPlainText();
        ControlWidget<QRadioButton>(window, 1021)->click();
        ControlWidget<QListWidget>(window, 1030)->setCurrentRow(2);
        ControlWidget<QComboBox>(window, 1031)->setCurrentIndex(1);

        // Armed before the click, because the click does not return until the nested dialog ends.
        // The nested dialog can only end through this poll firing from its own event loop.
        WhenModalShows([](QWidget* nested) {
            EXPECT_EQ(nested->windowTitle(), QStringLiteral("Dynamic Lighting Options"));
            ControlWidget<QPushButton>(nested, 1)->click();
        });
        ControlWidget<QPushButton>(window, 1006)->click();  // returns once the nested dialog is done
        // Read after the handler has run, to check that its changes to the description reached the
        // widgets.
        shownStatus = ControlWidget<QLabel>(window, -1)->text();
        nameEnabledAfterCommand = ControlWidget<QLineEdit>(window, 1010)->isEnabled();
        noMagicShownTicked = ControlWidget<QCheckBox>(window, 1003)->isChecked();
        // Changed after the handler last read the states: only the final write-back carries it.
        ControlWidget<QSlider>(window, 1032)->setValue(7);
        // OK, id 1, ends the dialog because the handler returns true for it; RunDialog therefore
        // returns 1.
        ControlWidget<QPushButton>(window, 1)->click();
    });

    EXPECT_EQ(platform::RunDialog(dialog), 1);
    if (!hadApplication) {
        EXPECT_NE(QCoreApplication::instance(), nullptr) << "the back end made no application";
    }

    // Dialog units are scaled by the font, not taken as pixels.
    EXPECT_GT(dialogWidth, 200);
    // What the handler saw, and what its changes made the widgets show.
    EXPECT_TRUE(handlerSawTick);
    EXPECT_EQ(nestedResult, 1);
    EXPECT_EQ(shownStatus, QStringLiteral("Status: applied"));
    EXPECT_FALSE(nameEnabledAfterCommand);
    EXPECT_TRUE(noMagicShownTicked);
    EXPECT_TRUE(passwordHidden);
    EXPECT_TRUE(termsReadOnly);
    // The widget shows "\n" where the description holds "\r\n".
    EXPECT_EQ(termsShown, QStringLiteral("Terms\nMore terms"));
    // The final states, written back.
    EXPECT_TRUE(dialog.Find(1002)->checked);
    // Started checked and was toggled once through its caption label.
    EXPECT_FALSE(dialog.Find(1001)->checked);
    EXPECT_TRUE(dialog.Find(1003)->checked);
    EXPECT_EQ(dialog.Find(1010)->text, "new name");
    EXPECT_EQ(dialog.Find(1011)->text, "secret");
    EXPECT_EQ(dialog.Find(1012)->text, "Terms\r\nMore terms");  // read-only: handed back untouched
    // Clicking Slow moved the group 1 choice away from Fast.
    EXPECT_FALSE(dialog.Find(1020)->checked);
    EXPECT_TRUE(dialog.Find(1021)->checked);
    EXPECT_TRUE(dialog.Find(1022)->checked);  // another group
    EXPECT_EQ(dialog.Find(1030)->selection, 2);
    EXPECT_EQ(dialog.Find(1031)->selection, 1);
    EXPECT_EQ(dialog.Find(1032)->value, 7);
}

// A login dialog that follows its own inputs: "Login" is enabled only while the name has three
// characters, and "Options >>" shows a further field and enlarges the dialog.
TEST_F(QtDialogs, NotifiedChangesAndCommandsReshapeTheDialog) {
    constexpr int kName = 1000, kLogin = 1, kOptions = 1003, kServer = 1004;
    DialogDescription dialog;
    dialog.title = "Login";
    dialog.width = 150;
    dialog.height = 40;
    DialogControl name = Control(Kind::TextField, kName, "", 5, 5, 80, 12);
    // notify makes each edit of this field a command carrying its id. The server field lacks the
    // flag, so typing into it calls nothing.
    name.notify = true;
    DialogControl login = Control(Kind::Button, kLogin, "Login", 90, 5, 50, 14);
    login.enabled = false;
    login.isDefault = true;
    DialogControl server = Control(Kind::TextField, kServer, "", 5, 45, 80, 12);
    server.visible = false;
    dialog.controls = {name, login, Control(Kind::Button, kOptions, "Options >>", 90, 22, 50, 14), server};
    std::vector<int> commands;
    // On each name edit, Login is enabled once the text has at least three characters. Options
    // toggles the server field's visibility and the button caption, and switches the dialog height
    // between 40 and 70. Only Login returns true and ends the dialog.
    dialog.onCommand = [&commands](DialogDescription& d, int id) {
        commands.push_back(id);
        if (id == kName) {
            d.Find(kLogin)->enabled = d.Find(kName)->text.size() >= 3;
        } else if (id == kOptions) {
            const bool showing = !d.Find(kServer)->visible;
            d.Find(kServer)->visible = showing;
            d.Find(kOptions)->caption = showing ? "Options <<" : "Options >>";
            d.height = showing ? 70 : 40;
        }
        return id == kLogin;
    };

    // Each local starts at the opposite of its expected value, so a callback that never runs fails
    // every check.
    bool enabledAtStart = true, enabledAfterTwo = true, enabledAfterThree = false;
    bool serverShownAtStart = true, serverShownAfterOptions = false;
    int heightBefore = 0, heightAfter = 0;
    QString optionsCaption;
    Schedule([&](QWidget* window) {
        QPushButton* loginButton = ControlWidget<QPushButton>(window, kLogin);
        QLineEdit* nameField = ControlWidget<QLineEdit>(window, kName);
        QLineEdit* serverField = ControlWidget<QLineEdit>(window, kServer);
        enabledAtStart = loginButton->isEnabled();
        serverShownAtStart = serverField->isVisible();
        // "ab" makes two calls with length 2, below 3, so Login stays disabled. The "c" below
        // makes the length 3 and enables it; the handler sees the text as typed so far.
        QTest::keyClicks(nameField, QStringLiteral("ab"));
        enabledAfterTwo = loginButton->isEnabled();
        QTest::keyClicks(nameField, QStringLiteral("c"));
        enabledAfterThree = loginButton->isEnabled();
        heightBefore = window->height();
        // The height is read on both sides of the click, so the test can check the window grew
        // when the handler raised the dialog height from 40 to 70.
        ControlWidget<QPushButton>(window, kOptions)->click();
        heightAfter = window->height();
        serverShownAfterOptions = serverField->isVisible();
        optionsCaption = ControlWidget<QPushButton>(window, kOptions)->text();
        // The server field is filled only after Options has shown it; its text must still be
        // written back.
        QTest::keyClicks(serverField, QStringLiteral("irc.example"));
        loginButton->click();
    });

    EXPECT_EQ(platform::RunDialog(dialog), kLogin);
    EXPECT_FALSE(enabledAtStart);
    EXPECT_FALSE(enabledAfterTwo);
    EXPECT_TRUE(enabledAfterThree);
    EXPECT_FALSE(serverShownAtStart);
    EXPECT_TRUE(serverShownAfterOptions);
    EXPECT_GT(heightAfter, heightBefore);
    EXPECT_EQ(optionsCaption, QStringLiteral("Options <<"));
    // One call per typed character, none for the field that asked for none.
    EXPECT_EQ(commands, (std::vector<int>{kName, kName, kName, kOptions, kLogin}));
    EXPECT_EQ(dialog.Find(kName)->text, "abc");
    EXPECT_EQ(dialog.Find(kServer)->text, "irc.example");
}

// Hands back the QApplication that already exists, else makes one once. argc and argv are static
// so they stay valid as long as the application lives.
QApplication& OwnApplication() {
    static int argc = 1;
    static char name[] = "dialog_qt_test";
    static char* argv[] = {name, nullptr};
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

// A program with its own application (the stand-alone Qt programs): the back end uses it as it is.
TEST_F(QtDialogs, ClosingTheWindowCancelsAndKeepsTheStates) {
    QApplication& application = OwnApplication();
    DialogDescription dialog;
    dialog.title = "Volume";
    DialogControl slider = Control(Kind::Slider, 1032, "", 5, 5, 100, 12);
    slider.value = 10;
    dialog.controls = {slider, Control(Kind::Button, 1, "OK", 5, 20, 50, 14)};
    bool handlerCalled = false;
    // Records any call and would end the dialog; closing the window must not call it at all.
    dialog.onCommand = [&handlerCalled](DialogDescription&, int) { return handlerCalled = true; };
    // Moves the slider, then closes the window without pressing any button.
    Schedule([](QWidget* window) {
        ControlWidget<QSlider>(window, 1032)->setValue(60);
        window->close();
    });
    EXPECT_EQ(platform::RunDialog(dialog), platform::kResultCancel);
    // The back end used the test's own application rather than making another.
    EXPECT_EQ(QCoreApplication::instance(), &application);
    EXPECT_FALSE(handlerCalled);
    // Even on cancel the states are written back: 60 from the slider, not the starting 10.
    EXPECT_EQ(dialog.Find(1032)->value, 60);
}

TEST_F(QtDialogs, AnExceptionOfTheHandlerReachesTheCallerAfterTheDialogCloses) {
    OwnApplication();
    DialogDescription dialog;
    dialog.title = "Throws";
    dialog.controls = {Control(Kind::Button, 1, "OK", 5, 5, 50, 14)};
    dialog.onCommand = [](DialogDescription&, int) -> bool { throw std::runtime_error("handler failed"); };
    Schedule([](QWidget* window) { ControlWidget<QPushButton>(window, 1)->click(); });
    EXPECT_THROW(platform::RunDialog(dialog), std::runtime_error);
    // No modal widget is left, showing the dialog had closed before the exception reached the
    // caller.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(QtDialogs, MessageBoxesAnswerWithTheButtonClicked) {
    struct BoxCase {
        const char* name;
        platform::BoxButtons buttons;
        std::function<void(QMessageBox*)> act;
        int expected;
    };
    // Enter presses the first button, Retry in a Retry/Cancel box. Escape on a Yes/No box, which
    // has no Cancel, answers No. Closing the window gives kResultCancel.
    const BoxCase cases[] = {
        {"click No", platform::BoxButtons::YesNoCancel, [](QMessageBox* box) { box->button(QMessageBox::No)->click(); },
         platform::kResultNo},
        {"Enter takes the first button", platform::BoxButtons::RetryCancel,
         [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, platform::kResultRetry},
        {"Escape on a box without Cancel declines", platform::BoxButtons::YesNo,
         [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, platform::kResultNo},
        {"closing cancels", platform::BoxButtons::OkCancel, [](QMessageBox* box) { box->close(); },
         platform::kResultCancel},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString shownText;
        QString shownTitle;
        // Captures c by reference, which holds because the callback fires during ShowMessageBox in
        // this same iteration. ASSERT_NE leaves only the lambda, not the test.
        Schedule([&c, &shownText, &shownTitle](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            ASSERT_NE(box, nullptr);
            shownText = box->text();
            shownTitle = box->windowTitle();
            EXPECT_EQ(box->textFormat(), Qt::PlainText);  // texts from servers are never markup
            c.act(box);
        });
        // The markup in the text checks that it is shown literally rather than rendered.
        EXPECT_EQ(platform::ShowMessageBox("Question", "<b>Go</b> on?", c.buttons, platform::BoxIcon::Question),
                  c.expected);
        EXPECT_EQ(shownTitle, QStringLiteral("Question"));
        EXPECT_EQ(shownText, QStringLiteral("<b>Go</b> on?"));
    }
}

}  // namespace
