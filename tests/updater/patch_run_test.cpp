// The patch run against loopback servers: a fresh installation, runs that find it current, every way
// a download or an install can fail (and that the installed file survives each), retries, unsafe
// descriptions, shortcuts, launch values and cancellation.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <set>
#include <thread>

#include "loopback_servers.h"
#include "patch_fixture.h"
#include "platform/user_store.h"
#include "temp_folder.h"
#include "updater/crc.h"
#include "updater/http_download.h"
#include "updater/install_paths.h"
#include "updater/patch_run.h"
#include "updater/patch_texts.h"
#include "updater/shortcuts.h"
#include "updater/updater_settings.h"

namespace {

namespace fs = std::filesystem;
using updater_test::RecordingObserver;
using updater_test::ScriptedHttpServer;
using updater_test::ScriptedResponse;
using updater_test::Tree;
using updater_test::TreeFile;

using Requests = std::vector<std::string>;

// The fixture points QUORIN_CONFIG_HOME and XDG_DATA_HOME into a temporary home, so stored
// settings and desktop entries land there, and it gives each test an empty installation folder and
// its own scripted server.
class PatchRunTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so home_ already exists when these initializers call
    // home_.Path().
    PatchRunTest()
        : config_("QUORIN_CONFIG_HOME", (home_.Path() / "config").string()),
          data_("XDG_DATA_HOME", (home_.Path() / "data").string()) {
        install_ = home_.Path() / "install";
        fs::create_directories(install_);
    }

    // A one-second stall limit lets the stalled download fault end quickly, and flags_ is shared
    // so a test can request cancellation or check runFinished afterwards.
    updater::RunOutcome Run(RecordingObserver& observer, updater::LaunchValues initial = {}) {
        updater::PatchSettings settings;
        settings.installDir = install_.string();
        settings.baseAddress = server_.BaseAddress();
        settings.limits.stallSeconds = 1;
        return updater::RunWorker(settings, observer, flags_, initial);
    }

    // For tests that only look at the outcome, the server's requests and the files on disk.
    updater::RunOutcome Run() {
        RecordingObserver observer;
        return Run(observer);
    }

    void Serve(const Tree& tree) { server_.ServeAll(tree.files); }

    // Names in the installation folder, to show nothing half-written or temporary was left.
    std::set<std::string> Entries() const {
        // Paths are taken relative to the installation with '/' separators, so nested folders show
        // up as "Data/Maps" whatever the platform.
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(install_))
            names.insert(fs::relative(entry.path(), install_).generic_string());
        return names;
    }

    testing_support::TempFolder home_;
    testing_support::ScopedEnvironment config_;
    testing_support::ScopedEnvironment data_;
    fs::path install_;
    ScriptedHttpServer server_;
    updater::SharedFlags flags_;
};

// Covers a gzip file inside nested folders, a stored file served raw, and an empty gzip file.
const std::vector<TreeFile> kSmallTree = {
    {"Data\\Maps\\NM0.MAP", std::string(50000, 'm') + "end", 1},
    {"readme.txt", "stored, not compressed\r\n", 0},
    {"empty.dat", "", 1},
};

TEST_F(PatchRunTest, FreshInstallationThenCurrentThenOneChangedFile) {
    const Tree tree = updater_test::MakeTree(kSmallTree);
    Serve(tree);
    RecordingObserver first;
    const updater::RunOutcome outcome = Run(first);
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(first.clean);
    EXPECT_EQ(outcome.filesQueued, 3);
    EXPECT_EQ(updater_test::ReadFile(install_ / "Data/Maps/NM0.MAP"), kSmallTree[0].content);
    EXPECT_EQ(updater_test::ReadFile(install_ / "readme.txt"), kSmallTree[1].content);
    EXPECT_TRUE(fs::exists(install_ / "empty.dat"));
    EXPECT_EQ(fs::file_size(install_ / "empty.dat"), 0u);
    EXPECT_EQ(updater_test::ReadFile(install_ / "patch.cfg"), tree.description);
    // version.dat comes first, then the description, then each file in description order under its
    // remote name.
    EXPECT_EQ(server_.Requests(), (Requests{"version.dat", "version.cfg", "Data/Maps/NM0.MAP.gz", "readme.txt", "empty.dat.gz"}));
    // Gzip files log "Extracting" and the stored file logs "Copying" after "Retrieving", and every
    // file path is shown with backslashes as written in the description.
    const std::vector<std::string> expected = {
        "Quorin Updater", "Patch protocol 1.3 for Linux", "Written by the Quorin suite team", "",
        "Checking for updates...", "3 files need to be patched.", "",
        "Retrieving Data\\Maps\\NM0.MAP...", "Extracting Data\\Maps\\NM0.MAP...",
        "Retrieving readme.txt...", "Copying readme.txt...",
        "Retrieving empty.dat...", "Extracting empty.dat...",
        "", "All files up to date! Please click 'Play'."};
    EXPECT_EQ(first.Lines(), expected);
    EXPECT_TRUE(first.Errors().empty());
    EXPECT_TRUE(first.progressShown);
    // Besides the three files and their folders, only patch.dat and patch.cfg remain, so no
    // scratch or temporary file was left behind.
    EXPECT_EQ(Entries(), (std::set<std::string>{"Data", "Data/Maps", "Data/Maps/NM0.MAP", "readme.txt", "empty.dat",
                                                "patch.dat", "patch.cfg"}));

    // Current: only the version file is fetched, and no file is announced.
    server_.ClearRequests();
    RecordingObserver second;
    EXPECT_TRUE(Run(second).ok);
    // The local description's CRC matches version.dat, so the description is not fetched again.
    EXPECT_EQ(server_.Requests(), Requests{"version.dat"});
    EXPECT_FALSE(second.progressShown);

    // One file changed on the server: the description and that file alone are fetched.
    std::vector<TreeFile> changed = kSmallTree;
    // Only the readme's content changes, so only its CRC in the new description differs.
    changed[1].content = "a newer readme\r\n";
    Serve(updater_test::MakeTree(changed));
    server_.ClearRequests();
    RecordingObserver third;
    EXPECT_TRUE(Run(third).ok);
    EXPECT_EQ(server_.Requests(), (Requests{"version.dat", "version.cfg", "readme.txt"}));
    EXPECT_TRUE(third.HasLine("1 file needs to be patched."));
    EXPECT_EQ(updater_test::ReadFile(install_ / "readme.txt"), changed[1].content);
}

// The other two files still match their CRCs, so they must not be requested.
TEST_F(PatchRunTest, LocalFileThatDiffersOrIsMissingIsFetchedAgain) {
    Serve(updater_test::MakeTree(kSmallTree));
    ASSERT_TRUE(Run().ok);
    updater_test::WriteFile(install_ / "readme.txt", "edited by the player");
    fs::remove(install_ / "empty.dat");
    server_.ClearRequests();
    EXPECT_TRUE(Run().ok);
    // Both the edited file (wrong CRC) and the deleted one are queued; NM0.MAP is left alone.
    EXPECT_EQ(server_.Requests(), (Requests{"version.dat", "readme.txt", "empty.dat.gz"}));
    EXPECT_EQ(updater_test::ReadFile(install_ / "readme.txt"), kSmallTree[1].content);
}

// One parameter of DownloadFaults: the scripted reply for the queued file, and the error line and
// retry question that reply should produce.
struct FaultCase {
    const char* what;
    ScriptedResponse response;  // for the one queued file
    const char* errorLine;      // the highlighted line the failure logs
    const char* question;       // the retry question's first part
};

// gtest calls this to print the parameter in failure messages, so only the case's short name is
// shown.
void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.what; }

class DownloadFaults : public PatchRunTest, public ::testing::WithParamInterface<FaultCase> {};

// The installed game.dat differs from the tree's content, so the file is queued, and whatever goes
// wrong must leave this copy untouched.
TEST_P(DownloadFaults, LeaveTheInstalledFileAsItWas) {
    const FaultCase& fault = GetParam();
    const std::string original = "the installed version";
    updater_test::WriteFile(install_ / "game.dat", original);
    Tree tree = updater_test::MakeTree({{"game.dat", std::string(20000, 'n'), 1}});
    Serve(tree);
    // Set after Serve(tree), so the faulty reply is the one given for the archive path.
    server_.Serve("game.dat.gz", fault.response);

    RecordingObserver observer;
    const updater::RunOutcome outcome = Run(observer);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(observer.clean);
    const std::vector<std::string> errors = observer.Errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), fault.errorLine), errors.end())
        << "errors: " << ::testing::PrintToString(errors);
    // No answers are queued, so the single question is answered No and the run gives up on the
    // file.
    ASSERT_EQ(observer.questions.size(), 1u);
    EXPECT_EQ(observer.questions[0], std::string(fault.question) + "\n\nWould you like to try again?");
    EXPECT_EQ(observer.Lines().back(), "Errors occured during patching.");
    EXPECT_EQ(updater_test::ReadFile(install_ / "game.dat"), original);
    // No scratch file, no half-written temporary beside the file.
    EXPECT_EQ(Entries(), (std::set<std::string>{"game.dat", "patch.dat", "patch.cfg"}));
}

// Flips bits in every seventh byte from offset 12 up to the last 8 bytes, leaving the start of the
// stream and the 8-byte gzip trailer in place.
std::string CorruptGzip() {
    std::string bytes = updater_test::Gzip(std::string(20000, 'n'));
    for (size_t i = 12; i < bytes.size() - 8; i += 7) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    return bytes;
}

using Mode = ScriptedResponse::Mode;
// A valid archive of the same 20000 bytes, cut in half by one of the cases.
const std::string kWholeGzip = updater_test::Gzip(std::string(20000, 'n'));

// The stalled case ends through the one-second stall limit set in Run, and the three archive
// cases, one of them raw bytes served under the ".gz" name, all log the same error.
INSTANTIATE_TEST_SUITE_P(
    Faults, DownloadFaults,
    ::testing::Values(
        FaultCase{"not found", {404, "gone"}, "'game.dat' was not found.", "'game.dat' was not found."},
        FaultCase{"server error", {500, "oops"}, "'game.dat' was not found (500).", "'game.dat' was not found (500)."},
        FaultCase{"cut short", {200, std::string(9000, 'x'), Mode::CutShort, 5000}, "'game.dat' did not finish downloading.",
                  "'game.dat' did not finish downloading."},
        FaultCase{"stalled", {200, std::string(9000, 'x'), Mode::Stall, 100}, "The connection timed out.",
                  "An error occured while downloading this file."},
        FaultCase{"corrupt gzip", {200, CorruptGzip()}, "The archive was incomplete.",
                  "An error occured while downloading this file."},
        FaultCase{"gzip cut in half", {200, kWholeGzip.substr(0, kWholeGzip.size() / 2)}, "The archive was incomplete.",
                  "An error occured while downloading this file."},
        FaultCase{"no gzip at all", {200, std::string(20000, 'n')}, "The archive was incomplete.",
                  "An error occured while downloading this file."}),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
        // gtest parameter names may not contain spaces, so "gzip cut in half" becomes
        // "gzip_cut_in_half".
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(PatchRunTest, RetryAfterAFailureInstallsTheFile) {
    const std::string content(30000, 'r');
    Serve(updater_test::MakeTree({{"r.bin", content, 1}}));
    // The first request gets a 500 and every later one the good archive, since the last reply in a
    // sequence repeats.
    server_.ServeSequence("r.bin.gz", {{500, "busy"}, {200, updater_test::Gzip(content)}});
    RecordingObserver observer;
    // One Yes: the retry question is asked once and the second attempt succeeds.
    observer.answers = {true};
    EXPECT_TRUE(Run(observer).ok);
    EXPECT_EQ(observer.questions.size(), 1u);
    EXPECT_EQ(updater_test::ReadFile(install_ / "r.bin"), content);
}

// Nothing is served yet, so the very first request, version.dat, gets a 404.
TEST_F(PatchRunTest, MissingVersionFileOrServerEndsTheRunAtOnce) {
    RecordingObserver notFound;
    EXPECT_FALSE(Run(notFound).ok);
    EXPECT_EQ(notFound.Errors(), (std::vector<std::string>{"'patch.dat' was not found.", "Errors occured during patching."}));
    EXPECT_TRUE(notFound.questions.empty());
    // The run stops at the first missing file and does not ask to retry.
    EXPECT_EQ(server_.Requests(), Requests{"version.dat"});

    // Nothing listens on this port any more.
    std::string address;
    {
        // Taking the address of a server that is then destroyed yields a port where nothing
        // listens.
        ScriptedHttpServer gone;
        address = gone.BaseAddress();
    }
    // Built directly because Run always uses server_'s address; the limits are left at their
    // defaults.
    updater::PatchSettings settings{install_.string(), address, {}};
    RecordingObserver refused;
    updater::SharedFlags flags;
    EXPECT_FALSE(updater::RunWorker(settings, refused, flags, {}).ok);
    EXPECT_EQ(refused.Errors().front(), "Connection failed.");
    // runFinished is set even when the run fails on its first connection.
    EXPECT_TRUE(flags.runFinished.load());
}

// The local patch.cfg already matches the CRC in version.dat and a.txt matches its entry, so only
// version.dat is needed.
TEST_F(PatchRunTest, DescriptionIsFetchedOnlyWhenItsCrcDiffers) {
    const Tree tree = updater_test::MakeTree({{"a.txt", "a", 0}});
    Serve(tree);
    updater_test::WriteFile(install_ / "patch.cfg", tree.description);
    updater_test::WriteFile(install_ / "a.txt", "a");
    EXPECT_TRUE(Run().ok);
    EXPECT_EQ(server_.Requests(), Requests{"version.dat"});
    // A damaged local copy is replaced.
    updater_test::WriteFile(install_ / "patch.cfg", tree.description + "x");
    // One extra byte changes the local description's CRC, so the description is fetched and
    // overwritten.
    server_.ClearRequests();
    EXPECT_TRUE(Run().ok);
    EXPECT_EQ(server_.Requests(), (Requests{"version.dat", "version.cfg"}));
    EXPECT_EQ(updater_test::ReadFile(install_ / "patch.cfg"), tree.description);
}

// Against protocol 1.3: a higher major version gives the "dangerously" line, a higher minor
// version the plain warning, and equal or older versions nothing; the run succeeds in all four.
TEST_F(PatchRunTest, OutOfDateUpdaterIsReportedButPatches) {
    const std::pair<uint8_t, uint8_t> versions[] = {{2, 0}, {1, 4}, {1, 3}, {0, 9}};
    const char* lines[] = {"This patcher is dangerously out of date.", "This patcher is out of date.", nullptr, nullptr};
    for (size_t i = 0; i < 4; ++i) {
        updater::DescriptionWriter writer;
        writer.AddText(updater::kTagProgram, "Quorin_Client");
        Serve(updater_test::TreeWithDescription(writer.Bytes(), versions[i].first, versions[i].second));
        RecordingObserver observer;
        const updater::RunOutcome outcome = Run(observer);
        EXPECT_TRUE(outcome.ok) << i;
        const std::vector<std::string> errors = observer.Errors();
        if (lines[i] != nullptr)
            EXPECT_EQ(errors, std::vector<std::string>{lines[i]}) << i;
        else
            EXPECT_TRUE(errors.empty()) << i;
    }
}

// Each escaping entry names "evil.bin" as its remote file so the test can show it was never
// requested, and good.txt shows the other entries are still installed.
TEST_F(PatchRunTest, DescriptionsThatEscapeTheInstallationAreRefused) {
    const fs::path outside = home_.Path() / "outside.txt";
    updater_test::WriteFile(outside, "keep me");
    // A parent-folder step, a climb through a subfolder, an absolute path of the file itself and a
    // drive-letter path.
    const std::string escapes[] = {"..\\outside.txt", "sub\\..\\..\\outside.txt", outside.string(), "C:\\outside.txt"};
    for (const std::string& path : escapes) {
        SCOPED_TRACE(path);
        const Tree tree = updater_test::MakeTree({{path, "overwritten", 0, "evil.bin"}, {"good.txt", "good", 0}});
        Serve(tree);
        server_.ClearRequests();
        RecordingObserver observer;
        EXPECT_FALSE(Run(observer).ok);
        EXPECT_EQ(observer.Errors().front(), "'" + path + "' lies outside the installation and was refused.");
        const Requests requests = server_.Requests();
        EXPECT_EQ(std::count(requests.begin(), requests.end(), "evil.bin"), 0);
        EXPECT_EQ(updater_test::ReadFile(outside), "keep me");
        EXPECT_EQ(updater_test::ReadFile(install_ / "good.txt"), "good");
    }
    // A verify-only entry may not read outside either.
    Serve(updater_test::MakeTree({}, [](updater::DescriptionWriter& writer) {
        // A method 2 entry, which is only checked and never downloaded, pointed at the file
        // outside.
        writer.AddFile({2, 0, "x", "x.bin", "..\\outside.txt"});
    }));
    RecordingObserver observer;
    EXPECT_FALSE(Run(observer).ok);
    EXPECT_EQ(observer.Errors().front(), "'..\\outside.txt' lies outside the installation and was refused.");
}

TEST_F(PatchRunTest, ShortFileEntryIsSkippedAndTheRunHasErrors) {
    Serve(updater_test::MakeTree({{"after.txt", "after", 0}}, [](updater::DescriptionWriter& writer) {
        // An "fl" chunk shorter than a full file entry, added after the after.txt entry.
        writer.AddChunk("fl", std::string("\x00\x01\x02\x03\x04\x01\x00\x61", 8));
    }));
    RecordingObserver observer;
    EXPECT_FALSE(Run(observer).ok);
    EXPECT_EQ(observer.Errors().front(), "A file entry of the patch description is too short.");
    EXPECT_EQ(updater_test::ReadFile(install_ / "after.txt"), "after");
}

TEST_F(PatchRunTest, TruncatedDescriptionIsAnError) {
    updater::DescriptionWriter writer;
    writer.AddText(updater::kTagProgram, "Quorin_Client");
    // Bytes appended after the readable chunks, forming an unfinished chunk.
    Serve(updater_test::TreeWithDescription(writer.Bytes() + std::string("WS\x20\x00http", 8)));
    RecordingObserver observer;
    EXPECT_FALSE(Run(observer).ok);
    EXPECT_EQ(observer.Errors().front(), "The patch description could not be read.");
    // The program tag read before the damaged end still reaches the launch values.
    EXPECT_EQ(observer.values.program, "Quorin_Client");
}

// A method 2 entry whose file matches its CRC needs nothing beyond version.dat and the
// description.
TEST_F(PatchRunTest, VerifyOnlyEntries) {
    updater_test::WriteFile(install_ / "check.txt", "checked");
    const uint32_t good = updater::Crc32("checked");
    Serve(updater_test::MakeTree({}, [&](updater::DescriptionWriter& writer) {
        writer.AddFile({2, good, "ignored.txt", "never.bin", "check.txt"});
    }));
    EXPECT_TRUE(Run().ok);
    EXPECT_EQ(server_.Requests(), (Requests{"version.dat", "version.cfg"}));

    // XOR with 1 changes the expected CRC, so the local file no longer matches and a download of
    // "fetched.bin" is attempted under method 2.
    Serve(updater_test::MakeTree({}, [&](updater::DescriptionWriter& writer) {
        writer.AddFile({2, good ^ 1, "ignored.txt", "fetched.bin", "check.txt"});
    }));
    server_.Serve("fetched.bin", "bytes");
    RecordingObserver observer;
    EXPECT_FALSE(Run(observer).ok);
    EXPECT_EQ(observer.Errors().front(), "An unknown protocol was requested.");
    EXPECT_EQ(observer.questions, std::vector<std::string>{"An error occured while downloading this file.\n\nWould you like to try again?"});
    // The failed entry writes nothing, not even the file it names.
    EXPECT_FALSE(fs::exists(install_ / "ignored.txt"));
}

TEST_F(PatchRunTest, WrongCrcAfterInstallIsReportedButNotAnError) {
    Tree tree = updater_test::MakeTree({{"c.txt", "expected", 0}});
    // Overwrites the served bytes after the description was made, so the downloaded file cannot
    // match the CRC the description lists.
    tree.files["c.txt"] = "something else";
    Serve(tree);
    RecordingObserver observer;
    EXPECT_TRUE(Run(observer).ok);
    EXPECT_EQ(observer.badCrcReports, std::vector<std::string>{
                                          "The file you just downloaded has an incorrect CRC.\n\nPlease notify the patch maintainer."});
}

// A fresh config home has no stored website, so StoredWebsite() gives the default, and after the
// run the description's website is both reported and stored.
TEST_F(PatchRunTest, LaunchValuesAndTheStoredWebsite) {
    Serve(updater_test::MakeTree({}, [](updater::DescriptionWriter& writer) {
        writer.AddText(updater::kTagProgram, "Quorin_Client");
        writer.AddText(updater::kTagArguments, "#qcABCDEFGHIJKLMNOP");
        writer.AddText(updater::kTagSetupProgram, "Tools\\Setup.exe");
        writer.AddText(updater::kTagWebsite, "http://quorin.test/news");
    }));
    RecordingObserver observer;
    updater::LaunchValues initial;
    initial.website = updater::StoredWebsite();
    EXPECT_EQ(initial.website, updater::kDefaultWebsite);
    EXPECT_TRUE(Run(observer, initial).ok);
    EXPECT_EQ(observer.values.program, "Quorin_Client");
    EXPECT_EQ(observer.values.arguments, "#qcABCDEFGHIJKLMNOP");
    // The test expects the setup program's file name to be reported as config.exe while its folder
    // stays as written.
    EXPECT_EQ(observer.values.setupProgram, "Tools\\config.exe");
    EXPECT_EQ(observer.values.website, "http://quorin.test/news");
    EXPECT_EQ(updater::StoredWebsite(), "http://quorin.test/news");

    // A description without a website keeps the stored one.
    Serve(updater_test::MakeTree({}, [](updater::DescriptionWriter& writer) {
        // No website tag this time, so the stored one from the first run must come through, and no
        // setup program is reported.
        writer.AddText(updater::kTagProgram, "Quorin_Client");
    }));
    RecordingObserver next;
    initial.website = updater::StoredWebsite();
    EXPECT_TRUE(Run(next, initial).ok);
    EXPECT_EQ(next.values.website, "http://quorin.test/news");
    EXPECT_TRUE(next.values.setupProgram.empty());
}

TEST_F(PatchRunTest, ShortcutIsMadeOncePerIdentity) {
    // The shortcut names "game.exe", and the desktop entry is expected to run the file "game" in
    // the installation.
    updater_test::WriteFile(install_ / "game", "#!/bin/sh\n");
    Serve(updater_test::MakeTree({}, [](updater::DescriptionWriter& writer) {
        writer.AddShortcut("game.exe", "Quorin", "", "Oddwick Studios\\Quorin");
    }));
    EXPECT_TRUE(Run().ok);
    // The desktop entry goes under XDG_DATA_HOME/applications, in the shortcut's folder with
    // backslashes turned into subfolders, named after the shortcut.
    const fs::path entry = home_.Path() / "data/applications/Oddwick Studios/Quorin/Quorin.desktop";
    ASSERT_TRUE(fs::exists(entry));
    const std::string text = updater_test::ReadFile(entry);
    EXPECT_NE(text.find("Exec=\"" + (install_ / "game").string() + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("Path=" + install_.string()), std::string::npos) << text;
    EXPECT_NE(text.find("Name=Quorin\n"), std::string::npos) << text;

    // Removing the entry shows that the next run, which reads the same description, does not make
    // it again.
    fs::remove(entry);
    EXPECT_TRUE(Run().ok);  // the description is read again, the shortcut is not made again
    EXPECT_FALSE(fs::exists(entry));

    // A shortcut whose folder climbs out of the menu is refused.
    Serve(updater_test::MakeTree({}, [](updater::DescriptionWriter& writer) {
        writer.AddShortcut("game.exe", "Evil", "", "..\\..\\autostart");
    }));
    RecordingObserver observer;
    EXPECT_FALSE(Run(observer).ok);
    // rfind at position 0 checks that the error line starts with this text.
    EXPECT_EQ(observer.Errors().front().rfind("The shortcut 'Evil' could not be created.", 0), 0u);
}

TEST_F(PatchRunTest, DesktopEntryQuotesWhatTheMenuWouldInterpret) {
    const std::string text = updater::DesktopEntryText("Q", "/opt/a b/$x\\\"%y", "/opt/a b");
    EXPECT_NE(text.find("Exec=\"/opt/a b/\\\\$x\\\\\\\\\\\\\"%%y\"\n"), std::string::npos) << text;
}

// The file is stored (method 0), so its download goes block by block into the scratch file, and
// the installed copy must survive the cancellation.
TEST_F(PatchRunTest, CancelDuringADownloadStopsAfterTheCurrentBlock) {
    const std::string original = "old contents";
    updater_test::WriteFile(install_ / "big.bin", original);
    const std::string content(400000, 'b');
    Tree tree = updater_test::MakeTree({{"big.bin", content, 0}});
    Serve(tree);
    // The first 100000 bytes are sent and the rest is held back, so the download cannot finish and
    // only cancellation can end it.
    server_.Serve("big.bin", {200, content, Mode::Held, 100000});
    RecordingObserver observer;
    // Checking the maximum against the content size fires only during big.bin's download, and only
    // once at least one block has arrived.
    observer.onPosition = [&](uint64_t position) {
        if (observer.progressMaximum == content.size() && position > 0) flags_.cancelRequested.store(true);
    };
    const updater::RunOutcome outcome = Run(observer);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.ok);
    // One block arrived (the first read may be short), then nothing more was taken.
    EXPECT_GT(observer.lastPosition, 0u);
    // Cancellation is checked after each block, so at most one block is taken.
    EXPECT_LE(observer.lastPosition, updater::kDownloadBlockSize);
    EXPECT_TRUE(observer.HasLine("Canceled by user."));
    EXPECT_TRUE(observer.questions.empty());
    EXPECT_EQ(observer.Lines().back(), "Errors occured during patching.");
    EXPECT_EQ(updater_test::ReadFile(install_ / "big.bin"), original);
    EXPECT_FALSE(fs::exists(install_ / updater::kScratchFileName));
    EXPECT_TRUE(flags_.runFinished.load());
}

// Cancelled before the run starts, the run must not make any request.
TEST_F(PatchRunTest, CancelBeforeTheDescriptionIsReadEndsTheRun) {
    Serve(updater_test::MakeTree({{"a.txt", "a", 0}}));
    flags_.cancelRequested.store(true);
    RecordingObserver observer;
    const updater::RunOutcome outcome = Run(observer);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_TRUE(observer.HasLine("Canceled by user."));
    EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace

namespace {

// Another updater holding the installation: the run says so and waits, downloading nothing (the
// scratch file is one per installation); once the other is done it patches as usual.
TEST_F(PatchRunTest, ASecondUpdaterWaitsForTheFirst) {
    Serve(updater_test::MakeTree(kSmallTree));
    // Holding an exclusive flock on the installation folder plays the part of another updater.
    const int other = ::open(install_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    RecordingObserver observer;
    updater::RunOutcome outcome;
    // Run blocks while the lock is held, so it goes on its own thread; outcome is only read after
    // join().
    std::thread second([&] { outcome = Run(observer); });
    const auto start = std::chrono::steady_clock::now();
    // Polls up to five seconds for the waiting message, then gives the run 300 ms more to show it
    // still fetches nothing.
    while (!observer.HasLine(updater::texts::kAnotherUpdater) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(observer.HasLine(updater::texts::kAnotherUpdater));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(server_.Requests().empty()) << "the second run downloaded while the first held the installation";
    EXPECT_FALSE(fs::exists(install_ / updater::kScratchFileName));
    ::close(other);
    // Closing the descriptor released the lock, so the waiting run goes on and patches the
    // installation.
    second.join();
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(updater_test::ReadFile(install_ / "readme.txt"), kSmallTree[1].content);
}

TEST_F(PatchRunTest, CancellingWhileWaitingForAnotherUpdaterEndsTheRun) {
    Serve(updater_test::MakeTree(kSmallTree));
    const int other = ::open(install_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    // Set before the run, so the run must notice cancellation while it waits for the lock rather
    // than block forever.
    flags_.cancelRequested.store(true);
    RecordingObserver observer;
    // The lock is still held here and is released only after the run returns.
    const updater::RunOutcome outcome = Run(observer);
    ::close(other);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(flags_.runFinished.load());
    EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
