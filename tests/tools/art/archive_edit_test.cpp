// Whole-archive edits: records replaced in place, archives that cannot be copied faithfully left
// alone, and a rewritten archive read as it is now by the same process.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../support/temp_folder.h"
#include "art/archive_edit.h"
#include "formats/whole_file.h"
#include "storage/archive.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::string> Keys(const std::vector<art::ArchiveRecord>& records) {
    std::vector<std::string> keys;
    for (const auto& record : records) keys.push_back(record.key);
    return keys;
}

TEST(ArtArchiveEdit, AddReplacesInPlaceAndSeesItsOwnWrites) {
    testing_support::TempFolder folder;
    const std::string path = (folder.Path() / "5.PC2").string();
    std::string error;
    // Each call reads the archive the call before it wrote, in one process.
    ASSERT_TRUE(art::AddArchiveRecords(path, {{"walk", Bytes("w1")}, {"stand", Bytes("s1")}}, &error)) << error;
    ASSERT_TRUE(art::AddArchiveRecords(path, {{"sit", Bytes("")}}, &error)) << error;
    ASSERT_TRUE(art::AddArchiveRecords(path, {{"WALK", Bytes("w2-longer")}}, &error)) << error;

    std::vector<art::ArchiveRecord> records;
    ASSERT_TRUE(art::ReadArchiveRecords(path, &records, false, &error)) << error;
    EXPECT_EQ(Keys(records), (std::vector<std::string>{"WALK", "stand", "sit"}));
    EXPECT_EQ(records[0].data, Bytes("w2-longer"));
    EXPECT_TRUE(records[2].data.empty());

    // And QArchive itself finds the records where the driver will look.
    void* reader = QAOpenRead(path.c_str());
    const ArchiveLocation stand = QALocate(reader, "stand");
    ASSERT_NE(stand.data, nullptr);
    EXPECT_EQ(std::string(stand.data, stand.data + stand.dataSize), "s1");
    QACloseRead(reader);
    // Nothing but the archive is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(ArtArchiveEdit, ArchivesThatCannotBeCopiedAreLeftAlone) {
    testing_support::TempFolder folder;
    std::string error;
    // Written straight through QArchive: two records whose keys differ only in case, and a key too
    // long to be located again.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> records;
    } archives[] = {
        {"same-key.PC2", {{"walk", "a"}, {"Walk", "b"}}},
        {"long-key.PC2", {{"ok", "a"}, {std::string(24, 'k'), "b"}}},
    };
    for (const auto& archive : archives) {
        const std::string path = (folder.Path() / archive.name).string();
        void* writer = QAOpenWrite(path.c_str());
        ASSERT_NE(writer, QA_INVALID_HANDLE);
        for (const auto& [key, data] : archive.records) QAArchive(key.c_str(), static_cast<uint32_t>(data.size()), data.data());
        QACloseWrite(writer);
        const std::vector<uint8_t> before = *formats::ReadWholeFile(path);
        EXPECT_FALSE(art::AddArchiveRecords(path, {{"new", Bytes("x")}}, &error)) << archive.name;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(*formats::ReadWholeFile(path), before) << archive.name;
    }
    // A file that is no archive at all is not replaced by one.
    const std::string text = (folder.Path() / "notes.PC2").string();
    ASSERT_TRUE(formats::ReplaceFile(text, {{reinterpret_cast<const uint8_t*>("just some notes here"), 20}}));
    EXPECT_FALSE(art::AddArchiveRecords(text, {{"new", Bytes("x")}}, &error));
    EXPECT_EQ(formats::ReadWholeFile(text)->size(), 20u);
}

TEST(ArtArchiveEdit, BadKeysAndMissingArchives) {
    testing_support::TempFolder folder;
    const std::string path = (folder.Path() / "1.PC2").string();
    std::string error;
    EXPECT_FALSE(art::WriteArchive(path, {{"", Bytes("x")}}, &error));
    EXPECT_FALSE(art::WriteArchive(path, {{std::string(24, 'k'), Bytes("x")}}, &error));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(art::WriteArchive(path, {{std::string(23, 'k'), Bytes("x")}}, &error)) << error;
    EXPECT_FALSE(art::WriteArchive((folder.Path() / "no/folder/1.PC2").string(), {}, &error));

    std::vector<art::ArchiveRecord> records;
    EXPECT_FALSE(art::ReadArchiveRecords((folder.Path() / "none.PC2").string(), &records, false, &error));
    EXPECT_TRUE(art::ReadArchiveRecords((folder.Path() / "none.PC2").string(), &records, true, &error));
    EXPECT_TRUE(records.empty());
    ASSERT_TRUE(art::WriteArchive(path, {}, &error));
    EXPECT_EQ(std::filesystem::file_size(path), 16u);
    EXPECT_TRUE(art::ReadArchiveRecords(path, &records, false, &error)) << error;
}

}  // namespace
