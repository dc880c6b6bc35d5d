// Fuzz inputs for the storage libraries arrive as files, the way the libraries meet them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

// Writes the input to a scratch file of this process and returns its path. `slot` picks one of
// several names, for readers that remember files by name.
inline std::string FuzzInputFile(const char* stem, const uint8_t* data, size_t size, unsigned slot = 0) {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("quorin-fuzz-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
        return path;
    }();
    const std::string path = (folder / (std::string(stem) + std::to_string(slot))).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path;
}
