// Whole-file reads and the durable replacement: a write that fails at any step leaves the old file
// exactly as it was and no temporary file beside it; the temporaries a killed program left are swept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/whole_file.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const std::optional<std::vector<uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<nothing>");
}

size_t EntriesIn(const fs::path& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

class WholeFileTest : public ::testing::Test {
protected:
    testing_support::TempFolder folder_;
    std::string At(const char* name) const { return (folder_.Path() / name).string(); }
};

TEST_F(WholeFileTest, ReadsEveryByteOrNothing) {
    std::vector<uint8_t> big(200 * 1024 + 7);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 31 + i / 977);
    ASSERT_TRUE(formats::ReplaceFile(At("big"), {{big.data(), 1000}, {big.data() + 1000, big.size() - 1000}}));
    EXPECT_EQ(formats::ReadWholeFile(At("big")), big);
    ASSERT_TRUE(formats::ReplaceFile(At("empty"), std::string_view()));
    EXPECT_EQ(formats::ReadWholeFile(At("empty")), std::vector<uint8_t>());
    EXPECT_FALSE(formats::ReadWholeFile(At("missing")));
    EXPECT_FALSE(formats::ReadWholeFile(folder_.Path().string()));  // a folder is no file
}

TEST_F(WholeFileTest, FailedWritesLeaveTheOldFile) {
    const std::string target = At("accounts.txt");
    ASSERT_TRUE(formats::ReplaceFile(target, "old contents\n"));

    // The writer gives up half-way (a full disk, a refused record): the target keeps its bytes.
    EXPECT_FALSE(formats::ReplaceFileWith(target, [](const std::string& temporary) {
        std::ofstream(temporary) << "half of the new";
        return false;
    }));
    // The writer cannot create its file at all.
    EXPECT_FALSE(formats::ReplaceFileWith(target, [](const std::string&) { return false; }));
    EXPECT_EQ(Text(formats::ReadWholeFile(target)), "old contents\n");
    EXPECT_EQ(EntriesIn(folder_.Path()), 1u);  // no temporary file left behind

    // A folder in the target's place cannot be replaced; it stays as it was.
    const std::string blocked = At("blocked");
    fs::create_directories(blocked + "/inside");
    EXPECT_FALSE(formats::ReplaceFile(blocked, "text"));
    EXPECT_TRUE(fs::is_directory(blocked + "/inside"));
    EXPECT_EQ(EntriesIn(folder_.Path()), 2u);

    EXPECT_FALSE(formats::ReplaceFile(At("no/such/folder/file"), "text"));
    EXPECT_FALSE(formats::ReplaceFile("", "text"));
}

TEST_F(WholeFileTest, ReplacementKeepsPermissionsAndLinks) {
    const std::string target = At("settings.ini");
    ASSERT_TRUE(formats::ReplaceFile(target, "a=1\n"));
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    struct stat before;
    ASSERT_EQ(stat(target.c_str(), &before), 0);
    ASSERT_TRUE(formats::ReplaceFile(target, "a=2\n"));
    struct stat after;
    ASSERT_EQ(stat(target.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);  // a new file took the old one's place in one step
    EXPECT_EQ(after.st_mode & 0777, 0600u);

    // Through a symbolic link the file it points to is replaced and the link stays.
    const std::string link = At("link.ini");
    fs::create_symlink(target, link);
    ASSERT_TRUE(formats::ReplaceFile(link, "a=3\n"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Text(formats::ReadWholeFile(target)), "a=3\n");
    EXPECT_EQ(EntriesIn(folder_.Path()), 2u);
}

TEST_F(WholeFileTest, PathWritersFillTheTemporaryFile) {
    const std::string target = At("archive.pc2");
    std::string given;
    ASSERT_TRUE(formats::ReplaceFileWith(target, [&](const std::string& temporary) {
        given = temporary;
        std::ofstream(temporary) << "records";
        return true;
    }));
    EXPECT_NE(given, target);
    EXPECT_EQ(fs::path(given).parent_path(), folder_.Path());  // beside the target: the rename stays on one disk
    EXPECT_FALSE(fs::exists(given));
    EXPECT_EQ(Text(formats::ReadWholeFile(target)), "records");
}

// What a program killed between writing its temporary and the rename leaves, and the next start's
// sweep: temporaries of processes no longer running go, a running one's stays, nothing else is touched.
TEST_F(WholeFileTest, TemporariesOfStoppedProgramsAreRemoved) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), live = std::to_string(::getppid());
    const char* names[] = {"quorin.ini", "other.ini"};
    for (const char* name : names) std::ofstream(At(name)) << "[A]\nx=1\n";
    const std::vector<std::pair<std::string, bool>> files = {
        {"quorin.ini." + dead + ".1a2b3c4d.0.partial", false},   // left by a killed program
        {"quorin.ini." + dead + ".1a2b3c4d.17.partial", false},
        {"quorin.ini." + live + ".1a2b3c4d.0.partial", true},    // a running program's write
        {"other.ini." + dead + ".1a2b3c4d.0.partial", true},     // another file's
        {"quorin.ini." + dead + ".1a2b3c4d.0.partial.txt", true},
        {"quorin.ini.x.partial", true},
        {"quorin.ini.bak", true},
    };
    for (const auto& [name, kept] : files) std::ofstream(At(name.c_str())) << "half";
    EXPECT_EQ(formats::RemoveLeftTemporaries(At("quorin.ini")), 2);
    for (const auto& [name, kept] : files) EXPECT_EQ(fs::exists(At(name.c_str())), kept) << name;
    EXPECT_TRUE(fs::exists(At("quorin.ini")));
    EXPECT_EQ(formats::RemoveLeftTemporaries(At("missing-folder/quorin.ini")), 0);
}

}  // namespace
