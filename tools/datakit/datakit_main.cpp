// datakit INSTALLATION-DIR PATCH-TREE-DIR [PEER-ACCOUNTS-FILE]: writes the demo installation and its
// patch-server tree, and when asked the accounts file the game-server test peer starts from.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "datakit.h"
#include "platform/paths.h"

namespace datakit {
namespace {

std::vector<DemoWriter>& Writers() {
    static std::vector<DemoWriter> writers;
    return writers;
}

}  // namespace

void RegisterWriter(const DemoWriter& writer) { Writers().push_back(writer); }

}  // namespace datakit

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: datakit INSTALLATION-DIR PATCH-TREE-DIR [PEER-ACCOUNTS-FILE]\n"
                             "Writes the demo installation and the patch-server tree it is served from; with a\n"
                             "third argument also the accounts file of the game-server test peer (the demo\n"
                             "account, no characters yet).\n");
        return 2;
    }
    datakit::DemoPaths paths{argv[1], argv[2], argc == 4 ? argv[3] : ""};
    for (const std::string& folder : {paths.installation, paths.patchTree}) {
        if (!platform::MakeDirectories(folder)) {
            std::fprintf(stderr, "datakit: cannot create %s\n", folder.c_str());
            return 1;
        }
    }
    std::vector<datakit::DemoWriter> writers = datakit::Writers();
    std::stable_sort(writers.begin(), writers.end(),
                     [](const datakit::DemoWriter& a, const datakit::DemoWriter& b) { return a.order < b.order; });
    if (writers.empty()) {
        std::fprintf(stderr, "datakit: no content writers are built in\n");
        return 1;
    }
    for (const datakit::DemoWriter& writer : writers) {
        std::printf("datakit: writing %s...\n", writer.name);
        std::fflush(stdout);
        std::string error;
        if (!writer.write(paths, &error)) {
            std::fprintf(stderr, "datakit: %s failed: %s\n", writer.name, error.c_str());
            return 1;
        }
    }
    std::printf("datakit: demo installation in %s, patch tree in %s\n", paths.installation.c_str(),
                paths.patchTree.c_str());
    return 0;
}
