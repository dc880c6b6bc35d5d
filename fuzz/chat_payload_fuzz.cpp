// Arbitrary chat payloads from the game server: the first byte picks the handler, the rest is its
// payload, handed over in a buffer of exactly its length. Templates, bubbles, hit reports, the
// players-online list and plain lines must never read past the payload, and the queues that hold
// what arrives before the chat page stay bounded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "protocol/player_reports.h"
#include "windows/chat/chat_channels.h"
#include "windows/chat/chat_page.h"
#include "windows/chat/chat_templates.h"
#include "windows/chat/players_online.h"
#include "windows/chat/speech_bubbles.h"

namespace {

// The message text a template names, with references to arguments it may or may not carry.
client::MessageRecord Record(uint32_t number) {
    return {number % 2 == 0 ? u"$1 and $2, $9 \uFF04\uFF13 $x $" : u"", number};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> payload(data + 1, data + size);
    uint8_t* bytes = payload.empty() ? nullptr : payload.data();
    switch (data[0] % 6) {
        case 0: {
            const chat::TemplatedMessage message = chat::ReadTemplatedMessage(bytes, payload.size(), Record);
            std::string narrow;
            std::u16string wide;
            chat::PrepareChatLine(message.expanded.text, &narrow, &wide);
            chat::StatusLineBytes(message.expanded.text, message.expanded.attribute);
            break;
        }
        case 1: {
            chat::Bubble bubble;
            chat::ReadBubble(bytes, payload.size(), (data[0] & 0x80) != 0, &bubble);
            break;
        }
        case 2: chat::HandleHitReport(bytes, payload.size()); break;
        case 3: chat::ReadOnlinePlayers(bytes, payload.size()); break;
        case 4: chat::HandleChatLine(bytes, payload.size()); break;
        default: chat::HandleFilterMask(bytes, payload.size()); break;
    }
    protocol::ClearKeptReports();
    if (chat::PendingChat(chat::PendingKind::kChatLine).size() > chat::kMaxPendingPayloads) __builtin_trap();
    return 0;
}
