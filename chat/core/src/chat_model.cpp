/*
 * Holds the chat window's data: a fixed-length line area that scrolls by shifting, the user list,
 * ignore slots, friend slots with presence counters, private chat slots and the log file. The
 * functions take the model by pointer and compare names with SameName, so differences of case or
 * surrounding blanks never create duplicates. Every line added to the area is also written to the
 * log when one is open.
 */
#include "chat/chat_model.h"

#include <algorithm>
#include <cstdio>

#include "chat/chat_text.h"
#include "platform/clock.h"

namespace chat {

// On a chat line the speaker is the text before the first colon, so "bob: hi" gives "bob". A colon
// at index 1, or none at all, gives no speaker.
std::string SpeakerOf(const ChatLine& line) {
    if (!line.chatLine) return {};
    const size_t colon = line.text.find(':');
    if (colon == std::string::npos || colon == 1) return {};
    return line.text.substr(0, colon);
}

// Any previous file is closed first. Mode "wb" truncates an existing log and writes CR LF exactly
// as given.
bool ChatLog::Open(const std::string& path) {
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    return file_ != nullptr;
}

void ChatLog::Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

// The timestamp is padded to ten columns, giving "12:34:56  hello".
void ChatLog::Write(const std::string& text) {
    if (file_ == nullptr) return;
    std::fprintf(file_, "%-10s%s\r\n", LogTimestamp().c_str(), text.c_str());
    // Flushed line by line, so the log holds every line even if the program is killed.
    std::fflush(file_);
}

// Writes without a timestamp; used for the lines that open and close a log.
void ChatLog::WriteRaw(const std::string& text) {
    if (file_ == nullptr) return;
    std::fprintf(file_, "%s\r\n", text.c_str());
    std::fflush(file_);
}

std::string LogTimestamp() {
    const platform::LocalTime now = platform::NowLocal();
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour, now.minute, now.second);
    return text;
}

std::string LogDate() {
    const platform::LocalTime now = platform::NowLocal();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", now.year, now.month, now.day);
    return text;
}

// The area has a fixed length. Each new line shifts every line up one place, dropping the oldest
// at the front, and goes in at the back, so lines must not be empty. A trailing CR LF is stripped
// before storing and logging.
void AddChatLine(ChatModel* model, std::string text, Colour colour, bool chatLine) {
    if (text.ends_with("\r\n")) text.resize(text.size() - 2);
    model->log.Write(text);
    auto& lines = model->area.lines;
    std::move(lines.begin() + 1, lines.end(), lines.begin());
    lines.back() = ChatLine{std::move(text), colour, chatLine};
}

// Names are stored trimmed. Blank names, and names already listed under any case, are skipped.
void AddUser(ChatModel* model, const std::string& name) {
    const std::string trimmed = Trimmed(name);
    if (trimmed.empty()) return;
    for (const std::string& user : model->users) {
        if (SameName(user, trimmed)) return;
    }
    model->users.push_back(trimmed);
}

// Every matching entry is removed, not only the first one.
void RemoveUser(ChatModel* model, const std::string& name) {
    std::erase_if(model->users, [&](const std::string& user) { return SameName(user, name); });
}

// Empty slots are free and never match.
bool IsIgnored(const ChatModel& model, const std::string& name) {
    return std::any_of(model.ignored.begin(), model.ignored.end(),
                       [&](const std::string& slot) { return !slot.empty() && SameName(slot, name); });
}

// Clears every matching slot and returns whether any was found; OnNick uses that result to carry
// an ignore over to the new name.
bool Unignore(ChatModel* model, const std::string& name) {
    bool found = false;
    for (std::string& slot : model->ignored) {
        if (!slot.empty() && SameName(slot, name)) {
            slot.clear();
            found = true;
        }
    }
    return found;
}

// Returns true when the name was already ignored or was placed in the first empty slot, and false
// when every slot is full.
bool Ignore(ChatModel* model, const std::string& name) {
    if (IsIgnored(*model, name)) return true;
    for (std::string& slot : model->ignored) {
        if (slot.empty()) {
            slot = Trimmed(name);
            return true;
        }
    }
    return false;
}

// Any existing entry is removed first, so re-adding a friend resets their presence to
// kPresenceUnseen and never leaves a duplicate. Returns false when all slots are full.
bool AddFriend(ChatModel* model, const std::string& name) {
    const std::string trimmed = Trimmed(name);
    for (Friend& entry : model->friends) {
        if (!entry.name.empty() && SameName(entry.name, trimmed)) entry = Friend{};
    }
    for (Friend& entry : model->friends) {
        if (entry.name.empty()) {
            entry = Friend{trimmed, kPresenceUnseen};
            return true;
        }
    }
    return false;
}

void DeleteFriend(ChatModel* model, const std::string& name) {
    for (Friend& entry : model->friends) {
        if (!entry.name.empty() && SameName(entry.name, name)) entry = Friend{};
    }
}

// Presence counts ticks since the friend was last seen; an ONLINE answer resets it to
// kPresenceJustSeen.
void MarkFriendSeen(ChatModel* model, const std::string& name) {
    for (Friend& entry : model->friends) {
        if (!entry.name.empty() && SameName(entry.name, name)) entry.presence = kPresenceJustSeen;
    }
}

// Only filled slots are listed; a presence at or below kPresenceOfflineAbove shows as online.
std::vector<std::string> FriendListEntries(const ChatModel& model) {
    std::vector<std::string> entries;
    for (const Friend& entry : model.friends) {
        if (entry.name.empty()) continue;
        entries.push_back((entry.presence > kPresenceOfflineAbove ? "Offline: " : "Online: ") + entry.name);
    }
    return entries;
}

// Each tick ages every friend by one, stopping at INT32_MAX, and resets empty slots. It returns
// true on every kFriendProbeCycle-th call, so with a cycle of 3 the calls return false, false,
// true.
bool FriendsTick(ChatModel* model) {
    for (Friend& entry : model->friends) {
        if (entry.name.empty()) {
            entry.presence = kPresenceUnseen;
        } else if (entry.presence < INT32_MAX) {
            ++entry.presence;
        }
    }
    model->friendCycle = (model->friendCycle + 1) % kFriendProbeCycle;
    return model->friendCycle == 0;
}

// Only chats that are both in use and visible match; otherwise the result is -1.
int FindPrivateChat(const ChatModel& model, const std::string& partner) {
    for (size_t i = 0; i < model.privateChats.size(); ++i) {
        const PrivateChat& chat = model.privateChats[i];
        if (chat.inUse && chat.visible && SameName(chat.partner, partner)) return static_cast<int>(i);
    }
    return -1;
}

// Chats that are in use but hidden are freed first, dropping their text, so closed windows give
// their slots back. A visible chat with the partner is reused. Returns -1 only when every slot
// holds a visible chat.
int OpenPrivateChat(ChatModel* model, const std::string& partner) {
    for (PrivateChat& chat : model->privateChats) {
        if (chat.inUse && !chat.visible) chat = PrivateChat{};
    }
    if (const int existing = FindPrivateChat(*model, partner); existing >= 0) return existing;
    for (size_t i = 0; i < model->privateChats.size(); ++i) {
        PrivateChat& chat = model->privateChats[i];
        if (!chat.inUse) {
            chat = PrivateChat{true, true, Trimmed(partner), {}};
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Once the text is past kPrivateTextLimit it is emptied before the new line goes on, so it never
// holds much more than the limit.
void AppendPrivateText(PrivateChat* chat, const std::string& line) {
    if (chat->text.size() > kPrivateTextLimit) chat->text.clear();
    chat->text += line + "\r\n";
}

}  // namespace chat
