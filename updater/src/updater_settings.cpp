// Persistent settings and the command line of `game`.
#include "updater/updater_settings.h"

#include <cstdlib>

#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/user_store.h"

namespace updater {

const char* const kUsage =
    "usage: game [--headless] [--patch-server URL] [--directory DIR] [--retries N] [--play]\n"
    "  --headless         patch without a window, the log on standard output (also without a display)\n"
    "  --patch-server URL base address of the patch server (default: [Updater] PatchServer of quorin.ini)\n"
    "  --directory DIR    the installation to patch (default: the folder of this program)\n"
    "  --retries N        headless: try a failed file again up to N times (default 0)\n"
    "  --play             headless: start the game as the Play button does once patching succeeded\n";

// Joins the store root and section with a backslash, so every settings key lies under kStoreRoot.
std::string StoreKey(const char* section) { return std::string(kStoreRoot) + "\\" + section; }

// Falls back to kDefaultWebsite when nothing is stored yet.
std::string StoredWebsite() {
    std::string website;
    if (platform::UserStoreGetString(StoreKey(kPatchesSection), kWebsiteValue, &website)) return website;
    return kDefaultWebsite;
}

bool StoreWebsite(const std::string& address) {
    return platform::UserStoreSetString(StoreKey(kPatchesSection), kWebsiteValue, address);
}

// The config file is looked up inside the installation. A missing file or key gives an empty
// string.
std::string ConfiguredPatchServer(const std::string& installDir) {
    const std::string file = platform::NativePathIn(installDir, kConfigFileName);
    return platform::ProfileGetString(kConfigSection, kPatchServerKey, std::string(), file);
}

std::string BaseAddress(std::string address) {
    if (!address.empty() && address.back() != '/') address += '/';
    return address;
}

// Later repeats of an option overwrite earlier ones, and --help does not stop parsing. The first
// error returns at once with the fields set so far.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--headless") {
            line.headless = true;
        } else if (argument == "--play") {
            line.play = true;
        } else if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--patch-server" || argument == "--directory" || argument == "--retries") {
            if (!hasValue) {
                line.error = argument + " needs a value";
                return line;
            }
            // The next argument is taken as the value even if it starts with "--".
            const std::string& value = arguments[++i];
            if (argument == "--patch-server") {
                line.patchServer = value;
            } else if (argument == "--directory") {
                line.directory = value;
            } else {
                char* end = nullptr;
                // "12x" is rejected because end stops at 'x', and an empty value is rejected on
                // its own. The 0 to 1000 range also keeps the cast to int in range.
                const long count = std::strtol(value.c_str(), &end, 10);
                if (value.empty() || *end != '\0' || count < 0 || count > 1000) {
                    line.error = "--retries needs a number from 0 to 1000";
                    return line;
                }
                line.retries = static_cast<int>(count);
            }
        } else {
            line.error = "unknown argument: " + argument;
            return line;
        }
    }
    return line;
}

}  // namespace updater
