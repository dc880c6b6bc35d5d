// datakit INSTALLATION-DIR PATCH-TREE-DIR [PEER-ACCOUNTS-FILE]: writes the demo installation and its
// patch-server tree, and when asked the accounts file the game-server test peer starts from.
// datakit --peer-accounts FILE: only that file (the peer must be running before the patch tree can
// name its port, and it reads its accounts when it starts).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "datakit.h"
#include "platform/paths.h"
#include "platform/program_info.h"

namespace datakit {

// A function-local static is built on first use, so registrars in other source files can append to
// it during static initialisation, before main, whatever order those files are initialised in.
std::vector<DemoWriter>& Writers() {
    static std::vector<DemoWriter> writers;
    return writers;
}

void RegisterWriter(const DemoWriter& writer) { Writers().push_back(writer); }

}  // namespace datakit

// The exit status is 0 on success, 2 on a wrong argument count, and 1 when a folder or writer
// fails, the accounts writer is missing or no writer is built in.
int main(int argc, char** argv) {
    if (platform::AnswerHelpOrVersion(
            argc, argv,
            {"datakit", "usage: datakit INSTALLATION-DIR PATCH-TREE-DIR [PEER-ACCOUNTS-FILE]\n"
                        "       datakit --peer-accounts FILE\n",
             "Draws the demo's game data and writes the installation, the patch tree and the test peer's accounts."}))
        return 0;
    constexpr const char* kAccountsOnly = "--peer-accounts";
    constexpr const char* kAccountsWriter = "peer_accounts";
    // The accounts-only form is taken only with exactly two arguments; with three, --peer-accounts
    // would be read as an installation folder name.
    const bool accountsOnly = argc == 3 && std::string(argv[1]) == kAccountsOnly;
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: datakit INSTALLATION-DIR PATCH-TREE-DIR [PEER-ACCOUNTS-FILE]\n"
                             "       datakit --peer-accounts PEER-ACCOUNTS-FILE\n"
                             "Writes the demo installation and the patch-server tree it is served from; with a\n"
                             "third argument also the accounts file of the game-server test peer (the demo\n"
                             "account, no characters yet).\n");
        return 2;
    }
    if (accountsOnly) {
        // Only the accounts path is filled in, so the writer gets empty installation and
        // patch-tree paths.
        const datakit::DemoPaths paths{"", "", argv[2]};
        for (const datakit::DemoWriter& writer : datakit::Writers()) {
            // The writer is found by its registered name, and the first match decides the exit
            // status.
            if (std::string(writer.name) != kAccountsWriter) continue;
            std::string error;
            if (writer.write(paths, &error)) return 0;
            std::fprintf(stderr, "datakit: %s failed: %s\n", writer.name, error.c_str());
            return 1;
        }
        std::fprintf(stderr, "datakit: the accounts writer is not built in\n");
        return 1;
    }
    datakit::DemoPaths paths{argv[1], argv[2], argc == 4 ? argv[3] : ""};
    for (const std::string& folder : {paths.installation, paths.patchTree}) {
        if (!platform::MakeDirectories(folder)) {
            std::fprintf(stderr, "datakit: cannot create %s\n", folder.c_str());
            return 1;
        }
    }
    // Sorting a copy with stable_sort keeps writers of equal order in their registration order.
    std::vector<datakit::DemoWriter> writers = datakit::Writers();
    std::stable_sort(writers.begin(), writers.end(),
                     [](const datakit::DemoWriter& a, const datakit::DemoWriter& b) { return a.order < b.order; });
    if (writers.empty()) {
        std::fprintf(stderr, "datakit: no content writers are built in\n");
        return 1;
    }
    for (const datakit::DemoWriter& writer : writers) {
        std::printf("datakit: writing %s...\n", writer.name);
        // Flushed so the progress line shows before anything the writer prints to stderr.
        std::fflush(stdout);
        std::string error;
        // The first failure stops the run: later writers do not start, and files already written
        // are left in place.
        if (!writer.write(paths, &error)) {
            std::fprintf(stderr, "datakit: %s failed: %s\n", writer.name, error.c_str());
            return 1;
        }
    }
    std::printf("datakit: demo installation in %s, patch tree in %s\n", paths.installation.c_str(),
                paths.patchTree.c_str());
    return 0;
}
