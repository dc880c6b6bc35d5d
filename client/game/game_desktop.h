// The game's own root window: it covers the screen and takes what nobody else claimed, an item
// dropped over empty screen, as a drop on the ground.
#pragma once

#include <cstdint>

#include "ui/desktop.h"
#include "protocol/channels.h"

namespace ui {

// The item requests of the inventory, on their channel.
inline constexpr uint8_t kItemRequestChannel = protocol::channel::kItemRequest;
inline constexpr uint8_t kDropItemCommand = 'B';

// The inventory tells how many items a slot holds and opens its amount prompt for a stack; until it
// sets these, nothing can be dropped on the ground.
struct GroundDropHooks {
    int32_t (*stackSize)(int32_t slot) = nullptr;  // 0 when the slot is empty
    void (*askAmount)(int32_t slot) = nullptr;
};
GroundDropHooks& GroundDropHooksFor();

class GameDesktop : public Desktop {
public:
    GameDesktop();
    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override;
};

// Drops what the drag source holds on the ground: a single item at once, a stack through the amount
// prompt. Only inventory slots drop; anything else is ignored.
void DropOnGround(int32_t dragId);

}  // namespace ui
