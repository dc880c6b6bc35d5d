/*
 * Tests loading a shared library by a Windows-style name, where the .dll name is matched
 * case-blind to a .so file found beside the program or, for a relative name, in the current
 * folder. Entries are bound by their exact exported names, decorated ones included, and then
 * called to check that arguments and callbacks pass through. A failed load returns null and leaves
 * a reason in LibraryError. The fixture frees whatever library_ holds after each test and puts the
 * working folder back.
 */
#include "platform/library.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/exports.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

// The name a caller asks for; kFileName is the spelling of the file actually on disk, so tests
// that compare paths check that the extension and letter case were resolved.
constexpr const char* kConfiguredName = "q_testdriver.dll";
constexpr const char* kFileName = "Q_TestDriver.so";

// Filled by the library through the callback handed to the chat entry, so the test can see the
// call came back.
std::string lastChatText;
void RecordChat(const char* text) { lastChatText = text; }

class LibraryTest : public ::testing::Test {
protected:
    // Freeing a null library_ is harmless, as the last test shows, so tests that never loaded need
    // no guard. The folder is restored before the scratch folder is removed so the process is not
    // left standing in a deleted directory.
    void TearDown() override {
        platform::FreeLibrary(library_);
        if (!savedDirectory_.empty()) fs::current_path(savedDirectory_);
        if (!scratch_.empty()) fs::remove_all(scratch_);
    }
    // A folder to run in, away from the program's own.
    std::string EnterScratchFolder() {
        // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array rather
        // than a string literal.
        char pattern[] = "/tmp/quorin-library-XXXXXX";
        scratch_ = mkdtemp(pattern);
        savedDirectory_ = fs::current_path().string();
        fs::current_path(scratch_);
        return scratch_;
    }
    platform::Library* library_ = nullptr;
    std::string scratch_;
    std::string savedDirectory_;
};

// The scratch folder holds no copy, so success here can only come from the lookup beside the
// program.
TEST_F(LibraryTest, ConfiguredNameFindsTheLibraryBesideTheProgram) {
    EnterScratchFolder();  // the current folder must not be what finds it
    library_ = platform::LoadLibrary(kConfiguredName);
    ASSERT_NE(library_, nullptr) << platform::LibraryError();
    EXPECT_EQ(platform::LibraryPath(library_), platform::ProgramDirectory() + "/" + kFileName);
}

TEST_F(LibraryTest, DecoratedEntriesBindThroughTheTableAndWork) {
    library_ = platform::LoadLibrary(kConfiguredName);
    ASSERT_NE(library_, nullptr) << platform::LibraryError();

    // The decorated spellings are bound exactly as written; the
    // BindingFindsOnlyTheLibrarysOwnExactNames test shows that undecorated or re-counted forms are
    // not found.
    auto driverType = platform::BindEntryAs<int32_t (*)()>(library_, "_infxGetDriverType@0");
    auto driverName = platform::BindEntryAs<const char* (*)()>(library_, "_infxGetDriverName@0");
    auto blit = platform::BindEntryAs<int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                                  int32_t, int32_t, int32_t)>(library_, "@Blit@40");
    auto chat = platform::BindEntryAs<void (*)(void (*)(const char*))>(library_, "_chat@4");
    ASSERT_NE(driverType, nullptr);
    ASSERT_NE(driverName, nullptr);
    ASSERT_NE(blit, nullptr);
    ASSERT_NE(chat, nullptr);

    EXPECT_EQ(driverType(), 2);
    EXPECT_STREQ(driverName(), "Test Driver");
    // The second call shows how the total is built: -1 in the first place and 1 in the tenth give
    // -1·1 + 1·10 = 9, so each argument is weighted by its position. An argument that is dropped
    // or shifted changes the result.
    EXPECT_EQ(blit(1, 2, 3, 4, 5, 6, 7, 8, 9, 10), 385);  // the sum of squares: every argument in place
    EXPECT_EQ(blit(-1, 0, 0, 0, 0, 0, 0, 0, 0, 1), 9);
    lastChatText.clear();
    // The library calls back through the plain function pointer it is given, which fills
    // lastChatText.
    chat(&RecordChat);
    EXPECT_EQ(lastChatText, "Test Driver ready");
}

TEST_F(LibraryTest, BindingFindsOnlyTheLibrarysOwnExactNames) {
    library_ = platform::LoadLibrary(kConfiguredName);
    ASSERT_NE(library_, nullptr) << platform::LibraryError();

    auto plain = platform::BindEntryAs<int32_t (*)(int32_t)>(library_, "TestDriverPlainEntry");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain(4), 13);
    // The symbol named by QUORIN_EXPORTS_SYMBOL is an ordinary export of the library and binds
    // like any other.
    EXPECT_NE(platform::BindEntry(library_, QUORIN_EXPORTS_SYMBOL), nullptr);

    const char* absent[] = {
        "_infxGetDriverType@4",  // wrong byte count
        "_INFXGETDRIVERTYPE@0",  // names are exact, not case-blind
        "Blit",                  // undecorated form of a table entry
        "@Blit@40 ",
        "",
        "malloc",                // defined by a library it depends on, not by it
        "NoSuchEntry",
    };
    // The quotes in the message make the trailing space and the empty name visible when a case
    // fails.
    for (const char* name : absent) EXPECT_EQ(platform::BindEntry(library_, name), nullptr) << '"' << name << '"';
    EXPECT_EQ(platform::BindEntry(nullptr, "_chat@4"), nullptr);
    EXPECT_EQ(platform::BindEntry(library_, nullptr), nullptr);
}

// The reason must name both the requested file and the program folder that was searched.
TEST_F(LibraryTest, MissingLibraryFailsWithAReason) {
    EXPECT_EQ(platform::LoadLibrary("q_nosuchdriver.dll"), nullptr);
    std::string why = platform::LibraryError();
    EXPECT_NE(why.find("q_nosuchdriver.dll"), std::string::npos) << why;
    EXPECT_NE(why.find(platform::ProgramDirectory()), std::string::npos) << why;

    EXPECT_EQ(platform::LoadLibrary(""), nullptr);
    EXPECT_FALSE(platform::LibraryError().empty());
    EXPECT_EQ(platform::LoadLibrary("/nonexistent/folder/q_testdriver.dll"), nullptr);
    EXPECT_FALSE(platform::LibraryError().empty());
}

// The file is found case-blind in the current folder, but the loader rejects it. The reason must
// carry both the requested and the resolved name.
TEST_F(LibraryTest, FileThatIsNoLibraryFailsWithTheLoadersReason) {
    std::string folder = EnterScratchFolder();
    std::ofstream(folder + "/Broken.so") << "not a shared object\n";
    EXPECT_EQ(platform::LoadLibrary("broken.dll"), nullptr);
    std::string why = platform::LibraryError();
    EXPECT_NE(why.find("broken.dll"), std::string::npos) << why;
    EXPECT_NE(why.find("Broken.so"), std::string::npos) << why;
}

TEST_F(LibraryTest, RelativeNameFallsBackToTheCurrentFolderCaseBlind) {
    std::string source = platform::ProgramDirectory() + "/" + kFileName;
    std::string folder = EnterScratchFolder();
    fs::create_directories(folder + "/Plugins");
    // Real driver code under a differently cased folder and file name, reachable only through the
    // current-folder fallback.
    fs::copy_file(source, folder + "/Plugins/My_Plugin.so");

    // The backslash is taken as a separator, and each path part is matched without regard to case.
    library_ = platform::LoadLibrary("PLUGINS\\my_plugin.dll");
    ASSERT_NE(library_, nullptr) << platform::LibraryError();
    EXPECT_EQ(platform::LibraryPath(library_), folder + "/Plugins/My_Plugin.so");
    auto driverType = platform::BindEntryAs<int32_t (*)()>(library_, "_infxGetDriverType@0");
    ASSERT_NE(driverType, nullptr);
    EXPECT_EQ(driverType(), 2);

    // An absolute path is taken as it stands, apart from the extension and letter case.
    platform::Library* second = platform::LoadLibrary(folder + "/plugins/MY_PLUGIN.DLL");
    ASSERT_NE(second, nullptr) << platform::LibraryError();
    EXPECT_EQ(platform::LibraryPath(second), folder + "/Plugins/My_Plugin.so");
    // Freed here because the fixture frees only library_.
    platform::FreeLibrary(second);
}

TEST_F(LibraryTest, FreeingNothingIsHarmless) {
    platform::FreeLibrary(nullptr);
    // A null library reports an empty path.
    EXPECT_EQ(platform::LibraryPath(nullptr), "");
}

}  // namespace
