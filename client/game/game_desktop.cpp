/*
 * Keeps the inventory's ground-drop hooks and a screen-sized root desktop that turns a drop nobody
 * claimed into a ground drop of the dragged inventory item.
 */
#include "game/game_desktop.h"

#include "ui/drag_and_drop.h"
#include "protocol/send_path.h"

namespace ui {
namespace {

// Empty until the inventory fills it; with stackSize unset, every drop is ignored.
GroundDropHooks groundDropHooks;

}  // namespace

GroundDropHooks& GroundDropHooksFor() { return groundDropHooks; }

GameDesktop::GameDesktop() : Desktop(Region(0, kScreenWidth, 0, kScreenHeight)) {}

bool GameDesktop::HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) {
    // An unclaimed drop is handled here and never reaches the base desktop.
    if (code == kDropUnclaimed) {
        if (DragSource* source = CurrentDragSource()) DropOnGround(source->GetDragId());
        return false;
    }
    return Desktop::HandleEvent(code, x, y, detail, rightHeld, localize);
}

void DropOnGround(int32_t dragId) {
    if (dragId < kFirstInventoryDragId || dragId > kLastInventoryDragId) return;
    // The slot is the drag id's offset from the inventory base.
    const int32_t slot = dragId - kInventoryDragIdBase;
    const int32_t count = groundDropHooks.stackSize != nullptr ? groundDropHooks.stackSize(slot) : 0;
    if (count <= 0) return;
    // A single item goes out at once as 'B' followed by the slot in one byte.
    if (count < 2) {
        const uint8_t payload[2] = {kDropItemCommand, static_cast<uint8_t>(slot)};
        protocol::SendPacket(kItemRequestChannel, sizeof payload, payload);
    } else if (groundDropHooks.askAmount != nullptr) {
        groundDropHooks.askAmount(slot);
    }
}

}  // namespace ui
