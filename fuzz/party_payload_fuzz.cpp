// Arbitrary party messages and option words from the game server on a fresh desktop: each input is
// a run of (selector, length, payload) messages, every payload in a buffer of exactly its length.
// No handler may read past its payload, the roster never lists a slot twice nor grows past its
// limit, the shown list matches the rows, and the windows leave the desktop in order.
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "message_steps.h"
#include "ui/desktop.h"
#include "windows/party/party.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ui::SetDesktop(ui::Region(0, ui::kScreenWidth, 0, ui::kScreenHeight), nullptr);
    ForEachStep(data, size, [](uint8_t selector, uint8_t* bytes, size_t length) {
        if (selector % 2 == 0)
            party::OnPartyMessage(bytes, length);
        else
            party::OnPartyOption(bytes, length);
        ui::LayoutAll();
        if (const party::PartyWindow* window = party::CurrentPartyWindow()) {
            const std::vector<party::MemberRow>& rows = window->roster.Rows();
            if (rows.size() > party::kMostRows) __builtin_trap();
            std::set<int32_t> slots;
            size_t held = 0;
            for (const party::MemberRow& row : rows) {
                if (row.slot < 0) continue;
                ++held;
                if (row.slot > 255 || !slots.insert(row.slot).second) __builtin_trap();
            }
            if (window->roster.ShownNames().size() != held) __builtin_trap();
        }
    });
    ui::RemoveDesktop();
    if (party::CurrentPartyWindow() != nullptr) __builtin_trap();
    return 0;
}
