// Paths as the suite's data and configuration write them: backslashes and any letter case, because
// installations and data files come from a case-blind system with '\' separators.
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

namespace platform {
namespace {

// Folds A-Z only, so names with bytes outside ASCII must match their case exactly.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// lstat, so a dangling symbolic link still counts as present and is not replaced by a case-blind
// match.
bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` that matches `name` without regard to case. When several do (a folder made
// on a case-sensitive system), the smallest name wins so the choice does not depend on the order in
// which the file system lists them.
bool FindCaseBlind(const std::string& folder, std::string_view name, std::string* found) {
    // An empty folder means the current directory.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return false;
    bool any = false;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view candidate = entry->d_name;
        if (!EqualsIgnoringCase(candidate, name)) continue;
        // Plain byte comparison: for the name "DATA", the entries "Data" and "data" both match,
        // and "Data" wins because 'D' sorts before 'd'.
        if (!any || candidate < *found) *found = std::string(candidate);
        any = true;
    }
    ::closedir(dir);
    return any;
}

// Resolves the components of `relative` (already '/'-separated, not absolute) below `lookupBase`,
// which is where the look-ups happen; the returned text holds only the resolved components.
std::string ResolveBelow(const std::string& lookupBase, std::string_view relative) {
    // Example: base "/opt/q", relative "Data/Maps". "/opt/q/Data" is missing but "data" exists, so
    // the result starts "data". "Maps" is then looked up in "/opt/q/data".
    std::string resolved;
    bool stillExisting = true;  // once a component is missing, nothing below it can exist
    size_t position = 0;
    // "<=" lets the text after the last slash be handled. Empty components from "a//b" are
    // dropped, so the result is "a/b".
    while (position <= relative.size()) {
        size_t slash = relative.find('/', position);
        if (slash == std::string_view::npos) slash = relative.size();
        std::string_view component = relative.substr(position, slash - position);
        bool last = slash >= relative.size();
        position = slash + 1;
        if (component.empty()) {
            // "a/" resolves to "a/", with its trailing slash kept.
            if (last && !resolved.empty() && resolved.back() != '/') resolved += '/';  // keep a trailing '/'
            if (last) break;
            continue;
        }
        if (!resolved.empty() && resolved.back() != '/') resolved += '/';
        std::string name(component);
        // "." and ".." are kept as written and never looked up. Later look-ups still pass through
        // them, because folder is built from resolved.
        if (stillExisting && component != "." && component != "..") {
            std::string folder = resolved;
            if (!folder.empty() && folder.back() == '/') folder.pop_back();
            if (lookupBase.empty())
                folder = folder.empty() ? std::string(".") : folder;
            else
                folder = folder.empty() ? lookupBase : JoinPath(lookupBase, folder);
            std::string exact = JoinPath(folder, name);
            // The exact spelling is tried first; the directory is scanned only when it is missing.
            if (!Exists(exact)) {
                std::string match;
                if (FindCaseBlind(folder, component, &match))
                    name = match;
                else
                    stillExisting = false;
            }
        }
        // From the first component found in neither spelling onward, every name is kept as
        // written.
        resolved += name;
        if (last) break;
    }
    return resolved;
}

std::string WithSlashes(std::string_view path) {
    std::string converted(path);
    for (char& c : converted)
        if (c == '\\') c = '/';
    return converted;
}

}  // namespace

// Backslashes become '/'. Leading slashes collapse to one and "///" gives "/". A relative path is
// resolved against the current directory and stays relative.
std::string NativePath(std::string_view path) {
    std::string converted = WithSlashes(path);
    if (converted.empty()) return converted;
    if (converted[0] == '/') {
        size_t start = converted.find_first_not_of('/');
        if (start == std::string::npos) return "/";
        return "/" + ResolveBelow("/", std::string_view(converted).substr(start));
    }
    return ResolveBelow("", converted);
}

// An absolute path ignores base. Trailing slashes are trimmed from base, but "/" stays. An empty
// path returns base. Example: base "/opt/q/", path "Bin\\Tool" gives "/opt/q/bin/Tool" when only
// "bin" exists.
std::string NativePathIn(std::string_view base, std::string_view path) {
    std::string converted = WithSlashes(path);
    if (!converted.empty() && converted[0] == '/') return NativePath(converted);
    std::string baseText(base);
    while (baseText.size() > 1 && baseText.back() == '/') baseText.pop_back();
    if (converted.empty()) return baseText;
    // With an empty base, look-ups happen in "." and JoinPath returns the resolved text alone.
    return JoinPath(baseText, ResolveBelow(baseText.empty() ? "." : baseText, converted));
}

// Computed once, on first call. readlink does not terminate its text, and a length equal to the
// buffer may be truncated, so the buffer doubles until the length fits. A failure falls back to
// the current directory of that first call. A program at "/q" gives "/".
std::string ProgramDirectory() {
    static const std::string directory = [] {
        std::vector<char> buffer(PATH_MAX);
        for (;;) {
            ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
            if (length < 0) return CurrentDirectory();
            if (static_cast<size_t>(length) < buffer.size()) {
                std::string program(buffer.data(), static_cast<size_t>(length));
                size_t slash = program.rfind('/');
                if (slash == std::string::npos) return CurrentDirectory();
                return slash == 0 ? std::string("/") : program.substr(0, slash);
            }
            buffer.resize(buffer.size() * 2);
        }
    }();
    return directory;
}

// ERANGE doubles the buffer. Any other failure gives ".".
std::string CurrentDirectory() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
        if (errno != ERANGE) return ".";
        buffer.resize(buffer.size() * 2);
    }
}

// Trailing slashes of a (except a lone "/") and leading slashes of b are dropped: "a//" and "//b"
// give "a/b", "/" and "x" give "/x". A b made only of slashes gives the trimmed a.
std::string JoinPath(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string joined(a);
    while (joined.size() > 1 && joined.back() == '/') joined.pop_back();
    size_t start = b.find_first_not_of('/');
    if (start == std::string_view::npos) return joined;
    if (joined.back() != '/') joined += '/';
    joined.append(b.substr(start));
    return joined;
}

// Splits at the last '/' or '\\', so it works on configured and native text alike.
std::string_view FileNamePart(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// stat follows links, unlike Exists, so a dangling link is not a file here. Empty text is false.
bool FileExists(const std::string& nativePath) {
    struct stat info;
    return !nativePath.empty() && ::stat(nativePath.c_str(), &info) == 0;
}

// An existing path succeeds only if it is a directory. Each prefix is created in turn: "/a/b"
// tries "/a" and then "/a/b". Prefixes that already exist are accepted, and the final stat decides
// the result.
bool MakeDirectories(const std::string& nativePath) {
    if (nativePath.empty()) return false;
    struct stat info;
    if (::stat(nativePath.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    size_t position = nativePath.find_first_not_of('/');
    while (position != std::string::npos && position <= nativePath.size()) {
        size_t slash = nativePath.find('/', position);
        std::string prefix = nativePath.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
        position = slash + 1;
    }
    return ::stat(nativePath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace platform
