// Turning the description's relative paths into paths inside the installation, refusing the rest.
#include "updater/install_paths.h"

#include <cctype>
#include <vector>

#include "platform/paths.h"

namespace updater {
namespace {

// Case is folded per byte through tolower, so "Patch.DAT" equals "patch.dat".
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Components of a path, empty ones (doubled separators) dropped; nullopt for what must be refused.
std::optional<std::vector<std::string_view>> SafeComponents(std::string_view relative) {
    // Absolute paths, starting with either separator, are refused.
    if (relative.empty() || IsSeparator(relative[0])) return std::nullopt;
    // "C:foo" and "C:\foo" name another drive on the system the descriptions were written for.
    if (relative.size() >= 2 && relative[1] == ':') return std::nullopt;
    // An embedded NUL is refused, since it would cut the path short wherever it is used as a C
    // string.
    if (relative.find('\0') != std::string_view::npos) return std::nullopt;
    std::vector<std::string_view> components;
    size_t start = 0;
    // The <= includes the position just past the end, so a trailing separator still gives a final
    // component, which is empty and dropped.
    while (start <= relative.size()) {
        size_t end = start;
        while (end < relative.size() && !IsSeparator(relative[end])) ++end;
        const std::string_view part = relative.substr(start, end - start);
        // Any ".." component is refused, even where the path would stay inside the installation,
        // as in "a/../b".
        if (part == "..") return std::nullopt;
        // "a//./b" gives just "a" and "b".
        if (!part.empty() && part != ".") components.push_back(part);
        start = end + 1;
    }
    // A path of only separators and dots, such as "./", names nothing and is refused.
    if (components.empty()) return std::nullopt;
    return components;
}

// Joins the first count components with '/': count 2 of {"data", "maps", "x.bin"} gives
// "data/maps".
std::string Joined(const std::vector<std::string_view>& components, size_t count) {
    std::string path;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) path += '/';
        path += components[i];
    }
    return path;
}

}  // namespace

std::optional<std::string> InstallationPath(const std::string& installDir, std::string_view relative) {
    const auto components = SafeComponents(relative);
    if (!components) return std::nullopt;
    // The checked components are rejoined with '/' before being placed in installDir, so
    // "data\\x.bin" and "data//x.bin" name the same file.
    return platform::NativePathIn(installDir, Joined(*components, components->size()));
}

bool CreateParentFolders(const std::string& installDir, std::string_view relative) {
    const auto components = SafeComponents(relative);
    if (!components) return false;
    // A file directly in the installation folder needs no folder created.
    if (components->size() < 2) return true;
    return platform::MakeDirectories(platform::NativePathIn(installDir, Joined(*components, components->size() - 1)));
}

// True for the version and description file names, ignoring case.
bool IsRunFile(std::string_view localName) {
    return EqualsNoCase(localName, kVersionLocalName) || EqualsNoCase(localName, kDescriptionLocalName);
}

}  // namespace updater
