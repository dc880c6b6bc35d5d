#include "datakit_install.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <system_error>

#include "platform/process.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

constexpr const char* kComplete = ".complete";

// FNV-1a over the text: folder names for the program's build and its arguments.
std::string Hash(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// The program's build: a rebuilt datakit has another size or time, and so another cache.
std::string BuildStamp(const fs::path& program) {
    std::error_code error;
    const auto size = fs::file_size(program, error);
    const auto time = fs::last_write_time(program, error);
    if (error) return "";
    return Hash(program.string() + "|" + std::to_string(size) + "|" +
                std::to_string(time.time_since_epoch().count()));
}

int RunInFolder(const std::string& program, const std::vector<std::string>& arguments, const fs::path& folder) {
    std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" >datakit.txt 2>&1", program};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    const int process = platform::StartProgram("/bin/sh", shell, folder.string());
    return process < 0 ? -1 : platform::WaitProgram(process);
}

// Holds an exclusive lock on a file for its lifetime.
class FolderLock {
public:
    explicit FolderLock(const fs::path& file) : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_;
};

}  // namespace

int RunDatakitOnce(const std::string& program, const std::vector<std::string>& arguments, const fs::path& folder) {
    const std::string stamp = BuildStamp(program);
    std::error_code error;
    // The cache stands beside the program's folder in the build tree (build/<preset>/datakit-cache).
    const fs::path root = fs::path(program).parent_path().parent_path() / "datakit-cache";
    fs::create_directories(root, error);
    if (stamp.empty() || error) return RunInFolder(program, arguments, folder);

    std::string joined;
    for (const std::string& a : arguments) joined += a + '\n';
    const fs::path entry = root / (stamp + "-" + Hash(joined));
    {
        FolderLock lock(root / "lock");
        if (!lock.Held()) return RunInFolder(program, arguments, folder);
        if (!fs::exists(entry / kComplete)) {
            // Caches of earlier builds go; a half-written one of this build is written again.
            for (const auto& old : fs::directory_iterator(root, error))
                if (old.is_directory() && old.path().filename().string().rfind(stamp, 0) != 0) fs::remove_all(old.path(), error);
            fs::remove_all(entry, error);
            fs::create_directories(entry, error);
            const int status = RunInFolder(program, arguments, entry);
            if (status != 0) {
                fs::create_directories(folder, error);
                fs::copy_file(entry / "datakit.txt", folder / "datakit.txt", fs::copy_options::overwrite_existing, error);
                fs::remove_all(entry, error);
                return status;
            }
            if (FILE* done = std::fopen((entry / kComplete).c_str(), "w")) std::fclose(done);
        }
    }
    // Complete caches are never changed again, so copying needs no lock.
    fs::create_directories(folder, error);
    fs::copy(entry, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    if (error) return -1;
    fs::remove(folder / kComplete, error);
    return 0;
}

}  // namespace testing_support
