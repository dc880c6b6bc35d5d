// Libraries loaded by the names the configuration gives them ("q_ddraw2.dll") and entries bound by
// their exact decorated names through each library's export table.
#include "platform/library.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>

#include "platform/exports.h"
#include "platform/paths.h"

namespace platform {

struct Library {
    void* handle = nullptr;
    std::string path;
    const QuorinExport* table = nullptr;
    link_map* map = nullptr;  // to tell this library's symbols from those of its dependencies
};

namespace {

thread_local std::string lastError;

constexpr std::string_view kWindowsExtension = ".dll";
constexpr std::string_view kNativeExtension = ".so";

bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        char a = text[text.size() - tail.size() + i];
        char b = tail[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// "q_ddraw2.dll" -> "q_ddraw2.so"; a name without extension gets ".so" as the classic loader added
// ".dll"; any other extension is kept.
std::string NativeFileName(const std::string& configuredName) {
    std::string name = configuredName;
    for (char& c : name)
        if (c == '\\') c = '/';
    std::string_view file = FileNamePart(name);
    if (EndsWithIgnoringCase(file, kWindowsExtension)) {
        name.resize(name.size() - kWindowsExtension.size());
        name.append(kNativeExtension);
    } else if (file.find('.') == std::string_view::npos) {
        name.append(kNativeExtension);
    }
    return name;
}

// True when the symbol at `address` is defined by the library itself, not by one it depends on
// (the dynamic linker's search by handle also looks into dependencies).
bool DefinedBy(const Library* library, void* address) {
    Dl_info info;
    void* extra = nullptr;
    if (::dladdr1(address, &info, &extra, RTLD_DL_LINKMAP) == 0) return false;
    return extra == library->map;
}

bool IsPlainCName(const char* name) {
    if (name[0] == '\0' || (name[0] >= '0' && name[0] <= '9')) return false;
    for (const char* c = name; *c != '\0'; ++c) {
        bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

Library* LoadLibrary(const std::string& configuredName) {
    if (configuredName.empty()) {
        lastError = "no library name given";
        return nullptr;
    }
    std::string name = NativeFileName(configuredName);
    std::string path;
    if (name[0] == '/') {
        path = NativePath(name);
    } else {
        // Never a bare name: the system's search path must not pick up some other library.
        std::string besideProgram = NativePathIn(ProgramDirectory(), name);
        std::string inCurrent = NativePathIn(CurrentDirectory(), name);
        if (FileExists(besideProgram)) {
            path = besideProgram;
        } else if (FileExists(inCurrent)) {
            path = inCurrent;
        } else {
            lastError = configuredName + ": no such library (looked for " + besideProgram + " and " + inCurrent + ")";
            return nullptr;
        }
    }
    if (!FileExists(path)) {
        lastError = configuredName + ": no such library (" + path + ")";
        return nullptr;
    }
    ::dlerror();
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        lastError = configuredName + ": cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
        return nullptr;
    }
    Library* library = new Library;
    library->handle = handle;
    library->path = path;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &library->map) != 0) library->map = nullptr;
    void* tableFunction = ::dlsym(handle, QUORIN_EXPORTS_SYMBOL);
    if (tableFunction != nullptr && DefinedBy(library, tableFunction))
        library->table = reinterpret_cast<QuorinExportsFunction>(tableFunction)();
    lastError.clear();
    return library;
}

void* BindEntry(Library* library, const char* exactName) {
    if (library == nullptr || exactName == nullptr) return nullptr;
    if (library->table != nullptr) {
        for (const QuorinExport* entry = library->table; entry->name != nullptr; ++entry)
            if (std::strcmp(entry->name, exactName) == 0) return entry->address;
    }
    // Decorated names exist only in the table; the dynamic linker would read their '@' as a version.
    if (!IsPlainCName(exactName)) return nullptr;
    void* address = ::dlsym(library->handle, exactName);
    if (address == nullptr || !DefinedBy(library, address)) return nullptr;
    return address;
}

void FreeLibrary(Library* library) {
    if (library == nullptr) return;
    ::dlclose(library->handle);
    delete library;
}

std::string LibraryPath(const Library* library) { return library == nullptr ? std::string() : library->path; }

std::string LibraryError() { return lastError; }

}  // namespace platform
