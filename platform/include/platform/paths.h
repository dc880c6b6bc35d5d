// Paths as the suite's data and configuration write them (backslashes, any letter case) turned into
// paths of this system.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Backslashes become '/'. Each component of a relative path (or of an absolute path below an
// existing folder) is matched against the folder's entries without regard to case when the exact
// name does not exist; components that do not exist yet keep the spelling given, so the result can
// name a file to be created. An exact match always wins over a case-blind one; among several
// case-blind matches the smallest name (byte order) wins.
std::string NativePath(std::string_view path);

// Same, resolved relative to `base` (a native folder path) unless `path` is absolute.
std::string NativePathIn(std::string_view base, std::string_view path);

// Folder of the running program (no trailing '/').
std::string ProgramDirectory();

// The process's current folder (no trailing '/').
std::string CurrentDirectory();

// a + '/' + b, without doubling the separator.
std::string JoinPath(std::string_view a, std::string_view b);

// Last component of a path ('/' or '\\' separated).
std::string_view FileNamePart(std::string_view path);

// True when the path names an existing entry (file or folder); the name must match exactly.
bool FileExists(const std::string& nativePath);

// Creates the folder and its parents; true when it exists afterwards.
bool MakeDirectories(const std::string& nativePath);

}  // namespace platform
