/*
 * Turns the server's chat channels into chat-page lines, status lines and speech bubbles. Chat
 * lines and templated messages that arrive before a chat page exists are copied into the page's
 * pending queues, and FlushPendingChat later replays them through these same handlers. InstallChat
 * registers every handler. It also puts HandleFilterMask in front of whatever already held the
 * other-mail-result slot and keeps that earlier handler in nextMailHandler for the sub-codes it
 * does not take.
 */
#include "windows/chat/chat_channels.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/client_state.h"
#include "core/data_file_loaders.h"
#include "platform/codepage.h"
#include "protocol/channels.h"
#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "protocol/player_reports.h"
#include "ui/desktop.h"
#include "windows/chat/chat_colours.h"
#include "windows/chat/chat_page.h"
#include "windows/chat/chat_templates.h"
#include "windows/chat/players_online.h"
#include "windows/chat/speech_bubbles.h"
#include "windows/chat/upward_slots.h"

namespace chat {
namespace {

// A chat line needs its colour byte and at least one byte of text; templated messages are held to
// the same floor.
constexpr size_t kShortestChatPayload = 2;
constexpr const char* kHitReportFormat = "%s: hits %s (%d)";
// The handler that held the other-mail-result slot before InstallChat took it; any sub-code other
// than the server's filter mask goes on to it.
protocol::ChannelHandlerSlot nextMailHandler = nullptr;

// The lookup ReadTemplatedMessage uses to resolve a message number against the loaded message
// files.
client::MessageRecord ReadClientMessage(uint32_t number) { return client::ReadMessage(&client::g_client.messageFiles, number); }

void HandleBubble(uint8_t* payload, size_t length, bool emote) {
    Bubble bubble;
    // A payload ReadBubble cannot parse is dropped without any bubble.
    if (!ReadBubble(payload, length, emote, &bubble)) return;
    const ChatSlots& slots = ChatSlotsFor();
    // Over the speaker when the world has it; otherwise what was said still shows over the view.
    if (slots.giveBubble != nullptr && slots.giveBubble(bubble.entityId, bubble.attribute, bubble.text, bubble.units)) return;
    if (BubbleBoard* board = CurrentBubbleBoard()) board->Give(bubble);
}

}  // namespace

// Byte 0 is the colour index and the rest is the text in the system ANSI code page.
void HandleChatLine(uint8_t* payload, size_t length) {
    if (length < kShortestChatPayload) return;
    // Without a page the raw payload waits in a queue; FlushPendingChat brings it back here once
    // the page opens.
    if (CurrentChatPage() == nullptr) {
        QueuePendingChat(PendingKind::kChatLine, payload, length);
        return;
    }
    // An over-long line is cut after whole characters: a lead byte takes its trail byte with it.
    const uint32_t codePage = platform::SystemAnsiCodePage();
    size_t count = 0;
    while (count < length - 1) {
        const size_t width = platform::IsLeadByte(codePage, payload[1 + count]) ? 2 : 1;
        // The loop stops before a character that would pass the cap or run past the payload, so a
        // lead byte that is the last byte is dropped rather than shown alone.
        if (count + width > kMaxChatLineCharacters || count + width > length - 1) break;
        count += width;
    }
    AddChatLine(std::string(reinterpret_cast<const char*>(payload) + 1, count), payload[0]);
}

void HandleTemplatedMessage(uint8_t* payload, size_t length) {
    if (length < kShortestChatPayload) return;
    if (CurrentChatPage() == nullptr) {
        QueuePendingChat(PendingKind::kTemplated, payload, length);
        return;
    }
    // ReadTemplatedMessage resolves the template through ReadClientMessage and marks the result
    // invalid when it cannot be read, which drops it.
    const TemplatedMessage message = ReadTemplatedMessage(payload, length, ReadClientMessage);
    if (!message.valid) return;
    if (message.toStatusLines) {
        protocol::AddStatusLine(StatusLineBytes(message.expanded.text, message.expanded.attribute));
        return;
    }
    std::string narrow;
    std::u16string wide;
    // When PrepareChatLine returns true the wide form is shown, otherwise the narrow one; only the
    // chosen form is used.
    if (PrepareChatLine(message.expanded.text, &narrow, &wide))
        AddChatLineWide(wide, message.colour);
    else
        AddChatLine(narrow, message.colour);
}

void HandleStatusLine(uint8_t* payload, size_t length) {
    if (length == 0) return;
    protocol::AddStatusLine(std::string(reinterpret_cast<const char*>(payload), length));
}

void HandleSpeech(uint8_t* payload, size_t length) { HandleBubble(payload, length, false); }
void HandleEmote(uint8_t* payload, size_t length) { HandleBubble(payload, length, true); }

void HandleHitReport(uint8_t* payload, size_t length) {
    if (length < 1) return;
    // The first byte packs both name lengths, the attacker's in its low four bits and the target's
    // in its high four. For example, 0x53 means a 3-byte attacker, then a 5-byte target, with the
    // damage starting at byte 9.
    const size_t attackerLength = payload[0] & 0x0F, targetLength = payload[0] >> 4;
    const size_t names = 1 + attackerLength + targetLength;
    uint32_t damage = 0;
    size_t size = 0;
    // The damage follows the names in ReadPacked15's encoding; a payload too short for the names
    // or for the number is dropped.
    if (length < names || !protocol::ReadPacked15(payload + names, length - names, &damage, &size)) return;
    const std::string attacker(reinterpret_cast<const char*>(payload) + 1, attackerLength);
    const std::string target(reinterpret_cast<const char*>(payload) + 1 + attackerLength, targetLength);
    // Each name is at most 15 bytes, so the longest line is 15 + 7 + 15 + 2 + 10 digits + 1 = 50
    // characters, and 64 bytes hold it.
    char line[64];
    std::snprintf(line, sizeof line, kHitReportFormat, attacker.c_str(), target.c_str(), static_cast<int>(damage));
    protocol::AddStatusLine(line);
}

void HandlePlayersOnline(uint8_t* payload, size_t length) {
    // Without a desktop the list has nowhere to open and is dropped.
    if (ui::Window* desktop = ui::GetDesktop()) OpenPlayersOnline(desktop, payload, length);
}

void HandleFilterMask(uint8_t* payload, size_t length) {
    // An 'A' message shorter than three bytes is still taken here and changes nothing. The mask it
    // carries is only stored, not sent back.
    if (length >= 1 && payload[0] == kFilterMaskFromServer) {
        if (length >= 3) SetChatFilterMask(protocol::ReadLe16(payload + 1));
        return;
    }
    if (nextMailHandler != nullptr) nextMailHandler(payload, length);
}

void InstallChat() {
    client::SetChatColoursLoader(&LoadChatColours);
    using namespace protocol::channel;
    protocol::RegisterChannelHandler(kChatLine, HandleChatLine);
    protocol::RegisterChannelHandler(kTemplatedMessage, HandleTemplatedMessage);
    // Both templated channels go through the same handler.
    protocol::RegisterChannelHandler(kTemplatedMessageScrambled, HandleTemplatedMessage);
    protocol::RegisterChannelHandler(kStatusLine, HandleStatusLine);
    protocol::RegisterChannelHandler(kSpeech, HandleSpeech);
    protocol::RegisterChannelHandler(kEmote, HandleEmote);
    protocol::RegisterChannelHandler(kHitReport, HandleHitReport);
    protocol::RegisterChannelHandler(kPlayersOnline, HandlePlayersOnline);
    protocol::ChannelHandlerSlot& mail = protocol::OtherMailResultSlot();
    // The check keeps a second InstallChat from storing HandleFilterMask as its own next handler,
    // which would call itself without end.
    if (mail != HandleFilterMask) {
        nextMailHandler = mail;
        mail = HandleFilterMask;
    }
}

}  // namespace chat
