// Whole-file reads and durable replacing writes. Every format the suite handles is small enough to
// hold in memory at once, which keeps each parser a bounds-checked walk over one buffer instead of
// a sequence of seeks; and every file the suite writes in full is replaced in one step, so a crash,
// a full disk or a vanished folder leaves the old file and never half a new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

// The file's bytes, or nothing when it cannot be opened or read in full. Reads to the end in
// pieces instead of trusting a seek to the end: a folder or a device reports a size that is no
// size, and a file may change while it is read.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& nativePath);

// One piece of a file to be written.
struct ByteSpan {
    const uint8_t* data;
    size_t size;
};

// Writes the pieces to a new file beside `nativePath`, flushes it to the disk, renames it over the
// target and syncs the folder so the rename survives a crash too. A target that is a symbolic link
// has the file it points to replaced (the link stays); an existing target's permissions are kept.
// False, with the target untouched and no temporary file left, when any step fails.
bool ReplaceFile(const std::string& nativePath, const std::vector<ByteSpan>& pieces);
bool ReplaceFile(const std::string& nativePath, std::string_view bytes);

// The same for writers that can only be given a path (libraries that open the file themselves):
// `write` creates and fills the temporary file it is given and returns false to give up.
bool ReplaceFileWith(const std::string& nativePath, const std::function<bool(const std::string& temporary)>& write);

// Removes the temporaries a replacement of `nativePath` left when its program was stopped before
// the rename (killed, or the machine lost power): those of processes no longer running. A
// replacement under way in a running program keeps its file. Returns how many were removed.
int RemoveLeftTemporaries(const std::string& nativePath);

}  // namespace formats
