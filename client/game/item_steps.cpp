/*
 * Wires the items family into the game by filling other families' hook slots with item look-ups.
 * InstallItems registers the item channels, then gives the items the world's map number and the
 * panel refresh. It also serves stack sizes and drop amounts to ground drops, counts and pictures
 * to the server's item slots, equipment to the panel, and inventory drag sources to the quick bar.
 * It must run before InstallMagic, which keeps the quick bar's look-ups set here and wraps them.
 */
#include "game/item_steps.h"

#include "data/game_data.h"
#include "game/game_desktop.h"
#include "game/hotkeys.h"
#include "windows/dialogs/server_windows.h"
#include "windows/items/items.h"
#include "windows/items/upward_slots.h"
#include "windows/panel/main_panel.h"
#include "windows/panel/upward_slots.h"
#include "world/world_client.h"

namespace game {

void InstallItems() {
    items::RegisterItemChannels();
    items::ItemSlots& slots = items::ItemSlotsFor();
    slots.currentMap = [] { return static_cast<int32_t>(world::TheWorld().CurrentMap()); };
    slots.belongingsChanged = [] { panel::RefreshCharacterPage(); };

    ui::GroundDropHooks& ground = ui::GroundDropHooksFor();
    ground.stackSize = &items::StackSize;
    ground.askAmount = &items::AskDropAmount;

    dialogs::ItemSlotHooks& serverSlots = dialogs::ItemSlotHooksFor();
    serverSlots.itemCount = &items::StackSize;
    serverSlots.itemPicture = [](int32_t slot) -> int32_t {
        // Slots are 1-based, so slot 1 reads element 0. Slot 0, a slot above kInventorySlotCount,
        // an empty slot or an unknown item type all give picture 0.
        if (slot < 1 || slot > items::kInventorySlotCount) return 0;
        const items::InventorySlot& item = items::TheInventory().slots[static_cast<size_t>(slot - 1)];
        const client::data::ItemType* type = client::data::ItemTypeByNumber(item.type);
        return item.present && type != nullptr ? type->inventoryPicture : 0;
    };

    panel::PanelSlots& panelSlots = panel::PanelSlotsFor();
    panelSlots.equippedObject = &items::EquippedType;
    panelSlots.ownAttackRate = [] { return items::TheEquipment().attackRate; };
    panelSlots.equipmentWindowOpen = &items::EquipmentWindowOpen;

    // Inventory items on the quick bar: restored by their slots once the inventory has arrived.
    client::HotkeySlots& hotkeys = client::HotkeySlotsFor();
    hotkeys.dragSourceFor = &items::InventoryDragSource;
    // The quick bar waits on this before restoring items; magic's wrapper also requires the spell
    // levels.
    hotkeys.quickBarObjectsReady = [] { return items::TheInventory().received; };
}

void OpenInventoryPage(ui::Window* mainPanel) {
    // Does nothing without a panel or while an inventory page exists, so repeated calls make only
    // one page.
    if (mainPanel == nullptr || items::CurrentInventoryPage() != nullptr) return;
    panel::SetPage(panel::kInventoryTab, items::OpenInventoryPage(mainPanel, panel::kPageArea));
}

}  // namespace game
