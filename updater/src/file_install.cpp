// Stored copies and gzip extraction into a temporary file beside the target, then one rename.
#include "updater/file_install.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/paths.h"
#include "updater/install_paths.h"
#include "updater/patch_texts.h"

namespace updater {
namespace {

// Placed between the target's name and the random hex digits, so each temporary sits recognisably
// beside the file it will replace.
constexpr const char* kTemporarySuffix = ".quorin-new-";

// Two-pass snprintf: the first call only measures, and the second writes into a string of exactly
// that size; the + 1 covers the terminator that std::string's buffer already holds. A negative
// length gives an empty string.
std::string Format(const char* pattern, const std::string& name) {
    const int length = std::snprintf(nullptr, 0, pattern, name.c_str());
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, name.c_str());
    return text;
}

// A name beside the target that no other install uses: two updaters must never write one file.
std::string TemporaryBeside(const std::string& target) {
    // One generator per thread, seeded once, so threads never share its state.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[24];
    // 64 random bits written as 16 lowercase hex digits; the 24-byte buffer holds them and the
    // terminator.
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    return target + kTemporarySuffix + suffix;
}

// Exclusive creation: an existing file of that name is never reused.
std::FILE* CreateExclusive(const std::string& path) { return std::fopen(path.c_str(), "wbx"); }

// Programs arrive as plain bytes: a file that replaces another keeps its permissions, and a new one
// that is a program (an ELF image or a script) can be run, as the game client must be.
void CarryPermissions(const std::string& temporary, const std::string& target) {
    namespace fs = std::filesystem;
    std::error_code error;
    // When a regular file is already at the target, its permission bits replace the temporary's
    // wholesale and nothing else is added.
    const fs::file_status old = fs::status(target, error);
    if (!error && fs::is_regular_file(old)) {
        fs::permissions(temporary, old.permissions(), fs::perm_options::replace, error);
        return;
    }
    // With no usable old file, the first four bytes written decide whether execute bits are added.
    char head[4] = {};
    if (std::FILE* file = std::fopen(temporary.c_str(), "rb")) {
        const size_t got = std::fread(head, 1, sizeof head, file);
        std::fclose(file);
        const bool elf = got == 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
        const bool script = got >= 2 && head[0] == '#' && head[1] == '!';
        if (elf || script) {
            const fs::perms current = fs::status(temporary, error).permissions();
            fs::perms add = fs::perms::owner_exec;
            // Group and others get execute only where they can already read, so a 0644 file
            // becomes 0755 and a 0600 file becomes 0700.
            if ((current & fs::perms::group_read) != fs::perms::none) add |= fs::perms::group_exec;
            if ((current & fs::perms::others_read) != fs::perms::none) add |= fs::perms::others_exec;
            fs::permissions(temporary, add, fs::perm_options::add, error);
        }
    }
}

// Permissions are set on the temporary before the rename, so the target never appears under its
// name with the wrong mode.
bool Replace(const std::string& temporary, const std::string& target) {
    CarryPermissions(temporary, target);
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    return !error;
}

// Errors are discarded; this is used on failure paths where the temporary may or may not exist.
void RemoveQuietly(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// Copies the scratch file block by block into a new temporary and renames that over the target; on
// any failure the temporary is removed and the target is left as it was.
bool CopyStored(const std::string& scratchPath, const std::string& target) {
    std::FILE* input = std::fopen(scratchPath.c_str(), "rb");
    if (input == nullptr) return false;
    const std::string temporary = TemporaryBeside(target);
    std::FILE* output = CreateExclusive(temporary);
    if (output == nullptr) {
        std::fclose(input);
        return false;
    }
    std::vector<char> block(kInflateBlockSize);
    bool ok = true;
    size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), input)) > 0) {
        if (std::fwrite(block.data(), 1, got, output) != got) {
            ok = false;
            break;
        }
    }
    // The read loop ends both at end of file and on an error; ferror tells the two apart.
    ok = ok && std::ferror(input) == 0;
    std::fclose(input);
    // The output is closed even when ok is already false, and a failed close, such as buffered
    // data that cannot be flushed, fails the copy.
    ok = std::fclose(output) == 0 && ok;
    ok = ok && Replace(temporary, target);
    if (!ok) RemoveQuietly(temporary);
    return ok;
}

// Incomplete covers bad or cut-off input and WriteFailed the output side; the caller picks its
// message from this value.
enum class InflateOutcome { Done, Incomplete, WriteFailed };

// Inflates every gzip member of `input` into `output`. Anything but a complete stream (damaged data,
// a cut-off end, or a file that is no gzip stream at all) counts as incomplete.
InflateOutcome Inflate(std::FILE* input, std::FILE* output) {
    z_stream stream{};
    // 15 is the largest deflate window, and adding 16 makes zlib expect a gzip header and trailer.
    constexpr int kGzipWindowBits = 15 + 16;
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) return InflateOutcome::Incomplete;
    std::vector<unsigned char> in(kInflateBlockSize), out(kInflateBlockSize);
    // Starts as Incomplete, so every break other than a clean end of input keeps that result.
    InflateOutcome outcome = InflateOutcome::Incomplete;
    bool sawData = false;
    bool ended = false;  // the last member ended and no byte followed yet
    for (;;) {
        if (stream.avail_in == 0) {
            const size_t got = std::fread(in.data(), 1, in.size(), input);
            if (got == 0) {
                // Done needs a clean end of file, at least one byte read, and the last member
                // finished with nothing after it. An empty file, or one that ends inside a member,
                // stays Incomplete.
                if (std::ferror(input) == 0 && ended && sawData) outcome = InflateOutcome::Done;
                break;
            }
            stream.next_in = in.data();
            stream.avail_in = static_cast<uInt>(got);
        }
        if (ended) {
            // More bytes after a member: another member must start here.
            inflateReset(&stream);
            ended = false;
        }
        sawData = true;
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        const int status = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR is not fatal here; it only means this call could make no progress.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) break;
        const size_t produced = out.size() - stream.avail_out;
        if (produced > 0 && std::fwrite(out.data(), 1, produced, output) != produced) {
            outcome = InflateOutcome::WriteFailed;
            break;
        }
        // Input is waiting, yet nothing came out and no progress was made, so the stream cannot go
        // on; stopping here avoids looping forever.
        if (status == Z_BUF_ERROR && stream.avail_in != 0 && produced == 0) break;
        // Set only after this call's output has been written; if more input follows, the next pass
        // resets the stream for a new member.
        if (status == Z_STREAM_END) ended = true;
    }
    inflateEnd(&stream);
    return outcome;
}

}  // namespace

// Installs one downloaded file by its method: Stored copies it, Gzip inflates it, and any other
// method is logged as unknown. result.ok stays false unless the file reaches its place in the
// installation.
InstallResult InstallFromScratch(const std::string& installDir, const std::string& scratchPath, uint8_t method,
                                 const std::string& localPath, PatchObserver& observer) {
    InstallResult result;
    // The version and description files are written without a Copying or Extracting line.
    const bool announced = !IsRunFile(localPath);
    const std::optional<std::string> target = InstallationPath(installDir, localPath);
    if (method == static_cast<uint8_t>(InstallMethod::Stored)) {
        // A path that InstallationPath refuses yields no target, which makes folders false and the
        // install fail with kCouldNotCopy.
        const bool folders = target && CreateParentFolders(installDir, localPath);
        if (announced) observer.Log(Format(texts::kCopying, localPath), LineStyle::Normal);
        if (!folders || !CopyStored(scratchPath, *target)) {
            observer.Log(texts::kCouldNotCopy, LineStyle::Highlighted);
            return result;
        }
        result.ok = true;
        return result;
    }
    if (method == static_cast<uint8_t>(InstallMethod::Gzip)) {
        std::FILE* input = std::fopen(scratchPath.c_str(), "rb");
        const bool folders = target && CreateParentFolders(installDir, localPath);
        if (announced) observer.Log(Format(texts::kExtracting, localPath), LineStyle::Normal);
        // Without a target there is no temporary name; folders is then false, so output stays
        // null.
        const std::string temporary = target ? TemporaryBeside(*target) : std::string();
        std::FILE* output = (input != nullptr && folders) ? CreateExclusive(temporary) : nullptr;
        if (output == nullptr) {
            if (input != nullptr) std::fclose(input);
            observer.Log(texts::kCouldNotOpenForWriting, LineStyle::Highlighted);
            // Only this open failure fills failureText in addition to logging a line.
            result.failureText = std::string("'") + localPath + texts::kNotWritableFailure + texts::kProductName +
                                 texts::kNotRunningTail;
            return result;
        }
        InflateOutcome outcome = Inflate(input, output);
        std::fclose(input);
        // A failed close matters only if inflating succeeded; an earlier failure keeps its own
        // message.
        if (std::fclose(output) != 0 && outcome == InflateOutcome::Done) outcome = InflateOutcome::WriteFailed;
        // A failed rename counts as a write failure, so it is reported with kCouldNotDecompress.
        if (outcome == InflateOutcome::Done && !Replace(temporary, *target)) outcome = InflateOutcome::WriteFailed;
        if (outcome != InflateOutcome::Done) {
            RemoveQuietly(temporary);
            observer.Log(outcome == InflateOutcome::Incomplete ? texts::kArchiveIncomplete : texts::kCouldNotDecompress,
                         LineStyle::Highlighted);
            return result;
        }
        result.ok = true;
        return result;
    }
    observer.Log(texts::kUnknownProtocol, LineStyle::Highlighted);
    return result;
}

}  // namespace updater
