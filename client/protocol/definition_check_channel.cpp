#include "protocol/definition_check_channel.h"

#include <cstdlib>

#include "core/client_state.h"
#include "core/teardown.h"
#include "corvane/system.h"
#include "platform/dialog.h"

namespace protocol {
namespace {

DataFileCheck check = nullptr;

}  // namespace

DataFileCheck& DataFileCheckSlot() { return check; }

void OnDataFileCheck(uint8_t* payload, size_t length) {
    if (length < kDataFileCheckPayload) return;
    if (check == nullptr) {
        corvane::System::Notify("The server announced data file checksums, but no files are loaded to compare.\n");
        return;
    }
    const char* failure = check(payload, length);
    if (failure == nullptr) return;
    platform::ShowMessageBox(kDataFileCheckTitle, failure, platform::BoxButtons::Ok, platform::BoxIcon::Error);
    client::g_client.quit = true;
    client::Teardown();
    // The teardown has unloaded the comm library whose receive callback is running this handler;
    // returning into it would run freed code, so the client ends here, with its usual status.
    std::exit(0);
}

}  // namespace protocol
