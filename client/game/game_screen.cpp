#include "game/game_screen.h"

#include "ui/desktop.h"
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

void InstallChat() { chat::InstallChat(); }

}  // namespace game
