#include "game/game_screen.h"

#include "game/console_commands.h"
#include "game/plugins.h"
#include "ui/desktop.h"
#include "windows/chat/upward_slots.h"
#include "world/world_client.h"
#include "windows/chat/chat_channels.h"
#include "windows/chat/chat_page.h"
#include "windows/chat/speech_bubbles.h"

namespace game {

void OpenGameScreen() {
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return;
    if (chat::CurrentBubbleBoard() == nullptr) chat::OpenBubbleBoard(desktop);
    if (chat::CurrentChatPage() == nullptr)
        chat::OpenChatPage(desktop, kChatPageOnScreen, kChatPageBank, kChatPagePicture, kChatPageSourceY);
}

void CloseGameScreen() {
    if (chat::ChatPage* page = chat::CurrentChatPage()) ui::Close(page);
    if (chat::BubbleBoard* board = chat::CurrentBubbleBoard()) ui::Close(board);
}

void InstallChat() {
    chat::InstallChat();
    // Lines typed with the console's prefix run here; its tables go to the chat view; while a
    // plug-in holds the game keys the entry's key actions rest.
    chat::ChatSlots& slots = chat::ChatSlotsFor();
    slots.consoleCommand = [](const std::string& command) { client::RunCommand(command); };
    slots.gameKeysSuspended = [] { return client::PluginActive(); };
    client::ConsoleOutput& console = client::ConsoleOutputFor();
    console.addChatLine = [](const std::string& text, int32_t colour) { chat::AddChatLine(text, colour); };
    console.clearMapRequests = [] { world::TheWorld().ClearAwaiting(); };
}

}  // namespace game
