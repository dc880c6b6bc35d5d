// The game-server test peer's accounts file for the demo: one account for the player to log in to
// and no characters, so that the demo walks through character creation too. The run command prints
// the name and password from this file; the peer keeps the characters the player creates in it.
#include <cstdio>
#include <string>
#include <string_view>

#include "datakit.h"
#include "formats/whole_file.h"
#include "platform/paths.h"

namespace {

constexpr const char* kDemoAccountName = "wayfarer";
constexpr const char* kDemoAccountPassword = "lantern42";
// What the account login window takes: at most 15 characters each. The demo keeps to letters and
// digits, which every keyboard layout types without a modifier.
constexpr size_t kLoginFieldLength = 15;

constexpr bool FitsLoginField(std::string_view text) {
    if (text.empty() || text.size() > kLoginFieldLength) return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}
static_assert(FitsLoginField(kDemoAccountName) && FitsLoginField(kDemoAccountPassword),
              "the demo account must be typeable into the login fields");

bool WritePeerAccounts(const datakit::DemoPaths& paths, std::string* error) {
    if (paths.peerAccounts.empty()) return true;
    const std::string& path = paths.peerAccounts;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !platform::MakeDirectories(path.substr(0, slash))) {
        *error = "cannot create the folder of " + path;
        return false;
    }
    // The peer's format: "account <name> <password>", then its characters (none yet).
    const std::string text = std::string("# quorin-testserver accounts of the demo\naccount ") + kDemoAccountName + ' ' +
                             kDemoAccountPassword + '\n';
    if (!formats::ReplaceFile(path, text)) {
        *error = "cannot write " + path;
        return false;
    }
    std::printf("datakit:   test-peer accounts %s: account \"%s\", no characters\n", path.c_str(), kDemoAccountName);
    return true;
}

}  // namespace

QUORIN_DEMO_WRITER(peer_accounts, 30, &WritePeerAccounts);
