// Loading the suite's libraries by the names the configuration gives them and binding their
// entries by exact (decorated) name.
#pragma once

#include <string>

namespace platform {

struct Library;

// Loads a library by its configured name. A Windows-style name such as "q_ddraw2.dll" or
// "Data\\Plugin.dll" finds "Q_DDraw2.so" / "data/plugin.so": the extension becomes ".so" (a name
// without extension gets ".so"; any other extension is kept), and each
// path component matches without regard to case. A relative name is looked for beside the program
// first, then in the current directory; an absolute path is used as it stands. Returns nullptr on
// failure; LibraryError() then says why.
Library* LoadLibrary(const std::string& configuredName);

// The entry with exactly this name: first from the library's QuorinExports table, then, for plain
// C names, from the dynamic linker. nullptr when absent. Only the library's own definitions count:
// a plain name that only a library it depends on defines is absent, as it would be on the classic
// platform.
void* BindEntry(Library* library, const char* exactName);

// Calls BindEntry and converts to the entry's function type.
template <typename Function>
Function BindEntryAs(Library* library, const char* exactName) {
    return reinterpret_cast<Function>(BindEntry(library, exactName));
}

// Unloads the library; nullptr is ignored.
void FreeLibrary(Library* library);

// The file the library was loaded from.
std::string LibraryPath(const Library* library);

// Why the last LoadLibrary of this thread failed.
std::string LibraryError();

}  // namespace platform
