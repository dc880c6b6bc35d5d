#include "game/game_screen.h"

#include "game/console_commands.h"
#include "game/plugins.h"
#include "ui/desktop.h"
#include "windows/chat/upward_slots.h"
#include "world/world_client.h"
#include "windows/chat/chat_channels.h"
#include "windows/chat/chat_page.h"
#include "windows/chat/speech_bubbles.h"
#include "windows/board/board_window.h"
#include "windows/guilds/guild_windows.h"
#include "windows/guilds/religion.h"
#include "windows/guilds/upward_slots.h"
#include "windows/panel/character_record.h"
#include "windows/panel/main_panel.h"
#include "windows/panel/upward_slots.h"
#include "game/player_position.h"
#include "game/hotkeys.h"
#include "game/magic_steps.h"
#include "game/item_steps.h"
#include "protocol/send_path.h"

namespace game {

void OpenGameScreen() {
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return;
    if (chat::CurrentBubbleBoard() == nullptr) chat::OpenBubbleBoard(desktop);
    panel::MainPanel* mainPanel = panel::OpenMainPanel(desktop);
    if (mainPanel != nullptr && chat::CurrentChatPage() == nullptr) {
        chat::ChatPage* page =
            chat::OpenChatPage(mainPanel, panel::kPageArea, kChatPageBank, kChatPagePicture, kChatPageSourceY);
        panel::SetPage(panel::kChatTab, page);
        panel::ShowPage(panel::kChatTab);
    }
    // The spell and skill pages, and the target prompt's note.
    OpenMagicScreen(desktop);
    OpenInventoryPage(mainPanel);
    // The religion page fills from the religion state the server sent so far.
    if (mainPanel != nullptr && guilds::CurrentReligionPage() == nullptr)
        panel::SetPage(panel::kReligionTab, guilds::OpenReligionPage(mainPanel, panel::kPageArea));
}

void CloseGameScreen() {
    CloseMagicScreen();
    // The chat page is one of the panel's pages and goes with it.
    if (panel::MainPanel* mainPanel = panel::CurrentPanel()) ui::Close(mainPanel);
    if (chat::ChatPage* page = chat::CurrentChatPage()) ui::Close(page);
    if (ui::Window* exitWindow = panel::CurrentExitWindow()) ui::Close(exitWindow);
    if (chat::BubbleBoard* board = chat::CurrentBubbleBoard()) ui::Close(board);
}

void InstallPanel() {
    panel::RegisterPanelChannels();
    panel::PanelSlots& slots = panel::PanelSlotsFor();
    slots.ownPlace = [](panel::OwnPlace* place) {
        const client::PlayerPosition& player = client::ThePlayerPosition();
        // (0, 0) is where nobody stands: the character login has not placed the player yet.
        if (player.x == 0 && player.y == 0) return false;
        *place = panel::OwnPlace{player.x, player.y, player.level};
        return true;
    };
    slots.currentMap = [] { return static_cast<int32_t>(world::TheWorld().CurrentMap()); };
    slots.sendWho = [] {
        static const uint8_t kWho[] = {'W', 'H', 'O'};
        protocol::SendPacket(protocol::channel::kChatLine, sizeof kWho, kWho);
    };
    slots.quickBarDestroyed = [] { client::SaveQuickBar(); };
    InstallGuildsAndBoards();
}

void InstallGuildsAndBoards() {
    guilds::RegisterGuildChannels();
    guilds::GuildSlotsFor().characterLevel = [] { return panel::TheCharacter().level; };
    board::RegisterBoardChannels();
}

void InstallChat() {
    chat::InstallChat();
    // Lines typed with the console's prefix run here; its tables go to the chat view; while a
    // plug-in holds the game keys the entry's key actions rest.
    chat::ChatSlots& slots = chat::ChatSlotsFor();
    slots.consoleCommand = [](const std::string& command) { client::RunCommand(command); };
    slots.gameKeysSuspended = [] { return client::PluginActive(); };
    slots.pickUpAtFeet = [] { client::PickUpAtFeet(); };
    slots.useQuickBarSlot = [](int32_t slot) { client::UseQuickSlot(slot - 1); };
    slots.openBackslashPage = [] { panel::ShowPage(panel::kInventoryTab); };
    client::ConsoleOutput& console = client::ConsoleOutputFor();
    console.addChatLine = [](const std::string& text, int32_t colour) { chat::AddChatLine(text, colour); };
    console.clearMapRequests = [] { world::TheWorld().ClearAwaiting(); };
}

}  // namespace game
