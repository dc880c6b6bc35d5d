// Arbitrary messages of the guild channel, the religion channel and the board channels on a fresh
// desktop: each input is a run of (selector, length, payload) messages, every payload in a buffer of
// exactly its length. No reader may pass its payload's end, a board's cells stay on its 64, and the
// windows the messages open and close leave the desktop in order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/desktop.h"
#include "windows/board/board_window.h"
#include "windows/guilds/guild_windows.h"
#include "windows/guilds/religion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ui::SetDesktop(ui::Region(0, ui::kScreenWidth, 0, ui::kScreenHeight), nullptr);
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t selector = data[at];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        std::vector<uint8_t> payload(data + at + 2, data + at + 2 + length);
        at += 2 + length;
        uint8_t* bytes = payload.empty() ? nullptr : payload.data();
        switch (selector % 4) {
            case 0: guilds::HandleGuildMessage(bytes, payload.size()); break;
            case 1: guilds::HandleReligionMessage(bytes, payload.size()); break;
            case 2: board::HandleBoardWindow(bytes, payload.size()); break;
            default: board::HandleBoardMessage(bytes, payload.size()); break;
        }
        ui::LayoutAll();
    }
    for (const board::BoardWindow* window : board::BoardWindows())
        if (window->windowId < 0 || window->windowId > 32767) __builtin_trap();
    ui::RemoveDesktop();
    if (!board::BoardWindows().empty() || guilds::CurrentGuildWindow() != nullptr || guilds::CurrentGuildList() != nullptr)
        __builtin_trap();
    guilds::ResetGuildState();
    return 0;
}
