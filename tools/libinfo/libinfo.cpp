// Lists the libraries of a game directory: for each, the entries of its export table, and for the
// engine drivers their kind (number and name) and display name. Players and modders use it to see
// which library can take which driver's place. With --setup it runs one driver's settings dialog,
// so players reach every driver's settings without starting the client.
//
//   libinfo [FOLDER]          list the libraries of FOLDER (default: the program's own folder)
//   libinfo --setup LIBRARY   run LIBRARY's settings dialog in the current folder; exit status 0
//                             after OK, 1 after Cancel, 2 when the library or its dialog is missing
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "drivers/driver_interface.h"
#include "platform/exports.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "platform/program_info.h"

namespace {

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
        std::printf("%s: kind %d (%s), \"%s\"\n", file.c_str(), kind, drivers::DriverKindName(kind), driverName());
        // A library that lacks an entry the client calls unconditionally cannot take the driver's place.
        for (const drivers::DriverEntry& entry : drivers::BoundEntries(kind))
            if (drivers::IsRequired(entry.use) && platform::BindEntry(library, entry.name) == nullptr)
                std::printf("    missing required entry %s\n", entry.name);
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

// The library is found as the client finds its drivers: a configured name such as "q_censor.dll",
// beside this program first, then in the current folder; or a path.
int RunSetup(const std::string& name) {
    platform::Library* library = platform::LoadLibrary(name);
    if (library == nullptr) {
        std::fprintf(stderr, "libinfo: cannot load %s: %s\n", name.c_str(), platform::LibraryError().c_str());
        return 2;
    }
    auto setup = platform::BindEntryAs<drivers::RunSetupProgramFn>(library, drivers::kRunSetupProgram.name);
    if (setup == nullptr) {
        std::fprintf(stderr, "libinfo: %s has no settings dialog (%s)\n", name.c_str(), drivers::kRunSetupProgram.name);
        platform::FreeLibrary(library);
        return 2;
    }
    const int32_t result = setup();
    std::printf("%s: settings dialog ended with %s\n", name.c_str(), result == 1 ? "OK" : "Cancel");
    platform::FreeLibrary(library);
    return result == 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (platform::AnswerHelpOrVersion(argc, argv, {"libinfo", "usage: libinfo [GAME-DIRECTORY] | libinfo --setup LIBRARY\n",
                                                   "Lists the libraries of a game directory, their entries and driver kinds;\n"
                                                   "--setup runs a driver's settings dialog."}))
        return 0;
    if (argc > 1 && std::string(argv[1]) == "--setup") {
        if (argc != 3) {
            std::fprintf(stderr, "usage: libinfo [FOLDER] | libinfo --setup LIBRARY\n");
            return 2;
        }
        return RunSetup(argv[2]);
    }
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
