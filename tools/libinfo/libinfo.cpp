// Lists the libraries of a game directory: for each, the entries of its export table, and for the
// engine drivers their kind and display name. Players and modders use it to see which library can
// take which driver's place.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/exports.h"
#include "platform/library.h"
#include "platform/paths.h"

namespace {

const char* KindName(int32_t kind) {
    switch (kind) {
        case 0: return "communications";
        case 1: return "input";
        case 2: return "display";
        case 3: return "audio";
        case 4: return "parental controls";
        default: return "unknown kind";
    }
}

std::vector<std::string> LibrariesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Returns false when the library could not be loaded.
bool Describe(const std::string& folder, const std::string& file) {
    platform::Library* library = platform::LoadLibrary(platform::JoinPath(folder, file));
    if (library == nullptr) {
        std::printf("%s: cannot load: %s\n", file.c_str(), platform::LibraryError().c_str());
        return false;
    }
    auto exports = platform::BindEntryAs<QuorinExportsFunction>(library, QUORIN_EXPORTS_SYMBOL);
    auto driverType = platform::BindEntryAs<int32_t (*)()>(library, "_infxGetDriverType@0");
    auto driverName = platform::BindEntryAs<const char* (*)()>(library, "_infxGetDriverName@0");
    if (driverType != nullptr && driverName != nullptr) {
        int32_t kind = driverType();
        std::printf("%s: %s driver \"%s\"\n", file.c_str(), KindName(kind), driverName());
    } else {
        std::printf("%s\n", file.c_str());
    }
    if (exports == nullptr) {
        std::printf("    (no export table)\n");
    } else {
        for (const QuorinExport* entry = exports(); entry->name != nullptr; ++entry)
            std::printf("    %s\n", entry->name);
    }
    platform::FreeLibrary(library);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : platform::ProgramDirectory();
    std::vector<std::string> libraries = LibrariesIn(folder);
    if (libraries.empty()) {
        std::fprintf(stderr, "libinfo: no libraries in %s\n", folder.c_str());
        return 1;
    }
    std::printf("Libraries in %s:\n", folder.c_str());
    int failures = 0;
    for (const std::string& file : libraries) failures += Describe(folder, file) ? 0 : 1;
    return failures == 0 ? 0 : 1;
}
