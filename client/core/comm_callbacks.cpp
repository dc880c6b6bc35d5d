#include "core/comm_callbacks.h"

#include "core/client_state.h"
#include "corvane/system.h"

namespace client {

void OnCommConnect(int32_t error) {
    // Set whatever the code: the connection step waits for the flag and then reads the code.
    g_client.connected = true;
    g_client.connectError = error;
}

void OnCommClose(int32_t error) {
    g_client.connected = false;
    g_client.connectError = error;
    // The player learns of it from the login screens' notice in the main menu, or from the box the
    // start-up shows when the game loop ends; the diagnostics line keeps it in the record.
    corvane::System::Notify(kConnectionLostNotice);
}

}  // namespace client
