// Local paths from the patch description, made safe to write to. The description comes from a
// server; a path that is absolute or climbs out of the installation ("..") would let it overwrite
// any file the player can write, so such paths are refused rather than resolved.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace updater {

// The native path of `relative` (backslash- or slash-separated, matched without regard to case)
// inside `installDir`; nullopt when it is empty, absolute, names a drive, holds a ".." component or a
// zero byte, or names the installation folder itself.
std::optional<std::string> InstallationPath(const std::string& installDir, std::string_view relative);

// The folders a local path needs, created inside the installation (each prefix before a separator).
bool CreateParentFolders(const std::string& installDir, std::string_view relative);

// The fixed local names of the run.
inline constexpr const char* kVersionLocalName = "patch.dat";
inline constexpr const char* kDescriptionLocalName = "patch.cfg";
inline constexpr const char* kVersionRemoteName = "version.dat";
inline constexpr const char* kDescriptionRemoteName = "version.cfg";
inline constexpr const char* kScratchFileName = "Patcher Storage.Tmp";

// True for patch.dat and patch.cfg (any case): their downloads and installs are not announced.
bool IsRunFile(std::string_view localName);

}  // namespace updater
