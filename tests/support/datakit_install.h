// The demo installation for tests: what datakit writes (the installation, its patch tree, the peer's
// accounts, the maps as installed) in a folder the test owns.
//
// A full installation takes a minute or more to draw in a sanitizer build, and dozens of test
// processes ask for one. datakit's output depends only on the program and its arguments (the same
// bytes in any folder), so the first run of a datakit build with a set of arguments fills a cache
// beside the build, under a lock, and every later run copies it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Runs `program` (a datakit) with `arguments` in `folder`, or copies into `folder` what an earlier
// run of the same program with the same arguments wrote there. datakit's own output lands in
// folder/datakit.txt either way. Returns datakit's exit status, or -1 when it could not be started
// or its output not copied. Arguments name places inside the folder (relative paths).
int RunDatakitOnce(const std::string& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& folder);

#ifdef QUORIN_DATAKIT_PROGRAM
// `datakit inst tree` in `folder`: the installation is folder/inst.
inline int WriteDemoInstallation(const std::filesystem::path& folder) {
    return RunDatakitOnce(QUORIN_DATAKIT_PROGRAM, {"inst", "tree"}, folder);
}
#endif

}  // namespace testing_support
