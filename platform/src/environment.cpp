// Process-wide facts about the session the suite runs in.
#include <cstdlib>
#include <cstring>

#include "platform/dialog.h"

namespace platform {

bool IsHeadless() {
    const char* forced = std::getenv("QUORIN_HEADLESS");
    if (forced != nullptr && forced[0] != '\0') return std::strcmp(forced, "0") != 0;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 == nullptr || x11[0] == '\0') && (wayland == nullptr || wayland[0] == '\0');
}

}  // namespace platform
