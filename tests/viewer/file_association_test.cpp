// The .qsa association: the MIME type, the desktop entry that opens a file with PicBook, and the
// default application, written into a fresh data and configuration folder; the player's other
// defaults kept; nothing rewritten at a second start; failures reported, never fatal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "file_association.h"
#include "platform/profile.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Returns the file's whole text. A file that cannot be opened gives an empty string, so the `find`
// checks on it fail.
std::string Text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FileAssociationTest : public ::testing::Test {
protected:
    // Neither folder exists beforehand, so registering must create whatever it needs beneath them.
    picbook::AssociationFolders Folders() const {
        return {(folder_.Path() / "data").string(), (folder_.Path() / "config").string()};
    }
    testing_support::TempFolder folder_;
};

TEST_F(FileAssociationTest, WritesTheTypeTheEntryAndTheDefault) {
    const fs::path config = folder_.Path() / "config";
    fs::create_directories(config);
    {
        // An existing default for another type is written first, to check that registering keeps
        // it.
        std::ofstream mimeapps(config / "mimeapps.list");
        mimeapps << "[Default Applications]\ntext/plain=editor.desktop\n";
    }
    // The space and the '%' in this path test the quoting and escaping in the Exec line.
    const std::string program = "/opt/my games/Quorin 100%/PicBook";
    ASSERT_TRUE(picbook::RegisterFileAssociation(program, Folders()));

    const fs::path data = folder_.Path() / "data";
    const std::string type = Text(data / "mime/packages/quorin-picbook.xml");
    EXPECT_NE(type.find("<mime-type type=\"application/x-quorin-screenshot\">"), std::string::npos);
    EXPECT_NE(type.find("<glob pattern=\"*.qsa\"/>"), std::string::npos);
    EXPECT_NE(type.find("<comment>Quorin Picture Book 3.1</comment>"), std::string::npos);

    const std::string entry = Text(data / "applications/quorin-picbook.desktop");
    EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
    // The path is quoted, its '%' doubled so it is no field code, and the file comes as %f.
    EXPECT_NE(entry.find("\nExec=\"/opt/my games/Quorin 100%%/PicBook\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=application/x-quorin-screenshot;\n"), std::string::npos);

    const std::string mimeapps = (config / "mimeapps.list").string();
    // Reads the value as an INI-style key under the [Default Applications] section of
    // mimeapps.list.
    EXPECT_EQ(platform::ProfileGetString("Default Applications", "application/x-quorin-screenshot", std::string(), mimeapps),
              "quorin-picbook.desktop");
    EXPECT_EQ(platform::ProfileGetString("Default Applications", "text/plain", std::string(), mimeapps), "editor.desktop");

    // The database the desktop reads knows the new type when the system's tool is there.
    if (fs::exists("/usr/bin/update-mime-database")) {
        EXPECT_NE(Text(data / "mime/globs2").find("application/x-quorin-screenshot:*.qsa"), std::string::npos);
    }
}

TEST_F(FileAssociationTest, ASecondStartRewritesNothingAndAMovedProgramIsFollowed) {
    ASSERT_TRUE(picbook::RegisterFileAssociation("/games/PicBook", Folders()));
    const fs::path entry = folder_.Path() / "data/applications/quorin-picbook.desktop";
    const fs::path type = folder_.Path() / "data/mime/packages/quorin-picbook.xml";
    // Both files are moved back an hour, so any rewrite by the second call shows up as a changed
    // time, even one within the same second.
    const auto entryTime = fs::last_write_time(entry);
    const auto typeTime = fs::last_write_time(type);
    fs::last_write_time(entry, entryTime - std::chrono::hours(1));
    fs::last_write_time(type, typeTime - std::chrono::hours(1));

    // Registering again with the same path must leave both files with their backdated times.
    ASSERT_TRUE(picbook::RegisterFileAssociation("/games/PicBook", Folders()));
    EXPECT_EQ(fs::last_write_time(entry), entryTime - std::chrono::hours(1));
    EXPECT_EQ(fs::last_write_time(type), typeTime - std::chrono::hours(1));

    // A new program path must still replace the Exec line.
    ASSERT_TRUE(picbook::RegisterFileAssociation("/elsewhere/PicBook", Folders()));
    EXPECT_NE(Text(entry).find("Exec=\"/elsewhere/PicBook\" %f"), std::string::npos);
}

TEST_F(FileAssociationTest, FailuresAreReportedAndLeaveNothingHalfWritten) {
    // The data folder is a file: nothing can go under it.
    std::ofstream(folder_.Path() / "data") << "x";
    EXPECT_FALSE(picbook::RegisterFileAssociation("/games/PicBook", Folders()));
    // Empty folder names are refused as well.
    EXPECT_FALSE(picbook::RegisterFileAssociation("/games/PicBook", picbook::AssociationFolders{}));
    // A failure must leave no partial mimeapps file behind.
    EXPECT_FALSE(fs::exists(folder_.Path() / "config/mimeapps.list.partial"));
}

TEST_F(FileAssociationTest, FoldersComeFromTheEnvironmentOrHome) {
    {
        testing_support::ScopedEnvironment data("XDG_DATA_HOME", "/x/data");
        testing_support::ScopedEnvironment config("XDG_CONFIG_HOME", "/x/config");
        const picbook::AssociationFolders folders = picbook::UserAssociationFolders();
        EXPECT_EQ(folders.dataHome, "/x/data");
        EXPECT_EQ(folders.configHome, "/x/config");
    }
    testing_support::ScopedEnvironment data("XDG_DATA_HOME", "relative");  // not absolute: ignored
    testing_support::ScopedEnvironment config("XDG_CONFIG_HOME", "");
    testing_support::ScopedEnvironment home("HOME", "/home/player");
    const picbook::AssociationFolders folders = picbook::UserAssociationFolders();
    // With a relative XDG_DATA_HOME and an empty XDG_CONFIG_HOME, both folders fall back to the
    // usual places under HOME.
    EXPECT_EQ(folders.dataHome, "/home/player/.local/share");
    EXPECT_EQ(folders.configHome, "/home/player/.config");
}

}  // namespace
