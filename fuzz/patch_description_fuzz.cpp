// The updater's downloads: the version file and the patch description, read the way a patch run
// reads them, with every path the description names resolved against a scratch installation.
// Checks what a hostile server must never achieve: a written path outside the installation, a
// menu entry with a line of its own making, or a chunk list that does not rebuild the bytes read.
//
// Seeds (fuzz/corpus/patch_description) were written with DescriptionWriter: a stored and a gzip
// file entry, a verify-only entry, a shortcut, the four launch values, and a cut chunk.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "updater/install_paths.h"
#include "updater/patch_description.h"
#include "updater/patch_run.h"
#include "updater/shortcuts.h"

namespace {

// A small installation with a nested folder and a few files, in a scratch folder of this process.
const std::string& ScratchInstallation() {
    static const std::string folder = [] {
        const auto path = std::filesystem::temp_directory_path() /
                          ("quorin-fuzz-install-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path / "Data" / "Maps");
        for (const char* name : {"quorin.ini", "Data/objects.dat", "Data/Maps/NM1.MAP"}) {
            std::FILE* file = std::fopen((path / name).c_str(), "wb");
            if (file == nullptr) std::abort();
            std::fputs(name, file);
            std::fclose(file);
        }
        return path.string();
    }();
    return folder;
}

// A resolved path must be the installation folder's own child, never the folder itself or beyond.
void CheckInside(const std::string& installDir, std::string_view relative) {
    const std::optional<std::string> path = updater::InstallationPath(installDir, relative);
    if (!path) return;
    if (path->size() <= installDir.size() + 1 || path->compare(0, installDir.size(), installDir) != 0 ||
        (*path)[installDir.size()] != '/')
        __builtin_trap();
    const std::string rest = path->substr(installDir.size());
    if (rest.find("/../") != std::string::npos || rest.ends_with("/..") || rest.find('\0') != std::string::npos)
        __builtin_trap();
}

size_t CountLines(const std::string& text) {
    size_t lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string& installDir = ScratchInstallation();

    // The version file is the first bytes of what the server sent; it must read back as written.
    if (const auto version = updater::ParseVersionFile(bytes)) {
        if (updater::WriteVersionFile(*version) != bytes.substr(0, updater::kVersionFileSize)) __builtin_trap();
    } else if (size >= updater::kVersionFileSize) {
        __builtin_trap();
    }

    bool truncated = false;
    const std::vector<updater::Chunk> chunks = updater::SplitChunks(bytes, &truncated);
    updater::DescriptionWriter rebuilt;
    for (const updater::Chunk& chunk : chunks) {
        if (!rebuilt.AddChunk(chunk.tag, chunk.payload)) __builtin_trap();
        if (updater::TagIs(chunk, updater::kTagFile)) {
            const auto entry = updater::ParseFileEntry(chunk.payload);
            if (!entry) continue;
            CheckInside(installDir, entry->localPath);
            CheckInside(installDir, entry->CheckedPath());
            (void)updater::EntryIsCurrent(installDir, *entry);
            // An entry the writer accepts reads back the same.
            updater::DescriptionWriter again;
            if (again.AddFile(*entry)) {
                bool cut = false;
                const auto reread = updater::SplitChunks(again.Bytes(), &cut);
                const auto back = reread.size() == 1 ? updater::ParseFileEntry(reread[0].payload) : std::nullopt;
                if (cut || !back || back->flags != entry->flags || back->crc != entry->crc ||
                    back->localPath != entry->localPath || back->remoteName != entry->remoteName ||
                    back->CheckedPath() != entry->CheckedPath())
                    __builtin_trap();
            }
        } else if (updater::TagIs(chunk, updater::kTagShortcut)) {
            const auto entry = updater::ParseShortcutEntry(chunk.payload);
            if (!entry) continue;
            CheckInside(installDir, entry->target);
            CheckInside(installDir, entry->workingDirectory);
            CheckInside(installDir, entry->folder);
            // The group line and five keys, one line each, whatever the names hold.
            const std::string text = updater::DesktopEntryText(entry->name, entry->target, entry->workingDirectory);
            if (CountLines(text) != 6) __builtin_trap();
        } else {
            const std::string value = updater::LaunchValue(chunk.payload, updater::kMaxLaunchValue);
            if (value.size() > updater::kMaxLaunchValue || value.find('\0') != std::string::npos) __builtin_trap();
            (void)updater::OptionsProgram(updater::LaunchValue(chunk.payload, updater::kMaxSetupProgram));
        }
    }
    // The chunks read rebuild the description up to where it was cut.
    const std::string& again = rebuilt.Bytes();
    if (bytes.substr(0, again.size()) != again) __builtin_trap();
    if (!truncated && again.size() != size) __builtin_trap();
    return 0;
}
