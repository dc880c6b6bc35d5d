// Arbitrary messages of the guild channel, the religion channel and the board channels on a fresh
// desktop: each input is a run of (selector, length, payload) messages, every payload in a buffer of
// exactly its length. No reader may pass its payload's end, a board's cells stay on its 64, and the
// windows the messages open and close leave the desktop in order.
#include <cstddef>
#include <cstdint>

#include "message_steps.h"
#include "ui/desktop.h"
#include "windows/board/board_window.h"
#include "windows/guilds/guild_windows.h"
#include "windows/guilds/religion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ui::SetDesktop(ui::Region(0, ui::kScreenWidth, 0, ui::kScreenHeight), nullptr);
    ForEachStep(data, size, [](uint8_t selector, uint8_t* bytes, size_t length) {
        switch (selector % 4) {
            case 0: guilds::HandleGuildMessage(bytes, length); break;
            case 1: guilds::HandleReligionMessage(bytes, length); break;
            case 2: board::HandleBoardWindow(bytes, length); break;
            default: board::HandleBoardMessage(bytes, length); break;
        }
        ui::LayoutAll();
    });
    for (const board::BoardWindow* window : board::BoardWindows())
        if (window->windowId < 0 || window->windowId > 32767) __builtin_trap();
    ui::RemoveDesktop();
    if (!board::BoardWindows().empty() || guilds::CurrentGuildWindow() != nullptr || guilds::CurrentGuildList() != nullptr)
        __builtin_trap();
    guilds::ResetGuildState();
    return 0;
}
