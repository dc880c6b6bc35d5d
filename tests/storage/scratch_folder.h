// A fresh folder per test for the files a test writes, removed afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// ScratchFolder owns one folder for its lifetime. The constructor creates it and the destructor
// deletes it with everything inside. Copying is deleted so that two objects never remove the same
// folder.
class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device entropy;
        // The name comes from a single random_device draw. A clash with a folder that already
        // exists goes unnoticed, because create_directories also succeeds when the folder is
        // already there.
        path_ = std::filesystem::temp_directory_path() / ("quorin-storage-" + std::to_string(entropy()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor. Any
        // leftover folder stays in the temp directory.
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Only joins the name to the folder path. Nothing is created on disk.
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file. A missing file gives an empty vector, because the failed stream makes
    // both iterators equal at once.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Little-endian appends for hand-built expected files.
inline void PutU16(std::vector<uint8_t>& bytes, uint32_t value) {
    // Low byte first, so 0x1234 appends 0x34 then 0x12. Bits above the sixteenth are dropped.
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutU32(std::vector<uint8_t>& bytes, uint32_t value) {
    // Four bytes, low byte first: 7 appends 07 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

inline void PutText(std::vector<uint8_t>& bytes, const std::string& text, size_t field) {
    // Appends exactly `field` bytes. Longer text is cut and shorter text is padded with zeros, so
    // "ab" in a field of 4 gives 'a', 'b', 0, 0.
    for (size_t i = 0; i < field; ++i) bytes.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}
