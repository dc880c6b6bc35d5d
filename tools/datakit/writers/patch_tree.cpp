// The patch-server tree the updater brings the demo installation from: every file of the
// installation gzip-compressed under its own relative path plus ".gz", the description listing them
// (version.cfg, compressed) and the version file carrying the description's CRC. Runs after every
// content writer so that it sees the whole installation.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "datakit.h"
#include "platform/paths.h"
#include "updater/crc.h"
#include "updater/install_paths.h"
#include "updater/patch_description.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCompressedSuffix = ".gz";
// The game client and the launch token that carries the demo game server's address to it.
constexpr const char* kDemoProgram = "Quorin_Client";
constexpr uint8_t kDemoServerAddress[4] = {127, 0, 0, 1};
// The demo command starts the test server on a free port and names it here. The token carries the
// port less the offset the client adds when it connects (the usual token value 1000 means 13805).
constexpr uint16_t kDefaultDemoServerPort = 13805;
constexpr uint16_t kClientPortOffset = 12805;
constexpr const char* kDemoServerPortVariable = "QUORIN_DEMO_SERVER_PORT";

uint16_t DemoServerPort() {
    const char* text = std::getenv(kDemoServerPortVariable);
    if (text == nullptr) return kDefaultDemoServerPort;
    char* end = nullptr;
    const unsigned long port = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || port < kClientPortOffset || port > 65535) {
        std::fprintf(stderr, "datakit: %s=%s is no port a token can name (%u to 65535); using %u\n",
                     kDemoServerPortVariable, text, static_cast<unsigned>(kClientPortOffset),
                     static_cast<unsigned>(kDefaultDemoServerPort));
        return kDefaultDemoServerPort;
    }
    return static_cast<uint16_t>(port);
}
constexpr uint16_t kDemoTokenKey = 0x2A5C;
constexpr uint16_t kTokenKeyMask = 0x6B1E;
constexpr const char* kTokenPrefix = "#qc";
constexpr const char* kDemoWebsite = "https://www.oddwick-studios.example/quorin/";
constexpr int kGzipLevel = 9;

// Files of the updater's own run that the tree never lists.
bool IsUpdaterFile(const std::string& relative) {
    return updater::IsRunFile(relative) || relative == updater::kScratchFileName;
}

// Four-bit digits as letters A..P, most significant first.
void AppendLetters(std::string& out, unsigned value, int digits) {
    for (int i = digits - 1; i >= 0; --i) out += static_cast<char>('A' + ((value >> (4 * i)) & 0xF));
}

std::string DemoLaunchToken() {
    std::string token = kTokenPrefix;
    AppendLetters(token, kDemoTokenKey ^ kTokenKeyMask, 4);
    const uint16_t tokenPort = static_cast<uint16_t>(DemoServerPort() - kClientPortOffset);
    AppendLetters(token, static_cast<uint16_t>(tokenPort ^ kDemoTokenKey), 4);
    for (const uint8_t byte : kDemoServerAddress) AppendLetters(token, byte ^ (kDemoTokenKey & 0xFF), 2);
    return token;
}

bool ReadFile(const fs::path& path, std::string* bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

bool WriteGzip(const fs::path& path, const std::string& bytes) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    const std::string mode = "wb" + std::to_string(kGzipLevel);
    gzFile file = gzopen(path.string().c_str(), mode.c_str());
    if (file == nullptr) return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const unsigned piece = static_cast<unsigned>(std::min<size_t>(bytes.size() - done, 1u << 20));
        ok = gzwrite(file, bytes.data() + done, piece) == static_cast<int>(piece);
        done += piece;
    }
    return gzclose(file) == Z_OK && ok;
}

bool WriteRaw(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

std::string BackslashPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

bool WritePatchTree(const datakit::DemoPaths& paths, std::string* error) {
    std::vector<std::string> files;
    std::error_code walkError;
    for (auto it = fs::recursive_directory_iterator(paths.installation, walkError);
         !walkError && it != fs::recursive_directory_iterator(); it.increment(walkError)) {
        if (!it->is_regular_file()) continue;
        const std::string relative = fs::relative(it->path(), paths.installation).generic_string();
        if (!IsUpdaterFile(relative)) files.push_back(relative);
    }
    if (walkError) {
        *error = "cannot list " + paths.installation + ": " + walkError.message();
        return false;
    }
    std::sort(files.begin(), files.end());

    updater::DescriptionWriter description;
    for (const std::string& relative : files) {
        std::string bytes;
        if (!ReadFile(fs::path(paths.installation) / relative, &bytes)) {
            *error = "cannot read " + relative;
            return false;
        }
        updater::FileEntry entry;
        entry.flags = static_cast<uint8_t>(updater::InstallMethod::Gzip);
        entry.crc = updater::Crc32(bytes);
        entry.localPath = BackslashPath(relative);
        entry.remoteName = relative + kCompressedSuffix;
        if (!description.AddFile(entry)) {
            *error = "the path " + relative + " is too long for a patch description";
            return false;
        }
        if (!WriteGzip(fs::path(paths.patchTree) / entry.remoteName, bytes)) {
            *error = "cannot write " + entry.remoteName;
            return false;
        }
    }
    description.AddText(updater::kTagProgram, kDemoProgram);
    description.AddText(updater::kTagArguments, DemoLaunchToken());
    description.AddText(updater::kTagWebsite, kDemoWebsite);

    updater::VersionFile version;
    version.descriptionCrc = updater::Crc32(description.Bytes());
    const fs::path tree(paths.patchTree);
    if (!WriteGzip(tree / updater::kDescriptionRemoteName, description.Bytes()) ||
        !WriteRaw(tree / updater::kVersionRemoteName, updater::WriteVersionFile(version))) {
        *error = "cannot write the description or the version file in " + paths.patchTree;
        return false;
    }
    std::printf("datakit: patch tree lists %zu files\n", files.size());
    return true;
}

}  // namespace

QUORIN_DEMO_WRITER(patch_tree, 90, &WritePatchTree);
