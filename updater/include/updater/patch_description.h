// The patch description (remote version.cfg, kept locally as patch.cfg) and the version file
// (remote version.dat, kept locally as patch.dat): their records, a bounds-checked reader and a
// writer that patch-server trees are made with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace updater {

// The updater's own protocol version; a version file asking for more is reported.
inline constexpr uint8_t kUpdaterMajorVersion = 1;
inline constexpr uint8_t kUpdaterMinorVersion = 3;

// version.dat: major, minor, then the CRC-32 of the uncompressed description (little-endian).
inline constexpr size_t kVersionFileSize = 6;
struct VersionFile {
    uint8_t major = kUpdaterMajorVersion;
    uint8_t minor = kUpdaterMinorVersion;
    uint32_t descriptionCrc = 0;
};
std::optional<VersionFile> ParseVersionFile(std::string_view bytes);  // nullopt when shorter than 6 bytes
std::string WriteVersionFile(const VersionFile& version);

// Chunk framing: a 2-letter tag (any case), a 16-bit little-endian payload length, the payload.
inline constexpr size_t kChunkTagSize = 2;
inline constexpr size_t kChunkHeaderSize = 4;
inline constexpr size_t kMaxChunkPayload = 0xFFFF;
inline constexpr const char* kTagFile = "FL";
inline constexpr const char* kTagShortcut = "IC";
inline constexpr const char* kTagProgram = "CL";
inline constexpr const char* kTagArguments = "CA";
inline constexpr const char* kTagSetupProgram = "SP";
inline constexpr const char* kTagWebsite = "WS";

// Launch values are kept to what the window's buttons ever held.
inline constexpr size_t kMaxLaunchValue = 255;
inline constexpr size_t kMaxSetupProgram = 254;

// File entry methods (the low three bits of the flags).
enum class InstallMethod : uint8_t { Stored = 0, Gzip = 1, VerifyOnly = 2 };
inline constexpr uint8_t kMethodMask = 0x07;
inline constexpr size_t kFileEntryMinimum = 9;
inline constexpr size_t kFileEntryFlags = 0;
inline constexpr size_t kFileEntryCrc = 1;
inline constexpr size_t kFileEntryLocalLength = 5;
inline constexpr size_t kFileEntryRemoteLength = 6;
inline constexpr size_t kFileEntryStrings = 7;

struct FileEntry {
    uint8_t flags = 0;
    uint32_t crc = 0;
    std::string localPath;   // relative, backslash-separated
    std::string remoteName;  // appended to the server's base address
    std::string checkPath;   // method 2 only: the file whose CRC is compared
    uint8_t Method() const { return flags & kMethodMask; }
    // The file whose CRC tells whether the entry is current.
    const std::string& CheckedPath() const { return Method() == static_cast<uint8_t>(InstallMethod::VerifyOnly) ? checkPath : localPath; }
};

struct ShortcutEntry {
    std::string target, name, workingDirectory, folder;
    std::string identity;  // "ID%d" of the payload's CRC-32 as a signed number
};

struct Chunk {
    std::string tag;  // as written (compare without regard to case)
    std::string_view payload;
};

// Splits the description into chunks. A chunk whose payload runs past the end cuts the list there;
// *truncated tells the caller so that it can report a damaged description.
std::vector<Chunk> SplitChunks(std::string_view description, bool* truncated);
bool TagIs(const Chunk& chunk, const char* tag);

// nullopt when the payload is too short for its own lengths.
std::optional<FileEntry> ParseFileEntry(std::string_view payload);
std::optional<ShortcutEntry> ParseShortcutEntry(std::string_view payload);
std::string ShortcutIdentity(std::string_view payload);
// A launch value: the payload up to its first zero byte, cut to `limit` bytes.
std::string LaunchValue(std::string_view payload, size_t limit);
// What the Options button starts: the setup path with every "setup.exe" (any case) as "config.exe".
std::string OptionsProgram(std::string_view setupPath);

// Writes descriptions, one chunk per call; false when a field does not fit its length byte or the
// chunk its 16-bit length.
class DescriptionWriter {
public:
    bool AddFile(const FileEntry& entry);
    bool AddShortcut(const std::string& target, const std::string& name, const std::string& workingDirectory,
                     const std::string& folder);
    bool AddText(const char* tag, std::string_view value);
    bool AddChunk(std::string_view tag, std::string_view payload);
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace updater
