// The window under the offscreen platform: the log after a clean run, Play enabled only then, the
// colours of error lines, and Cancel in the middle of a download (No continues; Yes stops the worker
// after its current block and the window closes once the worker has finished).
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>

#include <chrono>
#include <filesystem>
#include <functional>

#include "headless_answers.h"
#include "loopback_servers.h"
#include "patch_fixture.h"
#include "patcher_window.h"
#include "temp_folder.h"
#include "updater/install_paths.h"

namespace {

namespace fs = std::filesystem;
using updater_test::ScriptedResponse;

// Every fixture shares one QApplication, created on the first call and never destroyed. argc and
// argv are static because Qt requires them to stay valid for as long as the application object
// lives.
QApplication& Application() {
    static int argc = 1;
    static char name[] = "updater_window_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

// Runs the window thread's events until `done` holds; false after a generous limit.
bool PumpUntil(const std::function<bool()>& done) {
    // The check runs between batches of events. Each processEvents call works for at most 10 ms,
    // so `done` is tested again about every 10 ms until the 20-second deadline passes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Once `done` holds, one more pass delivers events queued by whatever made it true, so the
    // assertions that follow see the window up to date.
    QCoreApplication::processEvents();
    return true;
}

// The whole log is split on newlines, so a blank log line becomes an empty string in the list.
// That is why the expected lists in the tests hold "" entries.
QStringList LogLines(PatcherWindow& window) {
    return window.findChild<QTextEdit*>(QStringLiteral("log"))->toPlainText().split(QLatin1Char('\n'));
}

// Returns the foreground of the first fragment of the first block whose text equals `line`
// exactly. If no block matches, it returns an invalid QColor, which equals no real colour, so a
// missing line makes the comparison fail.
QColor LineColour(PatcherWindow& window, const QString& line) {
    const QTextDocument* document = window.findChild<QTextEdit*>(QStringLiteral("log"))->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.text() == line) return block.begin().fragment().charFormat().foreground().color();
    }
    return {};
}

// Finds the button by object name. The result is not checked for null, so a renamed button crashes
// the test instead of failing it.
QPushButton* Button(PatcherWindow& window, const char* name) {
    return window.findChild<QPushButton*>(QString::fromLatin1(name));
}

class PatcherWindowTest : public ::testing::Test {
protected:
    // The members are built in the order they are declared, so home_ exists before config_ and
    // data_ use its path. Both variables point into the temporary home before the window can read
    // them.
    PatcherWindowTest()
        : config_("QUORIN_CONFIG_HOME", (home_.Path() / "config").string()),
          data_("XDG_DATA_HOME", (home_.Path() / "data").string()) {
        Application();
        install_ = home_.Path() / "install";
        fs::create_directories(install_);
    }

    // A 5-second stall limit keeps a stuck transfer from holding the test for long.
    updater::PatchSettings Settings(const std::string& base) {
        updater::PatchSettings settings;
        settings.installDir = install_.string();
        settings.baseAddress = base;
        settings.limits.stallSeconds = 5;
        return settings;
    }

    // emplace destroys the previous AnswerScript before building the new one. The old variable is
    // therefore restored before QUORIN_ANSWERS is set again, and only then are the headless
    // answers reset.
    void Answer(const std::string& answers) {
        answers_.emplace(answers);
        platform::ResetHeadlessAnswers();
    }

    // The wrapper lets the variable live in a std::optional, so Answer can replace it any number
    // of times within one test.
    struct AnswerScript {
        explicit AnswerScript(const std::string& answers) : variable("QUORIN_ANSWERS", answers) {}
        testing_support::ScopedEnvironment variable;
    };

    // home_ must stay declared first, because config_ and data_ take their values from its path in
    // the initializer list.
    testing_support::TempFolder home_;
    testing_support::ScopedEnvironment config_;
    testing_support::ScopedEnvironment data_;
    std::optional<AnswerScript> answers_;
    fs::path install_;
};

TEST_F(PatcherWindowTest, CleanRunShowsTheLogAndEnablesPlay) {
    const fs::path tree = home_.Path() / "tree";
    // The logs expected below show how the entries are handled: the entry marked 1 is logged as
    // "Extracting" and the one marked 0 as "Copying". The description also names the program that
    // Values() reports later.
    updater_test::WriteFolder(tree, updater_test::MakeTree({{"Data\\a.txt", "alpha", 1}, {"b.txt", "beta", 0}},
                                                           [](updater::DescriptionWriter& writer) {
                                                               writer.AddText(updater::kTagProgram, "Quorin_Client");
                                                           })
                                        .files);
    // The server serves the folder that was just written. Ready() is false if it could not start,
    // and the test stops there.
    updater_test::BusyboxHttpServer server(tree.string());
    ASSERT_TRUE(server.Ready());

    PatcherWindow window(Settings(server.BaseAddress()), {});
    window.show();
    // These checks run before Start: the fixed layout, Play and Options disabled, Website enabled
    // and the progress bar hidden.
    EXPECT_EQ(window.size(), QSize(320, 320));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quorin"));
    EXPECT_EQ(window.findChild<QTextEdit*>(QStringLiteral("log"))->geometry(), QRect(10, 10, 290, 200));
    EXPECT_EQ(Button(window, "play")->geometry(), QRect(10, 250, 65, 25));
    EXPECT_EQ(Button(window, "cancel")->geometry(), QRect(235, 250, 65, 25));
    EXPECT_FALSE(Button(window, "play")->isEnabled());
    EXPECT_FALSE(Button(window, "options")->isEnabled());
    EXPECT_TRUE(Button(window, "website")->isEnabled());
    EXPECT_FALSE(window.findChild<QProgressBar*>(QStringLiteral("progress"))->isVisible());

    window.Start();
    // The run-finished flag and the state of the Play button are separate, so the test waits for
    // both. Waiting for the flag alone could check Play before the window has enabled it.
    ASSERT_TRUE(PumpUntil([&] { return window.Flags().runFinished.load() && Button(window, "play")->isEnabled(); }));
    // The empty strings are the blank separator lines in the log.
    const QStringList expected = {"Quorin Updater", "Patch protocol 1.3 for Linux", "Written by the Quorin suite team", "",
                                  "Checking for updates...", "2 files need to be patched.", "",
                                  "Retrieving Data\\a.txt...", "Extracting Data\\a.txt...",
                                  "Retrieving b.txt...", "Copying b.txt...",
                                  "", "All files up to date! Please click 'Play'."};
    EXPECT_EQ(LogLines(window), expected);
    // Ordinary lines are white; the next test checks that error lines use another colour.
    EXPECT_EQ(LineColour(window, QStringLiteral("Checking for updates...")), QColor(255, 255, 255));
    EXPECT_TRUE(Button(window, "options")->isEnabled());
    EXPECT_TRUE(window.findChild<QProgressBar*>(QStringLiteral("progress"))->isVisible());
    EXPECT_EQ(window.Values().program, "Quorin_Client");
    // The backslash path in the description is installed as a real subfolder.
    EXPECT_EQ(updater_test::ReadFile(install_ / "Data/a.txt"), "alpha");
}

TEST_F(PatcherWindowTest, RunWithErrorsKeepsPlayDisabled) {
    updater_test::ScriptedHttpServer server;
    server.ServeAll(updater_test::MakeTree({{"missing.txt", "m", 0}}, [](updater::DescriptionWriter& writer) {
                        writer.AddText(updater::kTagProgram, "Quorin_Client");
                    }).files);
    // The description lists missing.txt, but the file itself answers 404, so the run ends with
    // errors.
    server.Serve("missing.txt", ScriptedResponse{404, "no"});
    // Any question asked headless during this run is answered "No".
    Answer("No");
    PatcherWindow window(Settings(server.BaseAddress()), {});
    window.show();
    window.Start();
    ASSERT_TRUE(PumpUntil([&] { return window.Flags().runFinished.load(); }));
    // One more pass lets the window handle the end of the run before the button states are read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Button(window, "play")->isEnabled());
    EXPECT_FALSE(Button(window, "options")->isEnabled());
    EXPECT_EQ(window.Values().program, "Quorin_Client");
    EXPECT_EQ(LogLines(window).back(), QStringLiteral("Errors occured during patching."));
    // The error line and the closing summary share the light-blue colour, unlike the white of
    // ordinary lines.
    EXPECT_EQ(LineColour(window, QStringLiteral("'missing.txt' was not found.")), QColor(160, 208, 255));
    EXPECT_EQ(LineColour(window, QStringLiteral("Errors occured during patching.")), QColor(160, 208, 255));
}

TEST_F(PatcherWindowTest, CancelInTheMiddleOfADownload) {
    const std::string original = "old big file";
    // An older copy is installed first, so the test can prove that a canceled download leaves it
    // untouched.
    updater_test::WriteFile(install_ / "big.bin", original);
    const std::string content(300000, 'b');
    updater_test::ScriptedHttpServer server;
    server.ServeAll(updater_test::MakeTree({{"big.bin", content, 0}}).files);
    // The file is served in Held mode. The test then waits for the server to report that it is
    // holding, so the download is still open when Cancel is clicked.
    server.Serve("big.bin", ScriptedResponse{200, content, ScriptedResponse::Mode::Held, 50000});

    PatcherWindow window(Settings(server.BaseAddress()), {});
    window.show();
    window.Start();
    ASSERT_TRUE(server.WaitUntilHolding(std::chrono::seconds(20)));
    auto* progress = window.findChild<QProgressBar*>(QStringLiteral("progress"));
    // A progress value above zero shows that data has arrived. The maximum is the file's full
    // size, 300000.
    ASSERT_TRUE(PumpUntil([&] { return progress->value() > 0; }));
    EXPECT_EQ(progress->maximum(), static_cast<int>(content.size()));

    // "No": the run goes on.
    Answer("No");
    // With "No", the window stays open and neither the cancel flag nor the closing flag is set.
    Button(window, "cancel")->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.Flags().cancelRequested.load());
    EXPECT_FALSE(window.Flags().closing.load());

    // "Yes": the worker stops after its current block; the window closes once it has finished.
    Answer("Yes");
    // The closing flag is checked without pumping events, so the click must set it at once. The
    // window only hides later, once the worker has finished.
    Button(window, "cancel")->click();
    EXPECT_TRUE(window.Flags().closing.load());
    ASSERT_TRUE(PumpUntil([&] { return !window.isVisible(); }));
    EXPECT_TRUE(window.Flags().runFinished.load());
    EXPECT_TRUE(LogLines(window).contains(QStringLiteral("Canceled by user.")));
    // After the cancel, the old file keeps its content and no scratch file is left in the install
    // folder.
    EXPECT_EQ(updater_test::ReadFile(install_ / "big.bin"), original);
    EXPECT_FALSE(fs::exists(install_ / updater::kScratchFileName));
}

TEST_F(PatcherWindowTest, CancelAfterTheRunClosesWithoutAsking) {
    updater_test::ScriptedHttpServer server;
    // An empty tree makes the run finish at once.
    server.ServeAll(updater_test::MakeTree({}).files);
    Answer("No");  // would keep the window open if the question were asked
    PatcherWindow window(Settings(server.BaseAddress()), {});
    window.show();
    window.Start();
    ASSERT_TRUE(PumpUntil([&] { return window.Flags().runFinished.load(); }));
    // Once the run has finished, Cancel closes the window with no question; a "No" answer would
    // otherwise have kept it open.
    Button(window, "cancel")->click();
    ASSERT_TRUE(PumpUntil([&] { return !window.isVisible(); }));
}

TEST_F(PatcherWindowTest, PlayStartsTheProgramAndClosesTheWindow) {
    // The script writes each argument followed by '|' into a temporary file and then renames it.
    // played.txt therefore appears only when complete, so polling for it never reads half a file.
    const std::string launcher = "#!/bin/sh\nprintf '%s|' \"$@\" > played.tmp && mv played.tmp played.txt\n";
    updater_test::ScriptedHttpServer server;
    server.ServeAll(updater_test::MakeTree({{"launcher.sh", launcher, 0}}, [](updater::DescriptionWriter& writer) {
                        writer.AddText(updater::kTagProgram, "launcher.sh");
                        writer.AddText(updater::kTagArguments, "#qcGLBOAAAA");
                    }).files);
    PatcherWindow window(Settings(server.BaseAddress()), {});
    window.show();
    window.Start();
    ASSERT_TRUE(PumpUntil([&] { return Button(window, "play")->isEnabled(); }));
    Button(window, "play")->click();
    ASSERT_TRUE(PumpUntil([&] { return !window.isVisible(); }));
    // The relative file names in the script land in install_, so the program is started with the
    // install folder as its working folder.
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(install_ / "played.txt"); }));
    // A single argument gives a single trailing '|'.
    EXPECT_EQ(updater_test::ReadFile(install_ / "played.txt"), "#qcGLBOAAAA|");
}

TEST_F(PatcherWindowTest, ButtonsWithoutTheirValuesSayWhyAndKeepTheWindowOpen) {
    updater_test::ScriptedHttpServer server;
    // Only a setup program is described: there is no program and no website.
    server.ServeAll(updater_test::MakeTree({}, [](updater::DescriptionWriter& writer) {
                        writer.AddText(updater::kTagSetupProgram, "missing\\setup.exe");
                    }).files);
    PatcherWindow window(Settings(server.BaseAddress()), {});
    window.show();
    window.Start();
    ASSERT_TRUE(PumpUntil([&] { return Button(window, "play")->isEnabled(); }));
    EXPECT_EQ(window.Values().setupProgram, "missing\\config.exe");
    ::testing::internal::CaptureStderr();
    // In headless mode the message boxes write to stderr, which is captured here. All three clicks
    // report why they cannot act.
    Button(window, "play")->click();
    Button(window, "options")->click();
    Button(window, "website")->click();
    const std::string shown = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("No program executable has been set up."), std::string::npos) << shown;
    EXPECT_NE(shown.find("Could not load Options."), std::string::npos) << shown;
    EXPECT_NE(shown.find("No website has been set up."), std::string::npos) << shown;
    // None of the three failures closes the window.
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
