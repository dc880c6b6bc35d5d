// Archives: the key hash, the file layout the writer produces, reading back by key and by index,
// the reader cache, and archives whose index or records lie about their sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "storage/archive.h"

namespace {

// Each int is truncated to its low byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

struct Record {
    std::string key;
    std::vector<uint8_t> data;
};

// QAArchive takes no writer handle; records given between QAOpenWrite and QACloseWrite go into the
// archive, and tests read the file only after the close.
void WriteArchive(const std::string& path, const std::vector<Record>& records) {
    void* writer = QAOpenWrite(path.c_str());
    ASSERT_NE(writer, QA_INVALID_HANDLE);
    for (const Record& r : records) QAArchive(r.key.c_str(), static_cast<uint32_t>(r.data.size()), r.data.data());
    QACloseWrite(writer);
}

// Returns an empty vector both for a missing key and for an empty record; Found tells the two
// apart.
std::vector<uint8_t> Located(void* reader, const char* key) {
    const ArchiveLocation at = QALocate(reader, key);
    if (at.data == nullptr) return {};
    return std::vector<uint8_t>(at.data, at.data + at.dataSize);
}

bool Found(void* reader, const char* key) { return QALocate(reader, key).data != nullptr; }

// The name buffer is filled with 'x' first. If the call wrote no terminator, strnlen would give 24
// 'x's, so an empty result proves a zero was written.
std::string KeyAt(void* reader, uint32_t index) {
    char name[24];
    std::memset(name, 'x', sizeof name);
    QAGetReadKeyName(reader, index, name);
    return std::string(name, strnlen(name, sizeof name));
}

// Fixed constants: lookups compare against hashes stored in the index, so QAHash32 must keep
// producing exactly these values.
TEST(ArchiveHash, MatchesTheStoredValues) {
    const struct {
        const char* text;
        uint32_t hash;
    } cases[] = {
        {"", 0x14A4A2EA},       {"abc", 0x14C7C08B}, {"a", 0x14A4A28B},
        {"A", 0x14A4A2AB},      {"abcde", 0x70C7C0EE},
        {"\x80", 0xEB5B5D6A},   // a high character fills the upper lanes with ones
        {"Quorin\xff", 0x9934B9D2},  // and loses the bits shifted past bit 31
    };
    for (const auto& c : cases) EXPECT_EQ(QAHash32(c.text), c.hash) << c.text;
}

TEST(ArchiveLayout, EmptyArchiveIsTheHeaderAlone) {
    ScratchFolder folder;
    const std::string path = folder.File("empty.qa");
    WriteArchive(path, {});
    // 16-byte header: version 1, index offset 16, index size 0 and a zero word.
    EXPECT_EQ(ReadBytes(path), Bytes({1, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    void* reader = QAOpenRead(path.c_str());
    EXPECT_EQ(QAGetReadKeyCount(reader), 0u);
    EXPECT_FALSE(Found(reader, "a"));
    QACloseRead(reader);
}

// Layout: 16-byte header, then an index of 8-byte entries (hash, record offset). Each record holds
// a 24-byte name, a data offset relative to the record (32), a data size and then the data. Here
// that is 16 + 16 + (32 + 3) + (32 + 5) = 104 bytes.
TEST(ArchiveLayout, TwoRecordsByteForByte) {
    ScratchFolder folder;
    const std::string path = folder.File("two.qa");
    WriteArchive(path, {{"a", {1, 2, 3}}, {"B", {4, 5, 6, 7, 8}}});

    std::vector<uint8_t> expected;
    PutU32(expected, 1);   // version
    PutU32(expected, 16);  // index offset
    PutU32(expected, 16);  // index size: two entries
    PutU32(expected, 0);
    PutU32(expected, 0x14A4A28B);  // hash of "a"
    // Record offsets are absolute: the first record follows header and index at 16 + 16.
    PutU32(expected, 32);
    PutU32(expected, 0x14A4A2A8);  // hash of "B"
    PutU32(expected, 67);          // 32 + 32-byte header + 3 bytes
    PutText(expected, "a", 24);
    PutU32(expected, 32);
    PutU32(expected, 3);
    for (int b : {1, 2, 3}) expected.push_back(static_cast<uint8_t>(b));
    PutText(expected, "B", 24);
    PutU32(expected, 32);
    PutU32(expected, 5);
    for (int b : {4, 5, 6, 7, 8}) expected.push_back(static_cast<uint8_t>(b));
    ASSERT_EQ(expected.size(), 104u);
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(ArchiveRead, ManyRecordsComeBackByKeyAndByIndex) {
    ScratchFolder folder;
    const std::string path = folder.File("many.qa");
    std::vector<Record> records;
    // 3000 records with data sizes cycling from 0 to 300, so the set includes empty records and
    // the index grows large.
    for (int i = 0; i < 3000; ++i) {
        Record r{"frame" + std::to_string(i), std::vector<uint8_t>(static_cast<size_t>(i % 301))};
        for (size_t j = 0; j < r.data.size(); ++j) r.data[j] = static_cast<uint8_t>(i * 7 + j);
        records.push_back(std::move(r));
    }
    WriteArchive(path, records);

    void* reader = QAOpenRead(path.c_str());
    ASSERT_EQ(QAGetReadKeyCount(reader), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        // The key listing follows write order.
        ASSERT_EQ(KeyAt(reader, static_cast<uint32_t>(i)), records[i].key);
        const ArchiveLocation at = QALocate(reader, records[i].key.c_str());
        ASSERT_NE(at.data, nullptr) << records[i].key;
        // The buffer holds the whole record: its header first, the data after it.
        EXPECT_EQ(at.data, at.buffer + 32);
        EXPECT_GE(at.capacity, 32 + at.dataSize);
        // The header starts with the key, NUL-terminated within the name field.
        EXPECT_STREQ(reinterpret_cast<const char*>(at.buffer), records[i].key.c_str());
        ASSERT_EQ(std::vector<uint8_t>(at.data, at.data + at.dataSize), records[i].data) << records[i].key;
    }
    // A miss zeroes all four fields of the location, not just data.
    const ArchiveLocation none = QALocate(reader, "frame3000");
    EXPECT_EQ(none.dataSize, 0u);
    EXPECT_EQ(none.data, nullptr);
    EXPECT_EQ(none.capacity, 0u);
    EXPECT_EQ(none.buffer, nullptr);
    QACloseRead(reader);
}

TEST(ArchiveRead, KeysMatchByHashThenByNameWithoutCase) {
    ScratchFolder folder;
    const std::string path = folder.File("keys.qa");
    // "ebcda" and "abcde" share a hash (the first and fifth letters fold into one lane), so
    // locating the second must pass over the first by its name.
    WriteArchive(path, {{"dup", {1}}, {"ebcda", {2}}, {"dup", {3}}, {"abcde", {4}}, {"Case", {5}}});
    ASSERT_EQ(QAHash32("ebcda"), QAHash32("abcde"));
    void* reader = QAOpenRead(path.c_str());
    // Two records share the key "dup"; lookup returns the first written.
    EXPECT_EQ(Located(reader, "dup"), Bytes({1}));  // the first written wins
    EXPECT_EQ(Located(reader, "abcde"), Bytes({4}));
    EXPECT_EQ(Located(reader, "ebcda"), Bytes({2}));
    // Lookup hashes the whole key first, so "case" never reaches the name comparison.
    EXPECT_FALSE(Found(reader, "case"));  // another case is another hash
    EXPECT_FALSE(Found(reader, "Cas"));
    EXPECT_FALSE(Found(reader, "Cases"));
    QACloseRead(reader);

    // With the hash equal, the stored name may differ in case.
    std::vector<uint8_t> bytes = ReadBytes(path);
    // "Case" has one data byte, so its record is 24 + 8 + 1 = 33 bytes and starts 33 bytes before
    // the end.
    const size_t lastRecord = bytes.size() - 33;
    ASSERT_EQ(std::string(reinterpret_cast<char*>(&bytes[lastRecord])), "Case");
    // Only the stored name changes; the index keeps the hash of "Case", so the lookup reaches this
    // record and its name must match ignoring case.
    std::memcpy(&bytes[lastRecord], "CASE", 4);
    const std::string upper = folder.File("upper.qa");
    WriteBytes(upper, bytes);
    reader = QAOpenRead(upper.c_str());
    EXPECT_EQ(Located(reader, "Case"), Bytes({5}));
    QACloseRead(reader);
}

TEST(ArchiveRead, KeysOfTwentyFourLettersAndMoreStayReachable) {
    ScratchFolder folder;
    const std::string path = folder.File("long.qa");
    const std::string k24 = "abcdefghijklmnopqrstuvwx";
    const std::string k30a = k24 + "-one-1", k30b = k24 + "-two-2";
    WriteArchive(path, {{k24, {1}}, {k30a, {2}}, {k30b, {3}}, {"short", {4}}});
    void* reader = QAOpenRead(path.c_str());
    EXPECT_EQ(Located(reader, k24.c_str()), Bytes({1}));
    EXPECT_EQ(Located(reader, k30a.c_str()), Bytes({2}));
    EXPECT_EQ(Located(reader, k30b.c_str()), Bytes({3}));
    // A 30-letter key sharing the first 24 letters with both stored keys must still miss.
    EXPECT_FALSE(Found(reader, (k24 + "-six-6").c_str()));
    // The name field has room for 24 letters without terminator; the listing gives 23 and a zero.
    EXPECT_EQ(KeyAt(reader, 0), k24.substr(0, 23));
    EXPECT_EQ(KeyAt(reader, 3), "short");
    QACloseRead(reader);
}

TEST(ArchiveRead, IndexIsReadInRecordOrderWhateverItsOrderInTheFile) {
    ScratchFolder folder;
    const std::string path = folder.File("order.qa");
    WriteArchive(path, {{"one", {1}}, {"two", {2, 2}}, {"three", {3, 3, 3}}});
    std::vector<uint8_t> bytes = ReadBytes(path);
    std::vector<uint8_t> reversed(bytes);
    // Swaps index entry i with entry 2 − i, reversing the three entries while leaving the records
    // in place.
    for (int i = 0; i < 3; ++i) std::memcpy(&reversed[16 + 8 * i], &bytes[16 + 8 * (2 - i)], 8);
    const std::string shuffled = folder.File("shuffled.qa");
    WriteBytes(shuffled, reversed);
    void* reader = QAOpenRead(shuffled.c_str());
    EXPECT_EQ(KeyAt(reader, 0), "one");
    EXPECT_EQ(KeyAt(reader, 2), "three");
    // Record lengths come from the sorted offsets: each record ends where the next begins.
    EXPECT_EQ(Located(reader, "two"), Bytes({2, 2}));
    EXPECT_EQ(Located(reader, "three"), Bytes({3, 3, 3}));
    QACloseRead(reader);
}

// Every damaged archive, and a missing file, still gives a non-null reader; it just reports no
// keys.
TEST(ArchiveRead, UnreadableArchivesGiveHandlesWithoutRecords) {
    ScratchFolder folder;
    std::vector<uint8_t> good;
    {
        const std::string path = folder.File("good.qa");
        WriteArchive(path, {{"a", {1, 2, 3}}, {"b", {4}}});
        good = ReadBytes(path);
    }
    // Writes a little-endian 32-bit value at byte offset at in a copy of the good archive.
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes(good);
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return bytes;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty file", {}},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
        {"version 2", patched(0, 2)},
        {"index beyond the end", patched(4, 0xFFFFFFF0)},
        {"index size beyond the end", patched(8, 0x7FFFFFF8)},
        {"index cut off", std::vector<uint8_t>(good.begin(), good.begin() + 28)},
    };
    for (const auto& c : cases) {
        const std::string path = folder.File(std::string(c.name) + ".qa");
        WriteBytes(path, c.bytes);
        void* reader = QAOpenRead(path.c_str());
        ASSERT_NE(reader, nullptr) << c.name;
        EXPECT_EQ(QAGetReadKeyCount(reader), 0u) << c.name;
        EXPECT_FALSE(Found(reader, "a")) << c.name;
        EXPECT_EQ(KeyAt(reader, 0), "") << c.name;
        QACloseRead(reader);
    }
    void* missing = QAOpenRead(folder.File("missing.qa").c_str());
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(QAGetReadKeyCount(missing), 0u);
    EXPECT_FALSE(Found(missing, "a"));
    QACloseRead(missing);

    // Version 0 is read like version 1.
    const std::string zero = folder.File("version0.qa");
    WriteBytes(zero, patched(0, 0));
    void* reader = QAOpenRead(zero.c_str());
    EXPECT_EQ(Located(reader, "b"), Bytes({4}));
    QACloseRead(reader);
}

TEST(ArchiveRead, RecordsThatLieAboutTheirSizeAreNotFound) {
    ScratchFolder folder;
    std::vector<uint8_t> good;
    {
        const std::string path = folder.File("good.qa");
        WriteArchive(path, {{"a", {1, 2, 3}}, {"b", {4, 5}}, {"c", {6}}});
        good = ReadBytes(path);
    }
    // Record offsets: a at 40, b at 75, c at 109; the file is 142 bytes.
    ASSERT_EQ(good.size(), 142u);
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes(good);
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return bytes;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* damaged;
    } cases[] = {
        {"data size beyond the record", patched(75 + 28, 1000), "b"},
        {"data offset beyond the record", patched(75 + 24, 0xFFFFFFFF), "b"},
        {"data size that wraps with the offset", patched(75 + 28, 0xFFFFFFE0), "b"},
        {"record offset beyond the file", patched(16 + 8 * 2 + 4, 5000), "c"},
        {"record too short for its header", patched(16 + 8 * 1 + 4, 70), "a"},
        {"last record cut off", std::vector<uint8_t>(good.begin(), good.end() - 1), "c"},
        {"last record header cut off", std::vector<uint8_t>(good.begin(), good.begin() + 120), "c"},
    };
    for (const auto& c : cases) {
        const std::string path = folder.File(std::string(c.name) + ".qa");
        WriteBytes(path, c.bytes);
        void* reader = QAOpenRead(path.c_str());
        // The key count stays 3, so damage shows up only when a record is located.
        EXPECT_EQ(QAGetReadKeyCount(reader), 3u) << c.name;
        for (const char* key : {"a", "b", "c"}) {
            const ArchiveLocation at = QALocate(reader, key);
            if (std::strcmp(key, c.damaged) == 0) {
                EXPECT_EQ(at.data, nullptr) << c.name;
            } else if (at.data != nullptr) {
                // Undamaged records stay readable unless the damage moved their end.
                EXPECT_LE(at.data + at.dataSize, at.buffer + at.capacity) << c.name << " " << key;
            }
        }
        // Each case uses its own file name, since the reader cache would otherwise return an
        // earlier reader for the same path.
        QACloseRead(reader);
    }
}

TEST(ArchiveRead, SharedBufferIsNotKeptAboveTwoMebibytes) {
    ScratchFolder folder;
    const std::string path = folder.File("big.qa");
    // A 3 MiB record forces the shared buffer above 2 MiB.
    WriteArchive(path, {{"big", std::vector<uint8_t>(3 << 20, 0xAB)}, {"small", {1, 2}}});
    void* reader = QAOpenRead(path.c_str());
    const ArchiveLocation big = QALocate(reader, "big");
    ASSERT_EQ(big.dataSize, 3u << 20);
    EXPECT_EQ(big.data[(3 << 20) - 1], 0xAB);
    // Checks on big come before this lookup, which replaces the buffer; 34 is the 32-byte header
    // plus 2 data bytes.
    const ArchiveLocation small = QALocate(reader, "small");
    EXPECT_EQ(small.capacity, 34u);  // replaced by a buffer of exactly the small record
    EXPECT_EQ(Located(reader, "small"), Bytes({1, 2}));
    QACloseRead(reader);
}

// Readers are cached by path, compared without case. A reader opened before its file exists stays
// empty for as long as it is cached, even after the archive is written.
TEST(ArchiveCache, SamePathGivesSameReaderUntilSixteenOthersPushItOut) {
    ScratchFolder folder;
    const std::string path = folder.File("cached.qa");
    void* first = QAOpenRead(path.c_str());  // not there yet: an empty reader, cached as it is
    EXPECT_EQ(QAGetReadKeyCount(first), 0u);
    WriteArchive(path, {{"k", {9}}});

    std::string upper = path;
    // Replaces the last 9 characters, "cached.qa", with the same name in upper case.
    upper.replace(upper.size() - 9, 9, "CACHED.QA");
    void* again = QAOpenRead(upper.c_str());  // the cache compares names without case
    EXPECT_EQ(again, first);
    EXPECT_EQ(QAGetReadKeyCount(again), 0u);
    QACloseRead(again);
    QACloseRead(first);

    // Fifteen other paths leave the first reader cached, so it still shows no keys.
    for (int i = 0; i < 15; ++i) QACloseRead(QAOpenRead(folder.File("other" + std::to_string(i)).c_str()));
    void* stillCached = QAOpenRead(path.c_str());
    EXPECT_EQ(QAGetReadKeyCount(stillCached), 0u);
    QACloseRead(stillCached);

    // Sixteen more paths push it out, so reopening reads the archive written since.
    for (int i = 0; i < 16; ++i) QACloseRead(QAOpenRead(folder.File("more" + std::to_string(i)).c_str()));
    void* fresh = QAOpenRead(path.c_str());
    EXPECT_EQ(QAGetReadKeyCount(fresh), 1u);
    EXPECT_EQ(Located(fresh, "k"), Bytes({9}));
    QACloseRead(fresh);
}

TEST(ArchiveCache, HeldReaderOutlivesTheCache) {
    ScratchFolder folder;
    const std::string path = folder.File("held.qa");
    WriteArchive(path, {{"k", {7}}});
    void* held = QAOpenRead(path.c_str());
    // Twenty other paths push the held reader out of the cache while it is still open; it must
    // stay usable until closed.
    for (int i = 0; i < 20; ++i) QACloseRead(QAOpenRead(folder.File("push" + std::to_string(i)).c_str()));
    EXPECT_EQ(Located(held, "k"), Bytes({7}));
    QACloseRead(held);
    // Once closed and out of the cache, the handle is no reader any more and is ignored.
    EXPECT_EQ(QAGetReadKeyCount(held), 0u);
    EXPECT_FALSE(Found(held, "k"));
    // A second close of the stale handle must also be ignored.
    QACloseRead(held);
}

TEST(ArchiveHandles, InvalidHandlesAndIndicesAreHarmless) {
    int notAReader = 0;
    // Null, the invalid handle and a pointer to an unrelated int must each give zero or empty
    // results from every call.
    for (void* handle : {static_cast<void*>(nullptr), QA_INVALID_HANDLE, static_cast<void*>(&notAReader)}) {
        QACloseRead(handle);
        EXPECT_EQ(QAGetReadKeyCount(handle), 0u);
        EXPECT_FALSE(Found(handle, "a"));
        EXPECT_EQ(KeyAt(handle, 0), "");
        QACloseWrite(handle);
    }
    ScratchFolder folder;
    const std::string path = folder.File("one.qa");
    WriteArchive(path, {{"k", {1}}});
    void* reader = QAOpenRead(path.c_str());
    // Index 1 is one past the last key, and 0xFFFFFFFF is the largest index; both give an empty
    // name.
    EXPECT_EQ(KeyAt(reader, 1), "");
    EXPECT_EQ(KeyAt(reader, 0xFFFFFFFF), "");
    EXPECT_FALSE(Found(reader, nullptr));
    QACloseRead(reader);
}

TEST(ArchiveWrite, FailedOpenKeepsThePendingRecords) {
    ScratchFolder folder;
    const std::string path = folder.File("kept.qa");
    void* writer = QAOpenWrite(path.c_str());
    ASSERT_NE(writer, QA_INVALID_HANDLE);
    QAArchive("first", 2, "\x01\x02");
    // The failed second open must not discard or replace the first writer's pending records; later
    // records still go to kept.qa.
    EXPECT_EQ(QAOpenWrite(folder.File("no/such/folder/x.qa").c_str()), QA_INVALID_HANDLE);
    QAArchive("second", 0, nullptr);
    // A size of 0 with null data is still added as an empty record, but a non-zero size with null
    // data is not.
    QAArchive("dropped", 4, nullptr);  // no bytes to copy: not added
    QACloseWrite(writer);
    void* reader = QAOpenRead(path.c_str());
    ASSERT_EQ(QAGetReadKeyCount(reader), 2u);
    EXPECT_EQ(Located(reader, "first"), Bytes({1, 2}));
    const ArchiveLocation empty = QALocate(reader, "second");
    // An empty record gives non-null data, which tells it apart from a missing key.
    EXPECT_NE(empty.data, nullptr);
    EXPECT_EQ(empty.dataSize, 0u);
    QACloseRead(reader);
}

TEST(ArchivePaths, WindowsStyleNamesFindTheFile) {
    ScratchFolder folder;
    std::filesystem::create_directories(folder.Path() / "Sprites");
    WriteArchive(folder.File("Sprites/Monsters.qa"), {{"wolf", {3}}});
    // Backslashes and a different case in every part of the path must still resolve to
    // Sprites/Monsters.qa.
    const std::string windowsName = folder.Path().string() + "\\SPRITES\\monsters.QA";
    void* reader = QAOpenRead(windowsName.c_str());
    EXPECT_EQ(Located(reader, "wolf"), Bytes({3}));
    QACloseRead(reader);
}

}  // namespace
