// Reading a whole file in the background: the read is started at once and collected by polling, so
// a caller drawing frames never waits for the disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class FileRead;
struct FileReadDeleter {
    void operator()(FileRead* read) const;
};
// Dropping a read that is still running cancels it (and waits for the cancellation, since the
// system may still be writing into its buffer).
using FileReadPointer = std::unique_ptr<FileRead, FileReadDeleter>;

enum class FileReadStatus { kPending, kDone, kFailed };

// Starts reading the file; nullptr when it cannot be opened, is no regular file, is larger than
// `sizeLimit` bytes, or the read cannot be started.
FileReadPointer StartFileRead(const std::string& nativePath, uint64_t sizeLimit);

// kPending while the read runs. kDone hands the file's bytes over once; kFailed for a read that
// ended early or in an error, and for every poll after the bytes were handed over.
FileReadStatus PollFileRead(FileRead& read, std::vector<uint8_t>* bytes);

}  // namespace platform
