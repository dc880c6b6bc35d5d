// Background whole-file reads: the bytes arrive once, and everything that is no readable file, or
// is larger than asked for, is refused at the start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/file_reads.h"
#include "temp_folder.h"

namespace {

std::vector<uint8_t> Collect(platform::FileRead& read, platform::FileReadStatus* status) {
    std::vector<uint8_t> bytes;
    do {
        *status = platform::PollFileRead(read, &bytes);
    } while (*status == platform::FileReadStatus::kPending);
    return bytes;
}

TEST(FileReads, TheBytesArriveOnce) {
    testing_support::TempFolder folder;
    const std::string path = (folder.Path() / "picture.pc1").string();
    std::vector<uint8_t> written(300 * 1024);
    for (size_t i = 0; i < written.size(); ++i) written[i] = static_cast<uint8_t>(i * 13 + i / 509);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(written.data()),
                                                static_cast<std::streamsize>(written.size()));

    platform::FileReadPointer read = platform::StartFileRead(path, written.size());
    ASSERT_NE(read, nullptr);
    platform::FileReadStatus status;
    EXPECT_EQ(Collect(*read, &status), written);
    EXPECT_EQ(status, platform::FileReadStatus::kDone);
    // Nothing is handed over twice: a second poll is no second success with no bytes.
    std::vector<uint8_t> again;
    EXPECT_EQ(platform::PollFileRead(*read, &again), platform::FileReadStatus::kFailed);
    EXPECT_TRUE(again.empty());

    const std::string empty = (folder.Path() / "empty").string();
    std::ofstream(empty).flush();
    read = platform::StartFileRead(empty, 10);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(Collect(*read, &status).empty());
    EXPECT_EQ(status, platform::FileReadStatus::kDone);
}

TEST(FileReads, WhatCannotBeReadIsRefusedAtTheStart) {
    testing_support::TempFolder folder;
    const std::string path = (folder.Path() / "big").string();
    std::ofstream(path) << "eleven byte";
    EXPECT_EQ(platform::StartFileRead(path, 10), nullptr);  // larger than the limit
    EXPECT_NE(platform::StartFileRead(path, 11), nullptr);
    EXPECT_EQ(platform::StartFileRead((folder.Path() / "missing").string(), 100), nullptr);
    EXPECT_EQ(platform::StartFileRead(folder.Path().string(), 1 << 20), nullptr);  // a folder
}

TEST(FileReads, DroppingARunningReadCancelsIt) {
    testing_support::TempFolder folder;
    const std::string path = (folder.Path() / "large").string();
    std::ofstream(path, std::ios::binary) << std::string(8 << 20, 'x');
    for (int i = 0; i < 20; ++i) {
        platform::FileReadPointer read = platform::StartFileRead(path, 16 << 20);
        ASSERT_NE(read, nullptr);
        read.reset();  // must wait for the system to let go of the buffer (ASan would see a late write)
    }
}

}  // namespace
