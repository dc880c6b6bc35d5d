// Stored files: the bytes a save writes, open after save, and files whose header lies.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "storage/cfs.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The record points into `pixels` without copying, so the vector must outlive every use of the
// record. The -77 cannot be a real size, so later equality checks prove the save wrote the field.
StoreRecord Picture(Bytes& pixels, int32_t width, int32_t height) {
    StoreRecord record{};
    record.compressedSize = -77;  // set by the save
    record.rawSize = static_cast<int32_t>(pixels.size());
    record.width = width;
    record.height = height;
    // Distinct nonzero bytes 0xA0 to 0xAF, so a save or open that drops or zeroes the reserved
    // block is caught.
    for (int i = 0; i < 16; ++i) record.reserved[i] = static_cast<uint8_t>(0xA0 + i);
    record.raw = pixels.data();
    return record;
}

// Compares every byte of the record with zeros, padding included if there is any. A failed open
// must therefore clear the whole record, not just some fields.
bool AllZero(const StoreRecord& record) {
    StoreRecord zero;
    std::memset(&zero, 0, sizeof zero);
    return std::memcmp(&record, &zero, sizeof zero) == 0;
}

// The expected file is a 32-byte header followed by the packets. The header holds compressedSize,
// rawSize, width and height as little-endian 32-bit values (16 bytes), then the 16 reserved bytes.
TEST(StoreFile, SaveWritesHeaderAndPackets) {
    ScratchFolder folder;
    Bytes pixels = {1, 2, 3, 1, 2, 3};  // a 2 x 1 picture, blue-green-red
    StoreRecord record = Picture(pixels, 2, 1);
    const std::string path = folder.File("tiny.pic");
    CFSSaveRLEBitmap(path.c_str(), &record);
    // The save writes compressedSize back into the record. Here that is one packet byte plus the
    // six raw bytes, which is 7.
    EXPECT_EQ(record.compressedSize, 7);

    Bytes expected;
    PutU32(expected, 7);
    PutU32(expected, 6);
    PutU32(expected, 2);
    PutU32(expected, 1);
    for (int i = 0; i < 16; ++i) expected.push_back(static_cast<uint8_t>(0xA0 + i));
    // The packet data is 0x06 followed by the six raw bytes unchanged, seven bytes in all.
    for (int b : {0x06, 1, 2, 3, 1, 2, 3}) expected.push_back(static_cast<uint8_t>(b));
    EXPECT_EQ(ReadBytes(path), expected);
}

// Each case is saved and then reopened. The file must be exactly 32 header bytes plus
// compressedSize, and every field and raw byte must come back.
TEST(StoreFile, OpenGivesBackWhatWasSaved) {
    ScratchFolder folder;
    const struct {
        const char* name;
        int32_t width, height;
        Bytes raw;
    } cases[] = {
        {"empty block", 0, 0, {}},
        {"single byte", 0, 0, {42}},
        {"flat picture", 40, 30, Bytes(40 * 30 * 3, 0x7F)},
        {"gradient picture", 17, 9, [] {
             Bytes b(17 * 9 * 3);
             // i / 5 gives runs of five equal bytes (0,0,0,0,0,1,...). The 459 bytes reach only
             // 91, so the cast never wraps.
             for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i / 5);
             return b;
         }()},
        {"worst case", 0, 0, [] {
             Bytes b;
             // 500 copies of "ABB" make 1500 bytes whose only repeats are pairs.
             for (int i = 0; i < 500; ++i) b.insert(b.end(), {'A', 'B', 'B'});
             return b;
         }()},
    };
    for (const auto& c : cases) {
        // Copied because Picture needs a non-const vector to point the record at.
        Bytes raw = c.raw;
        StoreRecord saved = Picture(raw, c.width, c.height);
        const std::string path = folder.File(std::string(c.name) + ".cfs");
        CFSSaveFile(path.c_str(), &saved);
        EXPECT_EQ(ReadBytes(path).size(), 32u + static_cast<size_t>(saved.compressedSize)) << c.name;

        StoreRecord opened;
        // Filled with 0xCD so that any field the open leaves unset shows as garbage, instead of
        // passing by being zero.
        std::memset(&opened, 0xCD, sizeof opened);
        ASSERT_NE(CFSOpenFile(path.c_str(), &opened), 0) << c.name;
        EXPECT_EQ(opened.compressedSize, saved.compressedSize) << c.name;
        EXPECT_EQ(opened.rawSize, saved.rawSize) << c.name;
        EXPECT_EQ(opened.width, c.width) << c.name;
        EXPECT_EQ(opened.height, c.height) << c.name;
        EXPECT_EQ(std::memcmp(opened.reserved, saved.reserved, 16), 0) << c.name;
        ASSERT_NE(opened.raw, nullptr) << c.name;
        EXPECT_EQ(Bytes(opened.raw, opened.raw + opened.rawSize), c.raw) << c.name;
        CFSCloseFile(&opened);
        // The test requires close to clear the pointer, not only free the memory.
        EXPECT_EQ(opened.raw, nullptr);
        CFSCloseFile(&opened);  // a second close finds nothing to free
    }
}

// The good file holds 300 bytes of 5 with a single 6 at index 100. Each case below edits or cuts
// its bytes, and every one must return 0 and leave the record entirely zero.
TEST(StoreFile, DamagedFilesDoNotOpen) {
    ScratchFolder folder;
    Bytes pixels(300, 5);
    pixels[100] = 6;
    StoreRecord record = Picture(pixels, 10, 10);
    const std::string goodPath = folder.File("good.pic");
    CFSSaveFile(goodPath.c_str(), &record);
    const Bytes good = ReadBytes(goodPath);
    // Overwrites four bytes at `at` in a copy of the good file, low byte first. Offset 0 is
    // compressedSize and offset 4 is rawSize. 0xFFFFFFFF and 0x80000000 are therefore negative as
    // int32, and 299 or 301 differ by one from the real 300.
    auto patched = [&](size_t at, uint32_t value) {
        Bytes bytes(good);
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return bytes;
    };
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty file", {}},
        {"header cut short", Bytes(good.begin(), good.begin() + 31)},
        {"data cut short", Bytes(good.begin(), good.end() - 1)},
        {"compressed size beyond the end", patched(0, 0x10000)},
        {"negative compressed size", patched(0, 0xFFFFFFFF)},
        {"negative raw size", patched(4, 0x80000000)},
        {"raw size larger than the data expands to", patched(4, 301)},
        {"raw size smaller than the data expands to", patched(4, 299)},
        {"raw size no data could reach", patched(4, 0x7FFFFFFF)},
        {"packet running past the compressed size", patched(0, static_cast<uint32_t>(good.size() - 32 - 1))},
    };
    // Each case gets its own file, so one case cannot affect another.
    for (const auto& c : cases) {
        const std::string path = folder.File(std::string(c.name) + ".pic");
        WriteBytes(path, c.bytes);
        StoreRecord opened;
        std::memset(&opened, 0xCD, sizeof opened);
        EXPECT_EQ(CFSOpenRLEBitmap(path.c_str(), &opened), 0) << c.name;
        EXPECT_TRUE(AllZero(opened)) << c.name;
    }
    StoreRecord missing;
    std::memset(&missing, 0xCD, sizeof missing);
    // A file that does not exist fails the same way: it returns 0 and gives a zeroed record.
    EXPECT_EQ(CFSOpenRLEBitmap(folder.File("missing.pic").c_str(), &missing), 0);
    EXPECT_TRUE(AllZero(missing));

    // A folder of that name opens on this system and claims a size that is no size.
    std::filesystem::create_directory(folder.File("folder.pic"));
    StoreRecord folderRecord;
    std::memset(&folderRecord, 0xCD, sizeof folderRecord);
    EXPECT_EQ(CFSOpenRLEBitmap(folder.File("folder.pic").c_str(), &folderRecord), 0);
    EXPECT_TRUE(AllZero(folderRecord));

    // Bytes after the compressed data are not the file's business.
    Bytes trailing(good);
    // Three extra bytes after the packets. The open must still return exactly 1 and the original
    // 300 pixels.
    trailing.insert(trailing.end(), {1, 2, 3});
    const std::string trailingPath = folder.File("trailing.pic");
    WriteBytes(trailingPath, trailing);
    StoreRecord opened{};
    ASSERT_EQ(CFSOpenRLEBitmap(trailingPath.c_str(), &opened), 1);
    EXPECT_EQ(Bytes(opened.raw, opened.raw + opened.rawSize), pixels);
    CFSCloseRLEBitmap(&opened);
}

// Saves with a null raw pointer or a negative rawSize must leave an existing file untouched. A
// save into a folder that does not exist must create neither the folders nor any file.
TEST(StoreFile, SaveWithoutBytesOrFolderWritesNothing) {
    ScratchFolder folder;
    const std::string path = folder.File("kept.pic");
    Bytes pixels = {1, 2, 3};
    StoreRecord record = Picture(pixels, 1, 1);
    CFSSaveFile(path.c_str(), &record);
    // The bytes of the one good save, compared after the refused saves.
    const Bytes before = ReadBytes(path);

    StoreRecord noBytes = record;
    noBytes.raw = nullptr;
    CFSSaveFile(path.c_str(), &noBytes);
    StoreRecord negative = record;
    negative.rawSize = -1;
    CFSSaveFile(path.c_str(), &negative);
    EXPECT_EQ(ReadBytes(path), before);

    CFSSaveFile(folder.File("no/such/folder/x.pic").c_str(), &record);
    // Shows that the save did not create missing parent folders.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "no"));
    // Nothing but the one good file is left in the folder (no partial files).
    size_t files = 0;
    // A bool adds 0 or 1, so only regular files are counted.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);
}

}  // namespace
