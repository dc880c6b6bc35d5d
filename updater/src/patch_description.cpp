// Reading and writing the chunks of the patch description. The description comes from a server, so
// every length is checked against what is really there before anything is copied.
#include "updater/patch_description.h"

#include <cctype>
#include <cstdio>

#include "formats/byte_fields.h"
#include "updater/crc.h"

namespace updater {
namespace {

// Count of length bytes at the head of a shortcut chunk, one for each string.
constexpr size_t kShortcutStrings = 4;
// String lengths are stored in a single byte, so no string field can be longer than 255.
constexpr size_t kMaxStringField = 255;
constexpr const char* kSetupName = "setup.exe";
constexpr const char* kConfigName = "config.exe";

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

}  // namespace

// Reads major, minor, and the description CRC from offset 2; bytes past kVersionFileSize are
// ignored, and fewer give nullopt.
std::optional<VersionFile> ParseVersionFile(std::string_view bytes) {
    if (bytes.size() < kVersionFileSize) return std::nullopt;
    VersionFile version;
    version.major = static_cast<uint8_t>(bytes[0]);
    version.minor = static_cast<uint8_t>(bytes[1]);
    version.descriptionCrc = formats::LoadU32(bytes, 2);
    return version;
}

// Writes the layout that ParseVersionFile reads: two single bytes, then the CRC through AppendU32.
std::string WriteVersionFile(const VersionFile& version) {
    std::string bytes;
    bytes.push_back(static_cast<char>(version.major));
    bytes.push_back(static_cast<char>(version.minor));
    formats::AppendU32(bytes, version.descriptionCrc);
    return bytes;
}

// Walks tag, 16-bit length and payload chunks. Each payload is a view into description, which must
// outlive the result. On a short header or payload, the chunks read so far are still returned and
// *truncated is set.
std::vector<Chunk> SplitChunks(std::string_view description, bool* truncated) {
    std::vector<Chunk> chunks;
    *truncated = false;
    size_t offset = 0;
    while (offset < description.size()) {
        if (description.size() - offset < kChunkHeaderSize) {
            *truncated = true;
            break;
        }
        const size_t length = formats::LoadU16(description, offset + kChunkTagSize);
        // The header check above guarantees at least kChunkHeaderSize bytes remain, so this
        // subtraction cannot wrap around.
        if (description.size() - offset - kChunkHeaderSize < length) {
            *truncated = true;
            break;
        }
        chunks.push_back({std::string(description.substr(offset, kChunkTagSize)),
                          description.substr(offset + kChunkHeaderSize, length)});
        // The next chunk starts right after this payload; a length of 10 moves offset on by
        // kChunkHeaderSize + 10.
        offset += kChunkHeaderSize + length;
    }
    return chunks;
}

bool TagIs(const Chunk& chunk, const char* tag) { return EqualsNoCase(chunk.tag, tag); }

// After a fixed part of flags, CRC and two one-byte lengths come the local path and the remote
// name back to back; verify-only entries add a length byte and a check path.
std::optional<FileEntry> ParseFileEntry(std::string_view payload) {
    if (payload.size() < kFileEntryMinimum) return std::nullopt;
    FileEntry entry;
    entry.flags = static_cast<uint8_t>(payload[kFileEntryFlags]);
    entry.crc = formats::LoadU32(payload, kFileEntryCrc);
    const size_t localLength = static_cast<uint8_t>(payload[kFileEntryLocalLength]);
    const size_t remoteLength = static_cast<uint8_t>(payload[kFileEntryRemoteLength]);
    size_t offset = kFileEntryStrings;
    // Each length is below 256, so their sum cannot overflow.
    if (payload.size() - offset < localLength + remoteLength) return std::nullopt;
    entry.localPath = std::string(payload.substr(offset, localLength));
    offset += localLength;
    entry.remoteName = std::string(payload.substr(offset, remoteLength));
    offset += remoteLength;
    // Only a verify-only entry carries a check path; for other methods, bytes after the remote
    // name are ignored.
    if (entry.Method() == static_cast<uint8_t>(InstallMethod::VerifyOnly)) {
        if (payload.size() - offset < 1) return std::nullopt;
        const size_t checkLength = static_cast<uint8_t>(payload[offset]);
        offset += 1;
        if (payload.size() - offset < checkLength) return std::nullopt;
        entry.checkPath = std::string(payload.substr(offset, checkLength));
    }
    return entry;
}

// Built from the CRC of the whole payload, printed as a signed 32-bit number, so CRC 0xFFFFFFFF
// gives "ID-1" and identical payloads give identical identities. The longest text,
// "ID-2147483648", fits the 16-byte buffer.
std::string ShortcutIdentity(std::string_view payload) {
    char identity[16];
    std::snprintf(identity, sizeof identity, "ID%d", static_cast<int32_t>(Crc32(payload)));
    return identity;
}

std::optional<ShortcutEntry> ParseShortcutEntry(std::string_view payload) {
    // The four length bytes come first, followed by the strings in order: target, name, working
    // directory, folder.
    if (payload.size() < kShortcutStrings) return std::nullopt;
    size_t offset = kShortcutStrings;
    std::string* fields[kShortcutStrings];
    ShortcutEntry entry;
    fields[0] = &entry.target;
    fields[1] = &entry.name;
    fields[2] = &entry.workingDirectory;
    fields[3] = &entry.folder;
    for (size_t i = 0; i < kShortcutStrings; ++i) {
        const size_t length = static_cast<uint8_t>(payload[i]);
        // offset starts just after the four length bytes and moves past each string as it is read.
        if (payload.size() - offset < length) return std::nullopt;
        *fields[i] = std::string(payload.substr(offset, length));
        offset += length;
    }
    entry.identity = ShortcutIdentity(payload);
    return entry;
}

// Cuts at the first NUL, then to at most limit bytes: "game\0xx" with a limit of 3 gives "gam".
std::string LaunchValue(std::string_view payload, size_t limit) {
    const size_t end = payload.find('\0');
    if (end != std::string_view::npos) payload = payload.substr(0, end);
    return std::string(payload.substr(0, limit));
}

// Replaces each occurrence of the setup name, case ignored, with the config name, scanning left to
// right without overlap; everything else is copied, so "Tools\\SETUP.EXE" becomes
// "Tools\\config.exe".
std::string OptionsProgram(std::string_view setupPath) {
    std::string result;
    const std::string_view setup = kSetupName;
    size_t i = 0;
    while (i < setupPath.size()) {
        if (setupPath.size() - i >= setup.size() && EqualsNoCase(setupPath.substr(i, setup.size()), setup)) {
            result += kConfigName;
            i += setup.size();
        } else {
            result += setupPath[i++];
        }
    }
    return result;
}

// Appends one tag, length and payload chunk in the layout SplitChunks reads; a tag of the wrong
// size or an oversized payload appends nothing.
bool DescriptionWriter::AddChunk(std::string_view tag, std::string_view payload) {
    if (tag.size() != kChunkTagSize || payload.size() > kMaxChunkPayload) return false;
    bytes_.append(tag);
    formats::AppendU16(bytes_, static_cast<uint16_t>(payload.size()));
    bytes_.append(payload);
    return true;
}

// Builds the payload ParseFileEntry reads, in the same field order; an overlong string rejects the
// entry before anything is appended.
bool DescriptionWriter::AddFile(const FileEntry& entry) {
    const bool verifyOnly = entry.Method() == static_cast<uint8_t>(InstallMethod::VerifyOnly);
    if (entry.localPath.size() > kMaxStringField || entry.remoteName.size() > kMaxStringField ||
        entry.checkPath.size() > kMaxStringField)
        return false;
    std::string payload;
    payload.push_back(static_cast<char>(entry.flags));
    formats::AppendU32(payload, entry.crc);
    payload.push_back(static_cast<char>(entry.localPath.size()));
    payload.push_back(static_cast<char>(entry.remoteName.size()));
    payload += entry.localPath;
    payload += entry.remoteName;
    if (verifyOnly) {
        payload.push_back(static_cast<char>(entry.checkPath.size()));
        payload += entry.checkPath;
    }
    // The reader needs at least the fixed part and one more byte; a stored entry with two empty names
    // would be refused, so it is refused here too.
    if (payload.size() < kFileEntryMinimum) return false;
    return AddChunk(kTagFile, payload);
}

// All four length bytes go first, then the strings, matching ParseShortcutEntry; an overlong field
// appends nothing.
bool DescriptionWriter::AddShortcut(const std::string& target, const std::string& name,
                                    const std::string& workingDirectory, const std::string& folder) {
    const std::string* fields[] = {&target, &name, &workingDirectory, &folder};
    std::string payload;
    for (const std::string* field : fields) {
        if (field->size() > kMaxStringField) return false;
        payload.push_back(static_cast<char>(field->size()));
    }
    for (const std::string* field : fields) payload += *field;
    return AddChunk(kTagShortcut, payload);
}

bool DescriptionWriter::AddText(const char* tag, std::string_view value) {
    // The setup program chunk has its own size limit, and every other text tag uses the
    // launch-value limit.
    const size_t limit = EqualsNoCase(tag, kTagSetupProgram) ? kMaxSetupProgram : kMaxLaunchValue;
    if (value.size() > limit) return false;
    return AddChunk(tag, value);
}

}  // namespace updater
