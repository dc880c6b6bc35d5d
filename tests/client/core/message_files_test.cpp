#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/message_files.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using client::MessageFiles;
using client::MessageRecord;

std::vector<unsigned char> ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Builds a record by hand, so the tests check the layout rather than the code's own writer.
std::vector<unsigned char> RecordBytes(std::u16string_view text, uint32_t attribute) {
    std::vector<unsigned char> bytes(client::kMessageRecordBytes, 0);
    for (size_t i = 0; i < text.size() && i < 256; ++i) {
        bytes[i * 2] = static_cast<unsigned char>(text[i] & 0xFF);
        bytes[i * 2 + 1] = static_cast<unsigned char>(text[i] >> 8);
    }
    for (int i = 0; i < 4; ++i) bytes[512 + i] = static_cast<unsigned char>(attribute >> (8 * i));
    return bytes;
}

void WriteRecords(const fs::path& path, const std::vector<std::vector<unsigned char>>& records) {
    std::ofstream file(path, std::ios::binary);
    for (const auto& record : records) file.write(reinterpret_cast<const char*>(record.data()), record.size());
}

class MessageFilesTest : public testing::Test {
protected:
    void TearDown() override { client::CloseMessageFiles(&files_); }

    testing_support::TempFolder folder_;
    testing_support::ScopedCurrentFolder inFolder_{folder_.Path()};
    MessageFiles files_;
};

TEST_F(MessageFilesTest, ReadsTheLanguageAndFallsBackPerRecord) {
    // English has three records; German translates record 0, leaves record 1 empty and ends there.
    WriteRecords(folder_.Path() / "english.lan",
                 {RecordBytes(u"Hello", 1), RecordBytes(u"You hit $1.", 2), RecordBytes(u"Bye", 3)});
    WriteRecords(folder_.Path() / "German.LAN", {RecordBytes(u"Hallo Ä€", 10), RecordBytes(u"", 11)});
    client::OpenMessageFiles(&files_, "german");
    ASSERT_TRUE(files_.language.is_open());
    ASSERT_TRUE(files_.fallback.is_open());  // "English.LAN" found as "english.lan"

    struct Case { uint32_t number; std::u16string text; uint32_t attribute; } cases[] = {
        {0, u"Hallo Ä€", 10},       // translated
        {1, u"You hit $1.", 2},     // empty in German: English record, English attribute
        {2, u"Bye", 3},             // beyond the end of the German file
        {3, u"", 0},                // beyond both
        {4000000000u, u"", 0},      // far beyond both; no overflow of the offset
    };
    for (const auto& c : cases) {
        MessageRecord record = client::ReadMessage(&files_, c.number);
        EXPECT_EQ(record.text, c.text) << c.number;
        EXPECT_EQ(record.attribute, c.attribute) << c.number;
    }
}

TEST_F(MessageFilesTest, MissingLanguageFileMakesEveryMessageComeFromEnglish) {
    WriteRecords(folder_.Path() / "English.LAN", {RecordBytes(u"One", 1), RecordBytes(u"Two", 2)});
    client::OpenMessageFiles(&files_, "klingon");
    EXPECT_FALSE(files_.language.is_open());
    EXPECT_EQ(client::ReadMessage(&files_, 0).text, u"One");
    EXPECT_EQ(client::ReadMessage(&files_, 1).text, u"Two");
    EXPECT_EQ(client::ReadMessage(&files_, 1).attribute, 2u);
}

TEST_F(MessageFilesTest, NoFilesAtAllGiveEmptyMessages) {
    client::OpenMessageFiles(&files_, "english");
    EXPECT_FALSE(files_.language.is_open());
    EXPECT_FALSE(files_.fallback.is_open());
    MessageRecord record = client::ReadMessage(&files_, 7);
    EXPECT_EQ(record.text, u"");
    EXPECT_EQ(record.attribute, 0u);
    // A name that would reach outside the folder opens nothing either.
    WriteRecords(folder_.Path() / "x.lan", {RecordBytes(u"outside", 0)});
    fs::create_directories(folder_.Path() / "sub");
    fs::current_path(folder_.Path() / "sub");
    client::OpenMessageFiles(&files_, "../x");
    EXPECT_FALSE(files_.language.is_open());
}

TEST_F(MessageFilesTest, RecordsAreReadWithinTheirBounds) {
    // A 256-unit text without terminator, then a record cut short by the end of the file.
    std::u16string full(256, u'z');
    auto first = RecordBytes(full, 0xA1B2C3D4);
    auto cut = RecordBytes(u"short", 0x55);
    cut.resize(100);
    WriteRecords(folder_.Path() / "english.lan", {first, cut});
    client::OpenMessageFiles(&files_, "english");

    MessageRecord record;
    ASSERT_TRUE(client::ReadMessageRecord(files_.language, 0, &record));
    EXPECT_EQ(record.text, full);
    EXPECT_EQ(record.attribute, 0xA1B2C3D4u);
    ASSERT_TRUE(client::ReadMessageRecord(files_.language, 1, &record));
    EXPECT_EQ(record.text, u"short");
    EXPECT_EQ(record.attribute, 0u);  // lies past the end of the file
    EXPECT_FALSE(client::ReadMessageRecord(files_.language, 2, &record));
    EXPECT_EQ(record.text, u"");
}

TEST_F(MessageFilesTest, WritingStoresAtMost255UnitsAndATerminator) {
    struct Case { size_t length; size_t stored; } cases[] = {{0, 0}, {10, 10}, {255, 255}, {256, 255}, {300, 255}};
    for (const Case& c : cases) {
        std::u16string text;
        for (size_t i = 0; i < c.length; ++i) text.push_back(static_cast<char16_t>(u'A' + i % 26));
        ASSERT_TRUE(client::WriteMessageRecord("Editor.LAN", 2, text, 0x01020304)) << c.length;

        std::vector<unsigned char> bytes = ReadBytes(folder_.Path() / "Editor.LAN");
        ASSERT_EQ(bytes.size(), 3 * client::kMessageRecordBytes) << c.length;
        // Records before the written one are zero-filled.
        for (size_t i = 0; i < 2 * client::kMessageRecordBytes; ++i) ASSERT_EQ(bytes[i], 0) << i;
        const unsigned char* record = bytes.data() + 2 * client::kMessageRecordBytes;
        for (size_t unit = 0; unit < 256; ++unit) {
            uint16_t value = static_cast<uint16_t>(record[unit * 2] | (record[unit * 2 + 1] << 8));
            uint16_t expected = unit < c.stored ? text[unit] : 0;
            ASSERT_EQ(value, expected) << "length " << c.length << " unit " << unit;
        }
        EXPECT_EQ(record[512], 0x04);
        EXPECT_EQ(record[515], 0x01);

        MessageRecord loaded;
        ASSERT_TRUE(client::LoadMessageRecord("editor.lan", 2, &loaded));  // found without regard to case
        EXPECT_EQ(loaded.text, text.substr(0, c.stored));
        EXPECT_EQ(loaded.attribute, 0x01020304u);
    }
}

TEST_F(MessageFilesTest, EditorLoadOfANewFileGivesAnEmptyRecord) {
    MessageRecord record;
    record.text = u"stale";
    record.attribute = 9;
    ASSERT_TRUE(client::LoadMessageRecord("Fresh.LAN", 40, &record));
    EXPECT_EQ(record.text, u"");
    EXPECT_EQ(record.attribute, 0u);
    EXPECT_TRUE(fs::exists(folder_.Path() / "Fresh.LAN"));  // created, as the editor expects

    // Overwriting keeps the other records; numbers past the 16-bit range are refused.
    ASSERT_TRUE(client::WriteMessageRecord("Fresh.LAN", 0, u"first", 1));
    ASSERT_TRUE(client::WriteMessageRecord("Fresh.LAN", 1, u"second", 2));
    ASSERT_TRUE(client::WriteMessageRecord("Fresh.LAN", 0, u"1st", 3));
    EXPECT_FALSE(client::WriteMessageRecord("Fresh.LAN", client::kMaxMessageNumber + 1, u"far", 0));
    EXPECT_EQ(fs::file_size(folder_.Path() / "Fresh.LAN"), 2 * client::kMessageRecordBytes);
    ASSERT_TRUE(client::LoadMessageRecord("Fresh.LAN", 0, &record));
    EXPECT_EQ(record.text, u"1st");
    ASSERT_TRUE(client::LoadMessageRecord("Fresh.LAN", 1, &record));
    EXPECT_EQ(record.text, u"second");
    EXPECT_EQ(record.attribute, 2u);
}

TEST_F(MessageFilesTest, OpenFilesSeeRecordsTheEditorWrites) {
    WriteRecords(folder_.Path() / "english.lan", {RecordBytes(u"old", 1)});
    client::OpenMessageFiles(&files_, "english");
    EXPECT_EQ(client::ReadMessage(&files_, 0).text, u"old");
    ASSERT_TRUE(client::WriteMessageRecord("English.LAN", 0, u"new", 1));
    ASSERT_TRUE(client::WriteMessageRecord("English.LAN", 1, u"added", 2));
    EXPECT_EQ(client::ReadMessage(&files_, 0).text, u"new");
    EXPECT_EQ(client::ReadMessage(&files_, 1).text, u"added");
}

// The editor writes a record in place and keeps a whole copy beside the file until it is there. A
// program killed in the middle leaves the copy and a torn record; whatever opens the file next puts
// the record in whole. A copy that is not one whole record is dropped and changes nothing.
TEST_F(MessageFilesTest, ARecordCutOffByAKillIsPutInWholeByTheNextOpen) {
    const fs::path file = folder_.Path() / "english.lan";
    const fs::path pending = folder_.Path() / "english.lan.pending";
    auto kill_during_write = [&](uint32_t number, std::u16string_view text, uint32_t attribute, size_t copyBytes) {
        WriteRecords(file, {RecordBytes(u"zero", 1), RecordBytes(u"one", 2)});
        std::vector<unsigned char> copy = {static_cast<unsigned char>(number), static_cast<unsigned char>(number >> 8), 0, 0};
        const std::vector<unsigned char> record = RecordBytes(text, attribute);
        copy.insert(copy.end(), record.begin(), record.end());
        copy.resize(copyBytes);
        std::ofstream(pending, std::ios::binary).write(reinterpret_cast<const char*>(copy.data()), copy.size());
        if (number < 2) {  // the first 100 bytes of the new record reached the file
            std::fstream torn(file, std::ios::in | std::ios::out | std::ios::binary);
            torn.seekp(number * client::kMessageRecordBytes);
            torn.write(reinterpret_cast<const char*>(record.data()), 100);
        }
    };
    using Open = void (*)(MessageFiles*);
    struct Case {
        const char* what;
        Open open;
    } opens[] = {
        {"the game's open", [](MessageFiles* files) { client::OpenMessageFiles(files, "english"); }},
        {"the editor's load", [](MessageFiles*) {
             MessageRecord ignored;
             ASSERT_TRUE(client::LoadMessageRecord("English.LAN", 0, &ignored));
         }},
        {"the editor's next write", [](MessageFiles*) { ASSERT_TRUE(client::WriteMessageRecord("English.LAN", 0, u"zero", 1)); }},
    };
    for (const Case& c : opens) {
        SCOPED_TRACE(c.what);
        // A torn record 1, and a record 3 beyond the end of the file.
        for (uint32_t number : {1u, 3u}) {
            kill_during_write(number, u"Ein langer neuer Text", 77, 4 + client::kMessageRecordBytes);
            c.open(&files_);
            client::CloseMessageFiles(&files_);
            EXPECT_FALSE(fs::exists(pending));
            client::OpenMessageFiles(&files_, "english");
            EXPECT_EQ(client::ReadMessage(&files_, 0).text, u"zero");
            EXPECT_EQ(client::ReadMessage(&files_, number).text, u"Ein langer neuer Text") << number;
            EXPECT_EQ(client::ReadMessage(&files_, number).attribute, 77u) << number;
            if (number == 3) EXPECT_EQ(client::ReadMessage(&files_, 1).text, u"one");
            EXPECT_EQ(fs::file_size(file), (number + 1) * client::kMessageRecordBytes);
            client::CloseMessageFiles(&files_);
        }
        // A copy cut short is dropped; the file stays as it was.
        kill_during_write(5, u"cut", 3, 300);
        c.open(&files_);
        client::CloseMessageFiles(&files_);
        EXPECT_FALSE(fs::exists(pending));
        EXPECT_EQ(fs::file_size(file), 2 * client::kMessageRecordBytes);
    }
    // A write that ends leaves no copy behind.
    ASSERT_TRUE(client::WriteMessageRecord("English.LAN", 1, u"eins", 2));
    EXPECT_FALSE(fs::exists(pending));
}

}  // namespace
