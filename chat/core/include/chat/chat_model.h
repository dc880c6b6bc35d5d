// What the chat program shows and keeps, as plain records the windows draw from: the chat area, the
// user list, friends, the ignore list, private chats and the log. Texts are UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace chat {

struct Colour {
    uint8_t red, green, blue;
    bool operator==(const Colour&) const = default;
};

namespace colours {
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kRed{255, 0, 0};
constexpr Colour kGreen{0, 255, 0};
constexpr Colour kJoinPart{0, 128, 255};
constexpr Colour kWhois{0, 96, 192};
constexpr Colour kStatus{192, 192, 192};
constexpr Colour kSpeaker{0, 224, 255};
}  // namespace colours

constexpr size_t kChatAreaLines = 60;
constexpr size_t kFriendSlots = 7;
constexpr size_t kIgnoreSlots = 16;
constexpr size_t kPrivateChatSlots = 16;
constexpr size_t kPrivateTextLimit = 32000;
constexpr int32_t kPresenceUnseen = 20;
constexpr int32_t kPresenceJustSeen = -5;
constexpr int32_t kPresenceOfflineAbove = 9;
constexpr int kFriendProbeCycle = 4;

struct ChatLine {
    std::string text;
    Colour colour = colours::kWhite;
    bool chatLine = false;  // "speaker: text", the speaker drawn in its own colour
};

// Oldest first; always exactly 60 lines, the newest last.
struct ChatArea {
    std::array<ChatLine, kChatAreaLines> lines{};
};

// The speaker part of a chat line, or empty when the line has none (its first colon is missing or
// at position 1).
std::string SpeakerOf(const ChatLine& line);

struct Friend {
    std::string name;
    int32_t presence = kPresenceUnseen;
};

struct PrivateChat {
    bool inUse = false;
    bool visible = false;
    std::string partner;
    std::string text;  // the conversation, lines ending in CR LF
};

// The open log file, or none.
class ChatLog {
public:
    ~ChatLog() { Close(); }
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    // One line: the time left-aligned in ten characters, then the text.
    void Write(const std::string& text);
    // A line as it is, without the time.
    void WriteRaw(const std::string& text);

private:
    std::FILE* file_ = nullptr;
};

std::string LogTimestamp();  // "14:03:22  " style time in ten characters
std::string LogDate();

struct ChatModel {
    ChatArea area;
    std::vector<std::string> users;
    std::array<Friend, kFriendSlots> friends{};
    std::array<std::string, kIgnoreSlots> ignored{};
    std::array<PrivateChat, kPrivateChatSlots> privateChats{};
    bool ignorePrivateMessages = false;
    int friendCycle = 0;
    ChatLog log;
};

// Chat area: removes one trailing CR LF, logs, drops the oldest line.
void AddChatLine(ChatModel* model, std::string text, Colour colour, bool chatLine);

// User list: no duplicates (names compare as nicknames do).
void AddUser(ChatModel* model, const std::string& name);
void RemoveUser(ChatModel* model, const std::string& name);

bool IsIgnored(const ChatModel& model, const std::string& name);
// Clears every slot holding the name; true when one did.
bool Unignore(ChatModel* model, const std::string& name);
// Puts the name into the first free slot; false when all 16 are taken.
bool Ignore(ChatModel* model, const std::string& name);

// Friends. Adding clears any slot with the same name, then fills the first free one; false when
// all seven are in use.
bool AddFriend(ChatModel* model, const std::string& name);
void DeleteFriend(ChatModel* model, const std::string& name);
void MarkFriendSeen(ChatModel* model, const std::string& name);
// "Online: name" / "Offline: name" for each named slot, in slot order.
std::vector<std::string> FriendListEntries(const ChatModel& model);
// The per-second tick; true when this tick is the one that sends the presence probes.
bool FriendsTick(ChatModel* model);

// Private chats. Opening frees the hidden slots, then finds the partner's visible slot or takes the
// first free one; -1 when all 16 are in use.
int OpenPrivateChat(ChatModel* model, const std::string& partner);
int FindPrivateChat(const ChatModel& model, const std::string& partner);
void AppendPrivateText(PrivateChat* chat, const std::string& line);

}  // namespace chat
