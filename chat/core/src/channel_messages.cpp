// What other users do: joining, leaving, changing names, talking in the channel and privately, and
// the CTCP requests (ping, presence) carried inside messages and notices.
#include <cstdlib>

#include "chat/chat_client.h"
#include "chat/chat_text.h"
#include "chat/irc_commands.h"
#include "client_parts.h"
#include "platform/clock.h"

namespace chat {

using namespace client_parts;

namespace {

// The payload must lie between two 0x01 marks. Requiring three bytes means a bare "\x01\x01" is
// handled as ordinary text.
bool IsCtcpFramed(const std::string& text) {
    return text.size() >= 3 && text.front() == kCtcpMark && text.back() == kCtcpMark;
}

// Subtracts the smaller from the larger, so 100 and 250 give 150 in either order instead of a
// wrapped unsigned value.
uint32_t AbsoluteDifference(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

}  // namespace

bool ChatClient::IsSelf(const std::string& name) const { return SameName(name, nickname_); }

bool ChatClient::IsServer(const std::string& sender, const std::string& prefix) const {
    if (prefix.empty()) return true;
    if (SameName(sender, settings_.serverHost)) return true;
    // Users are "nick!user@host"; a bare name with a dot is a server.
    return prefix.find('!') == std::string::npos && prefix.find('.') != std::string::npos;
}

// Our own JOIN is the server's confirmation. It sets joined_, which SendChannelMessage requires,
// and moves kJoining on to kChatting.
void ChatClient::OnJoin(const ServerLine& line) {
    if (!IsSelf(line.sender)) {
        AddLine(line.sender + " has joined the chat.", colours::kJoinPart);
        AddUser(&model_, line.sender);
        host_->Changed();
    } else {
        joined_ = true;
        if (phase_ == Phase::kJoining) phase_ = Phase::kChatting;
    }
}

// The leaver's ignore entry is cleared, so someone who later takes that name is not ignored. Our
// own PART is skipped because JoinRoom already cleared the user list.
void ChatClient::OnPart(const ServerLine& line) {
    if (IsSelf(line.sender)) return;
    Unignore(&model_, line.sender);
    AddLine(line.sender + " has left the chat.", colours::kJoinPart);
    RemoveUser(&model_, line.sender);
    host_->Changed();
}

// Unlike OnPart, there is no self check here and ignore entries stay in place.
void ChatClient::OnQuit(const ServerLine& line) {
    AddLine(line.sender + " has left the chat.", colours::kJoinPart);
    RemoveUser(&model_, line.sender);
    host_->Changed();
}

// The new name is the trailing text, or word 1 when the server sends it without a colon. An ignore
// follows the user to the new name only if the old name was ignored. AddLine's Changed call also
// refreshes the user list.
void ChatClient::OnNick(const ServerLine& line) {
    const std::string& newName = line.text.empty() ? line.parsed.words[1] : line.text;
    if (Unignore(&model_, line.sender)) Ignore(&model_, newName);
    RemoveUser(&model_, line.sender);
    AddUser(&model_, newName);
    AddLine(line.sender + " has changed their name to " + newName + ".", colours::kGreen);
}

// Word 1 is the target. A channel target goes to the main area. A CTCP-framed message to us goes
// to ProcCtcp with its marks stripped. Any other direct message becomes a private chat, unless it
// comes from ChanServ or Quorin.
void ChatClient::OnPrivmsg(const ServerLine& line) {
    const std::string& sender = line.sender;
    const std::string& text = line.text;
    if (IsIgnored(model_, sender)) return;
    if (!IsSelf(line.parsed.words[1])) {
        AddLine(sender + ": " + text, colours::kWhite, true);
    } else if (IsCtcpFramed(text)) {
        ProcCtcp(sender, text.substr(1, text.size() - 2), false);
    } else if (!SameName(sender, "ChanServ") && !SameName(sender, "Quorin")) {
        DeliverPrivate(sender, text);
    }
}

// Only notices addressed to us are handled. Plain notices from a server, or from Quorin, are
// dropped so that they never open a private chat window.
void ChatClient::OnNotice(const ServerLine& line) {
    const std::string& sender = line.sender;
    const std::string& text = line.text;
    if (IsIgnored(model_, sender) || !IsSelf(line.parsed.words[1])) return;
    if (IsCtcpFramed(text)) {
        ProcCtcp(sender, text.substr(1, text.size() - 2), true);
    } else if (!IsServer(sender, line.parsed.prefix) && !SameName(sender, "Quorin")) {
        DeliverPrivate(sender, text);
    }
}

// Requests arrive as PRIVMSG and answers as NOTICE. A PING request is answered with the gap
// between our timer and their number, which strtoul reads as 0 when it is not numeric. A PING
// answer reports the round trip, e.g. sent at 1000 ms and answered at 1250 ms gives "Ping time is
// 250 ms.". ONLINE works the same way for presence, and all other commands are ignored.
void ChatClient::ProcCtcp(const std::string& sender, const std::string& payload, bool isNotice) {
    const std::vector<std::string> words = SplitWords(payload, kWordCount);
    if (words.empty()) return;
    const std::string command = Upper(words[0]);
    const std::string word1 = words.size() > 1 ? words[1] : std::string{};
    const uint32_t now = platform::MillisecondTimer();
    if (command == "PING") {
        if (!isNotice) {
            const auto theirs = static_cast<uint32_t>(std::strtoul(word1.c_str(), nullptr, 10));
            Send(CtcpPingAnswerLine(sender, AbsoluteDifference(now, theirs)));
        } else {
            AddLine("Ping time is " + std::to_string(AbsoluteDifference(now, pingSentTime_)) + " ms.", colours::kWhois);
        }
    } else if (command == "ONLINE") {
        if (!isNotice) {
            Send(PresenceAnswerLine(sender, word1));
        } else {
            MarkFriendSeen(&model_, sender);
            host_->Changed();
        }
    }
}

// The message is logged before the slot lookup, so it stays in the log even when every private
// slot is busy and it is dropped.
void ChatClient::DeliverPrivate(const std::string& sender, const std::string& text) {
    if (model_.ignorePrivateMessages) return;
    model_.log.Write("[PRIV] " + sender + ": " + text);
    int slot = FindPrivateChat(model_, sender);
    if (slot < 0) slot = OpenPrivateChat(&model_, sender);
    if (slot < 0) return;
    AppendPrivateText(&model_.privateChats[static_cast<size_t>(slot)], sender + ": " + text);
    host_->PrivateChatChanged(slot);
}

}  // namespace chat
