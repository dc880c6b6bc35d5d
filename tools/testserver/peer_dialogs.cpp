// The quest-board keeper: a character of the peer's world that shows a server-described window. It
// builds the board when the player asks for it (a chat line that mentions "quest board") or, with the
// script line "quest-board <ms>", that long after the character entered the game. The player's answer
// gets an update on the board's status line with the quest they wrote, and the board closes a few
// seconds later. Each request is noted in the log: the reply's parts with the edit text and the script.
#include <algorithm>
#include <cctype>

#include "peer_internal.h"

namespace testserver {
namespace {

// The peer's own channel numbers (see peer_replies.cpp for why it keeps them apart).
constexpr uint8_t kChatChannel = 1;
constexpr uint8_t kBuildChannel = 99;
constexpr uint8_t kUpdateChannel = 98;
constexpr uint8_t kReplyChannel = 110;

constexpr uint8_t kRecordWindow = 0, kRecordScriptButton = 1, kRecordLabel = 2, kRecordEditBox = 4;
constexpr uint8_t kUpdateText = 0, kUpdateClose = 2;
constexpr uint8_t kReplyOpen = 3, kReplyField = 2, kReplyButton = 1;

// The board: window 501 with a title, a prompt, the quest field, a status line and the "post" button,
// in that order (their Item_IDs 0 to 4). The background picture datakit draws has the button's face
// and the panes where these go.
constexpr int32_t kBoardId = 501;
constexpr int32_t kBoardX = 170, kBoardY = 40, kBoardWidth = 300, kBoardHeight = 230;
constexpr uint8_t kBoardBank = 0;
constexpr int32_t kBoardPicture = 236;
constexpr int32_t kStatusItem = 3;
constexpr uint8_t kQuestSlot = 1;
constexpr const char* kScript = "questboard";
constexpr const char* kFunction = "post";
constexpr uint32_t kPostValue = 1;
constexpr uint32_t kCloseAfterMs = 4000;

void Le16(Bytes& out, int32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}
void Head(Bytes& out, uint8_t type) {
    out.push_back(type);
    Le16(out, kBoardId);
}
void Rect(Bytes& out, int32_t x, int32_t y, int32_t w, int32_t h) {
    Le16(out, x);
    Le16(out, y);
    Le16(out, w);
    Le16(out, h);
}
void Append(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }
void Label(Bytes& out, const std::string& text, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t alignment,
           uint32_t colour) {
    Head(out, kRecordLabel);
    Le16(out, static_cast<int32_t>(text.size()));
    Append(out, text);
    Rect(out, x, y, w, h);
    out.push_back(1);  // top
    out.push_back(alignment);
    out.push_back(static_cast<uint8_t>(colour / 8000000));
    uint8_t rest[3];
    WritePacked23(colour % 8000000, rest);
    out.insert(out.end(), rest, rest + 3);
}

Bytes BoardMessage() {
    Bytes out;
    Head(out, kRecordWindow);
    Rect(out, kBoardX, kBoardY, kBoardWidth, kBoardHeight);
    out.push_back(kBoardBank);
    Le16(out, kBoardPicture);
    Label(out, "QUEST BOARD", 10, 12, 280, 20, 1, 0xFFE090);
    Label(out, "Name a quest for the village:", 16, 50, 268, 18, 0, 0xFFFFFF);
    // The quest field: return slot 1, empty to begin with.
    Head(out, kRecordEditBox);
    Rect(out, 18, 76, 264, 20);
    out.push_back(0);
    out.push_back(kQuestSlot);
    out.push_back(0);
    Label(out, "Nothing posted yet.", 16, 118, 268, 40, 0, 0xC0E0FF);
    Head(out, kRecordScriptButton);
    out.push_back(static_cast<uint8_t>(std::char_traits<char>::length(kScript)));
    Append(out, kScript);
    out.push_back(static_cast<uint8_t>(std::char_traits<char>::length(kFunction)));
    Append(out, kFunction);
    Rect(out, 100, 180, 100, 28);
    uint8_t value[3];
    WritePacked23(kPostValue, value);
    out.insert(out.end(), value, value + 3);
    return out;
}

Bytes BoardUpdate(uint8_t op, int32_t item, const std::string& text) {
    Bytes out{op};
    Le16(out, kBoardId);
    Le16(out, item);
    if (op == kUpdateText) {
        Le16(out, static_cast<int32_t>(text.size()));
        Append(out, text);
    }
    return out;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void BuildBoard(TestPeer* peer, Session* session, const std::string& why) {
    SendToSession(peer, session, kBuildChannel, BoardMessage());
    session->board.open = true;
    session->board.fields.clear();
    AppendLog(peer, session, 0, {}, "quest board built (" + why + ")");
}

// One part of the player's answer; the last part (the button) completes it.
std::string HandleReply(TestPeer* peer, Session* session, const Bytes& payload) {
    if (payload.empty()) return "quest board: empty reply part";
    QuestBoardState& board = session->board;
    switch (payload[0]) {
        case kReplyOpen:
            board.fields.clear();
            return "quest board reply begins";
        case kReplyField: {
            if (payload.size() < 2) return "quest board: short field";
            const std::string text(payload.begin() + 2, payload.end());
            board.fields.emplace_back(payload[1], text);
            return "quest board field " + std::to_string(payload[1]) + ": \"" + text + "\"";
        }
        case kReplyButton: {
            if (payload.size() < 4) return "quest board: short button part";
            const uint32_t value = ReadPacked23(payload.data() + 1);
            const std::string call(payload.begin() + 4, payload.end());
            std::string quest;
            for (const auto& [slot, text] : board.fields)
                if (slot == kQuestSlot) quest = text;
            if (!board.open) return "quest board reply for a board that is not open: " + call;
            const std::string thanks =
                quest.empty() ? "Nothing written: nothing posted." : "Posted: \"" + quest + "\". Thank you!";
            SendToSession(peer, session, kUpdateChannel, BoardUpdate(kUpdateText, kStatusItem, thanks));
            board.closeAtMs = PeerNow(peer) + kCloseAfterMs;
            board.closing = true;
            return "quest board reply: script " + call + ", value " + std::to_string(value) + ", quest \"" + quest +
                   "\"; status updated";
        }
        default:
            return "quest board: unknown reply part " + std::to_string(payload[0]);
    }
}

}  // namespace

bool HandleDialogPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload, std::string* note) {
    if (channel == kReplyChannel) {
        *note = HandleReply(peer, session, payload);
        return true;
    }
    if (channel == kChatChannel && payload.size() > 1) {
        const std::string line = Lower(std::string(payload.begin(), payload.end()));
        if (line.find("quest board") == std::string::npos) return false;
        BuildBoard(peer, session, "asked in chat");
        // The chat itself stays with the chat area; this only adds the board.
        return false;
    }
    return false;
}

void NoteCharacterEntered(TestPeer* peer, Session* session) {
    session->board.enteredAtMs = PeerNow(peer);
    session->board.entered = true;
}

void ServiceDialogs(TestPeer* peer, Session* session, uint32_t now) {
    QuestBoardState& board = session->board;
    if (board.entered && !board.builtOnTime && peer->options.questBoardAfterMs >= 0 &&
        now - board.enteredAtMs >= static_cast<uint32_t>(peer->options.questBoardAfterMs)) {
        board.builtOnTime = true;
        BuildBoard(peer, session, "on time");
    }
    if (board.closing && static_cast<int32_t>(now - board.closeAtMs) >= 0) {
        board.closing = false;
        board.open = false;
        SendToSession(peer, session, kUpdateChannel, BoardUpdate(kUpdateClose, 0, ""));
        AppendLog(peer, session, 0, {}, "quest board closed");
    }
}

}  // namespace testserver
