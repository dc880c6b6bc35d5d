/*
 * Checks the path helpers that map backslash-separated, case-blind names onto the spelling
 * actually on disk in a case-sensitive tree. A fixture builds a throwaway folder under /tmp with a
 * known layout. Each test feeds names with the wrong case, backslashes, doubled separators or
 * trailing separators to NativePathIn and NativePath, and compares the result with the real
 * spelling. Further tests cover the exact-case existence check, recursive folder creation,
 * joining, file-name extraction, and the program's own folder as read through /proc/self/exe.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A tree as a case-blind installation leaves it, plus two folders that differ only in case.
class PathsTest : public ::testing::Test {
protected:
    // mkdtemp replaces the six X's in place and creates the folder, so the pattern must be a
    // writable array. Both Mixed and mixed are created so that a case-blind lookup meets two
    // matches and its tie-break can be checked.
    void SetUp() override {
        char pattern[] = "/tmp/quorin-paths-XXXXXX";
        root_ = mkdtemp(pattern);
        fs::create_directories(root_ + "/Data/Maps");
        fs::create_directories(root_ + "/Save");
        fs::create_directories(root_ + "/Mixed");
        fs::create_directories(root_ + "/mixed");
        std::ofstream(root_ + "/Data/Maps/NM1.MAP") << "map";
        std::ofstream(root_ + "/Quorin.INI") << "[Drivers]\n";
    }
    void TearDown() override {
        // Only a test that changed the working folder records the old one. Going back before
        // remove_all means later tests start from the folder they expect, even when an assertion
        // ended this one early.
        if (!savedDirectory_.empty()) fs::current_path(savedDirectory_);
        fs::remove_all(root_);
    }
    std::string root_;
    std::string savedDirectory_;
};

TEST_F(PathsTest, ComponentsResolveWithoutRegardToCase) {
    struct Case {
        const char* given;
        const char* expected;  // relative to the root
    };
    // Any component with no match on disk keeps the spelling it was given, with each backslash
    // turned into a slash. Dot and dot-dot components stay as they are. For MIXED, both Mixed and
    // mixed match, and Mixed wins because 'M' (0x4D) sorts before 'm' (0x6D).
    const Case cases[] = {
        {"data\\maps\\nm1.map", "Data/Maps/NM1.MAP"},
        {"DATA/MAPS/NM1.map", "Data/Maps/NM1.MAP"},
        {"quorin.ini", "Quorin.INI"},
        {"data\\maps\\New.map", "Data/Maps/New.map"},          // a file to be created keeps its spelling
        {"data\\NewDir\\File.TXT", "Data/NewDir/File.TXT"},    // nothing below a missing folder is looked up
        {"mixed", "mixed"},                                    // an exact match wins
        {"Mixed\\x", "Mixed/x"},
        {"MIXED", "Mixed"},                                    // several case-blind matches: the smallest name
        {"save\\", "Save/"},                                   // a trailing separator stays
        {"data//maps", "Data/Maps"},
        {".\\data\\..\\save", "./Data/../Save"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::NativePathIn(root_, c.given), root_ + "/" + c.expected) << c.given;
    // An empty relative name yields the root itself. A root that already ends in a slash does not
    // produce a doubled separator.
    EXPECT_EQ(platform::NativePathIn(root_, ""), root_);
    EXPECT_EQ(platform::NativePathIn(root_ + "/", "SAVE"), root_ + "/Save");
}

TEST_F(PathsTest, AbsoluteAndCurrentFolderPathsResolveToo) {
    // The absolute part is root_, and everything after it uses backslashes and the wrong case.
    std::string upper = root_ + "\\DATA\\maps\\nm1.MAP";
    EXPECT_EQ(platform::NativePath(upper), root_ + "/Data/Maps/NM1.MAP");
    // An absolute name ignores the base folder, so /somewhere/else never appears in the result.
    EXPECT_EQ(platform::NativePathIn("/somewhere/else", upper), root_ + "/Data/Maps/NM1.MAP");

    // Saved before the change so that TearDown can restore it even if an assertion below fails.
    savedDirectory_ = fs::current_path().string();
    fs::current_path(root_);
    // Relative names resolve against the working folder and stay relative. A missing first
    // component leaves the rest as given, apart from the separators.
    EXPECT_EQ(platform::NativePath("DATA\\Maps"), "Data/Maps");
    EXPECT_EQ(platform::NativePath("nothing\\here.txt"), "nothing/here.txt");
    EXPECT_EQ(platform::NativePath(""), "");
    // realpath resolves any symbolic link in the temporary folder's path. CurrentDirectory is
    // compared with that resolved form rather than with root_.
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(root_.c_str(), resolved), nullptr);
    EXPECT_EQ(platform::CurrentDirectory(), resolved);
}

TEST_F(PathsTest, FoldersAndExistence) {
    EXPECT_TRUE(platform::FileExists(root_ + "/Quorin.INI"));
    EXPECT_FALSE(platform::FileExists(root_ + "/quorin.ini"));  // the plain check is exact
    EXPECT_FALSE(platform::FileExists(""));

    // All three missing levels are created in one call. A second call on an existing folder still
    // succeeds, while a regular file at any level makes the call fail.
    EXPECT_TRUE(platform::MakeDirectories(root_ + "/a/b/c"));
    EXPECT_TRUE(fs::is_directory(root_ + "/a/b/c"));
    EXPECT_TRUE(platform::MakeDirectories(root_ + "/a/b/c"));        // already there
    EXPECT_FALSE(platform::MakeDirectories(root_ + "/Quorin.INI"));  // a file is in the way
    EXPECT_FALSE(platform::MakeDirectories(root_ + "/Quorin.INI/sub"));
}

TEST(PathHelpers, JoinAndFileName) {
    struct Join {
        const char* a;
        const char* b;
        const char* expected;
    };
    // Exactly one slash joins the two parts, however many each side brings. A lone root keeps its
    // slash, and an empty side returns the other side unchanged.
    const Join joins[] = {
        {"a", "b", "a/b"}, {"a/", "b", "a/b"}, {"a", "/b", "a/b"}, {"a//", "//b", "a/b"},
        {"/", "b", "/b"},  {"", "b", "b"},     {"a", "", "a"},
    };
    for (const Join& j : joins) EXPECT_EQ(platform::JoinPath(j.a, j.b), j.expected) << j.a << " + " << j.b;

    // Both a slash and a backslash end a folder part, so a drive-letter path still yields its last
    // name. A trailing separator yields an empty name.
    EXPECT_EQ(platform::FileNamePart("Data\\Maps/NM1.MAP"), "NM1.MAP");
    EXPECT_EQ(platform::FileNamePart("c:\\game\\q_ddraw2.dll"), "q_ddraw2.dll");
    EXPECT_EQ(platform::FileNamePart("plain"), "plain");
    EXPECT_EQ(platform::FileNamePart("folder/"), "");
}

TEST(PathHelpers, ProgramDirectoryIsTheFolderOfThisProgram) {
    char program[PATH_MAX];
    // readlink does not terminate what it writes, hence the size minus one here and the explicit
    // terminator two lines down.
    ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    ASSERT_GT(length, 0);
    program[length] = '\0';
    std::string expected = fs::path(program).parent_path().string();
    EXPECT_EQ(platform::ProgramDirectory(), expected);
    // The test binary is expected to sit in that folder under the name platform_paths_test.
    EXPECT_TRUE(platform::FileExists(platform::ProgramDirectory() + "/platform_paths_test"));
}

}  // namespace
