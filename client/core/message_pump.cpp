#include "core/message_pump.h"

#include "core/client_state.h"
#include "unicode/wide_shim.h"

namespace client {

void PumpMessages() {
    // Through the Unicode layer, so characters arrive as UTF-16 whichever window family runs.
    platform::WindowMessage message{};
    while (Unicode95C.PeekMessageU95(&message, nullptr, 0, 0, platform::kPeekRemove) != 0) {
        platform::TranslateMessage(&message);
        Unicode95C.DispatchMessageU95(&message);
    }
    if (g_client.drivers.comm.commConfig != nullptr)
        g_client.drivers.comm.commConfig(drivers::kCommConfigService, 0);
}

}  // namespace client
