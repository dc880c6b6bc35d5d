// A fresh folder per test, removed afterwards, and a way to point environment variables at it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace testing_support {

class TempFolder {
public:
    // Builds the folder name from two random_device draws after a fixed prefix in the system temp
    // directory, and creates the folder.
    TempFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() / ("quorin-test-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    // Copying is deleted, since two owners would each remove the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string String() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Both branches overwrite any existing value of the variable.
inline void SetEnvironment(const char* name, const std::string& value) {
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

}  // namespace testing_support
