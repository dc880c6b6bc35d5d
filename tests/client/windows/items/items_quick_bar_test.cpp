// Inventory items on the quick bar, wired as the game wires them: an item dropped on a quick slot is
// saved under the character's name when the panel ends, and the next run puts it back once that
// run's inventory has arrived; its digit key then uses the item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config_file.h"
#include "game/hotkeys.h"
#include "game/item_steps.h"
#include "protocol/channels.h"
#include "protocol/dispatch_table.h"
#include "temp_folder.h"
#include "data/game_data.h"
#include "ui/icon_slot.h"
#include "ui_fixture.h"
#include "windows/items/items.h"
#include "windows/panel/main_panel.h"
#include "windows/panel/upward_slots.h"

namespace {

using Bytes = std::vector<uint8_t>;
using interface_test::SentPackets;

class ItemsQuickBarTest : public interface_test::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        client::g_client.programDirectory = folder_.String() + "/";
        client::data::g_gameData.items.assign(30, client::data::ItemType());
        client::ResetHotkeys();
        client::HotkeySlotsFor() = client::HotkeySlots();
        panel::PanelSlotsFor() = panel::PanelSlots();
        items::ResetItems();
        game::InstallItems();
        client::HotkeySlotsFor().ownPlayerName = [] { return std::string("Wren"); };
        panel::PanelSlotsFor().quickBarDestroyed = [] { client::SaveQuickBar(); };
        MakeDesktop();
    }
    void TearDown() override {
        ui::RemoveDesktop();
        panel::PanelSlotsFor() = panel::PanelSlots();
        client::HotkeySlotsFor() = client::HotkeySlots();
        client::ResetHotkeys();
        items::ResetItems();
        protocol::ResetDispatchTable();
        client::data::g_gameData.items.clear();
        client::g_client.programDirectory.clear();
        InterfaceTest::TearDown();
    }
    static void StartRun() {
        panel::MainPanel* mainPanel = panel::OpenMainPanel(ui::GetDesktop());
        game::OpenInventoryPage(mainPanel);
        panel::ShowPage(panel::kInventoryTab);
        ui::LayoutAll();
    }
    static void EndRun() {
        ui::Close(panel::CurrentPanel());
        ui::LayoutAll();
        items::ResetItems();
        client::ResetHotkeys();
    }
    static void DeliverInventory() {
        // Slot 2: type 7, a single item.
        Bytes payload{0x20 | 0x80 | 2, 0x87, 0x80, 0x80};
        protocol::DispatchPacket(protocol::channel::kInventory, payload.data(), payload.size(), false, 6);
        ui::LayoutAll();
    }

    testing_support::TempFolder folder_;
};

TEST_F(ItemsQuickBarTest, AnInventoryItemStaysOnTheQuickBarAcrossRuns) {
    StartRun();
    EXPECT_FALSE(client::LoadQuickBarOnce()) << "nothing is restored before the inventory arrives";
    DeliverInventory();
    ASSERT_TRUE(client::LoadQuickBarOnce());
    // Picked up from inventory slot 2 (the page at (96, 370)) and let go on quick slot 0.
    Click(96 + 4 + 36 + 5, 370 + 5);
    const ui::Region quick = panel::QuickSlotArea(0);
    Click(565 + quick.left + 4, 330 + quick.top + 4);
    ASSERT_NE(panel::QuickSlot(0)->Held(), nullptr);
    EXPECT_EQ(panel::QuickSlot(0)->Held()->GetDragId(), 1001);
    EndRun();
    EXPECT_EQ(client::ReadConfigNumber("Hotkey", "KEY_Wren_0", 0), 1001);

    // The next run: restored once its inventory is there; key 1 uses the item.
    StartRun();
    EXPECT_FALSE(client::LoadQuickBarOnce());
    EXPECT_EQ(panel::QuickSlot(0)->Held(), nullptr);
    DeliverInventory();
    ASSERT_TRUE(client::LoadQuickBarOnce());
    ASSERT_NE(panel::QuickSlot(0)->Held(), nullptr);
    EXPECT_EQ(panel::QuickSlot(0)->Held()->GetDragId(), 1001);
    SentPackets().clear();
    client::HandleGameKey(2);
    ASSERT_EQ(SentPackets().size(), 1u);
    EXPECT_EQ(SentPackets()[0], (Bytes{0x82, protocol::channel::kItemRequest, 'C', 2}));
    EndRun();
}

}  // namespace
