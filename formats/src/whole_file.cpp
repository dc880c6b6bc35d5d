/*
 * Whole-file reading and crash-safe replacement built on POSIX calls. ReplaceFile hands a writer
 * to ReplaceFileWith. That function resolves a symbolic link, names a temporary beside the target
 * from the process id, a per-process random salt and a counter, and lets the writer fill it.
 * Commit then carries over the old permissions, syncs the data, renames the temporary over the
 * target and syncs the folder. RemoveLeftTemporaries parses that same name pattern to find
 * temporaries whose process has ended. ReadWholeFile reads in fixed pieces until a short read.
 */
#include "formats/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace formats {
namespace {

// A link is followed so that the file it names is replaced and the link survives.
std::string ReplacementTarget(const std::string& path) {
    struct stat info;
    // lstat, not stat, so only a link is resolved. If realpath fails, the path itself is replaced,
    // and with it the link.
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
    }
    return path;
}

std::string FolderOf(const std::string& path) {
    // Example: "a/b.png" gives "a", "/b.png" gives "/", and "b.png" gives ".".
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A name beside the target that no other writer (another process, another thread) picks.
std::string TemporaryBeside(const std::string& target) {
    // The counter is atomic, so threads get distinct names. The salt keeps apart processes that
    // were given the same pid.
    static std::atomic<unsigned> sequence{0};
    static const unsigned salt = std::random_device{}();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%ld.%08x.%u.partial", static_cast<long>(::getpid()), salt,
                  sequence.fetch_add(1));
    return target + suffix;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        // A short write carries on from where it stopped, and an interrupted one is retried.
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += wrote;
        size -= static_cast<size_t>(wrote);
    }
    return true;
}

bool SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    // A failed close also counts as a failed sync.
    return (::close(fd) == 0) && synced;
}

// Moves the finished temporary over the target: permissions carried, data synced, renamed, folder
// synced. Removes the temporary when anything fails.
bool Commit(const std::string& temporary, const std::string& target) {
    struct stat info;
    bool ok = true;
    // Only an existing regular file passes on its mode, setuid, setgid and sticky bits included; a
    // new target keeps the 0644 it was created with.
    if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        ok = ::chmod(temporary.c_str(), info.st_mode & 07777) == 0;
    // The data is synced before the rename, so the target name never points at data still
    // unwritten.
    ok = ok && SyncPath(temporary, O_RDONLY);
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename is on the disk only once the folder is; a folder that cannot be synced (some
    // file systems refuse) still holds the complete new file.
    SyncPath(FolderOf(target), O_RDONLY | O_DIRECTORY);
    return true;
}

}  // namespace

int RemoveLeftTemporaries(const std::string& nativePath) {
    if (nativePath.empty()) return 0;
    const std::string target = ReplacementTarget(nativePath);
    const std::string folder = FolderOf(target);
    // Example: target "/d/pic.png" gives folder "/d" and prefix "pic.png.".
    const std::string prefix = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1) + ".";
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return 0;
    int removed = 0;
    static constexpr char kSuffix[] = ".partial";
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        // sizeof kSuffix counts the terminator, so a name must exceed prefix plus suffix by at
        // least two characters to hold the pid.
        if (name.size() <= prefix.size() + sizeof kSuffix || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - (sizeof kSuffix - 1), sizeof kSuffix - 1, kSuffix) != 0)
            continue;
        // <target>.<pid>.<salt>.<sequence>.partial, as TemporaryBeside names them.
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || end == nullptr || *end != '.') continue;
        // This process's own temporaries may belong to a replacement under way in another thread.
        if (pid == static_cast<long>(::getpid())) continue;
        // Signal 0 only tests whether the process exists. A permission error means it exists under
        // another user, so only ESRCH lets the file go.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still running
        const std::string path = folder + "/" + name;
        // Only names actually removed are counted.
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(listing);
    return removed;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& nativePath) {
    std::FILE* file = std::fopen(nativePath.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::vector<uint8_t> bytes;
    constexpr size_t kPiece = 64 * 1024;
    for (;;) {
        const size_t used = bytes.size();
        // The buffer grows by a piece, then shrinks to what was read. The first short read ends
        // the loop, whether at end of file or on an error, and ferror tells the two apart.
        bytes.resize(used + kPiece);
        const size_t got = std::fread(bytes.data() + used, 1, kPiece, file);
        bytes.resize(used + got);
        if (got < kPiece) break;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

bool ReplaceFile(const std::string& nativePath, const std::vector<ByteSpan>& pieces) {
    return ReplaceFileWith(nativePath, [&pieces](const std::string& temporary) {
        // O_EXCL refuses a name that already exists, so the writer never opens another writer's
        // file.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        bool ok = true;
        for (const ByteSpan& piece : pieces) {
            // Empty pieces are skipped, so their data pointer is never used.
            if (piece.size != 0 && !WriteAll(fd, piece.data, piece.size)) {
                ok = false;
                break;
            }
        }
        return (::close(fd) == 0) && ok;
    });
}

bool ReplaceFile(const std::string& nativePath, std::string_view bytes) {
    // The whole string is written as a single piece.
    return ReplaceFile(nativePath, {{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}});
}

bool ReplaceFileWith(const std::string& nativePath, const std::function<bool(const std::string& temporary)>& write) {
    if (nativePath.empty()) return false;
    const std::string target = ReplacementTarget(nativePath);
    const std::string temporary = TemporaryBeside(target);
    // The unlink also runs when the writer never created the file; it then simply fails.
    if (!write(temporary)) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Commit removes the temporary itself when a later step fails.
    return Commit(temporary, target);
}

}  // namespace formats
