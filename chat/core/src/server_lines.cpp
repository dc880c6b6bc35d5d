// Every line the server sends goes through one table, from its command word or numeric reply to the
// handler; the numeric replies the program acts on are named below. This file also holds the
// handlers of the named replies that are not part of registration.
#include <cstdlib>

#include "chat/chat_client.h"
#include "chat/chat_text.h"
#include "chat/irc_commands.h"
#include "client_parts.h"
#include "platform/codepage.h"

namespace chat {

using namespace client_parts;

namespace {

// The numeric replies the program acts on.
namespace numeric {
constexpr char kWhoisUser[] = "311";            // RPL_WHOISUSER: nick user host * :real name
constexpr char kWhoisIdle[] = "317";            // RPL_WHOISIDLE: nick seconds :seconds idle
constexpr char kNames[] = "353";                // RPL_NAMREPLY: the channel's names in the trailing text
constexpr char kEndOfMotd[] = "376";            // RPL_ENDOFMOTD: registration is complete
constexpr char kNoMotd[] = "422";               // ERR_NOMOTD: registration is complete
constexpr char kErroneousNickname[] = "432";    // ERR_ERRONEUSNICKNAME
constexpr char kNicknameInUse[] = "433";        // ERR_NICKNAMEINUSE
constexpr char kNicknameCollision[] = "436";    // ERR_NICKCOLLISION
constexpr char kNoPermissionForHost[] = "463";  // ERR_NOPERMFORHOST: this host may not connect
constexpr char kChannelIsFull[] = "471";        // ERR_CHANNELISFULL
constexpr char kBannedFromChannel[] = "474";    // ERR_BANNEDFROMCHAN
}  // namespace numeric

// Idle times up to this long still count as chatting.
constexpr int64_t kActiveIdleSeconds = 120;

}  // namespace

const ChatClient::LineHandlerEntry ChatClient::kLineHandlers[] = {
    {"PING", &ChatClient::OnPing},
    {numeric::kEndOfMotd, &ChatClient::OnRegistered},
    {numeric::kNoMotd, &ChatClient::OnRegistered},
    {numeric::kErroneousNickname, &ChatClient::OnNicknameErroneous},
    {numeric::kNicknameInUse, &ChatClient::OnNicknameInUse},
    {numeric::kNicknameCollision, &ChatClient::OnNicknameInUse},
    {numeric::kNoPermissionForHost, &ChatClient::OnBannedFromServer},
    {numeric::kWhoisUser, &ChatClient::OnWhoisUser},
    {numeric::kWhoisIdle, &ChatClient::OnWhoisIdle},
    {numeric::kNames, &ChatClient::OnNames},
    {numeric::kChannelIsFull, &ChatClient::OnChannelFull},
    {numeric::kBannedFromChannel, &ChatClient::OnBannedFromChannel},
    {"JOIN", &ChatClient::OnJoin},
    {"PART", &ChatClient::OnPart},
    {"QUIT", &ChatClient::OnQuit},
    {"NICK", &ChatClient::OnNick},
    {"PRIVMSG", &ChatClient::OnPrivmsg},
    {"NOTICE", &ChatClient::OnNotice},
};

void ChatClient::ExecPacket(const std::string& wireLine) {
    const std::string line = platform::Utf16ToUtf8(FromWire(wireLine));
    const ParsedLine parsed = ParseLine(line);
    if (parsed.wordCount == 0) return;
    const std::string command = Upper(parsed.words[0]);
    for (const LineHandlerEntry& entry : kLineHandlers) {
        if (command != entry.command) continue;
        const std::string sender = SenderNickname(parsed.prefix);
        (this->*entry.handler)(ServerLine{parsed, sender, parsed.trailing});
        return;
    }
}

void ChatClient::OnWhoisUser(const ServerLine& line) {
    const auto& w = line.parsed.words;
    AddLine(w[2] + " is " + w[4], colours::kWhois);
}

void ChatClient::OnWhoisIdle(const ServerLine& line) {
    const auto& w = line.parsed.words;
    const int64_t idle = std::strtoll(w[3].c_str(), nullptr, 10);
    if (idle > kActiveIdleSeconds) {
        AddLine(w[2] + " has been idle " + FormatDuration(idle) + ".", colours::kWhois);
    } else {
        AddLine(w[2] + " is actively chatting.", colours::kWhois);
    }
}

void ChatClient::OnNames(const ServerLine& line) {
    for (std::string name : SplitWords(line.text, kMaxNamesPerReply)) {
        if (name.starts_with('@')) name.erase(0, 1);
        if (name.starts_with('+')) name.erase(0, 1);
        AddUser(&model_, name);
    }
    host_->Changed();
}

void ChatClient::OnBannedFromServer(const ServerLine&) {
    Fatal("Ban Detected", "You are banned from this Internet Relay Chat server.");
}

void ChatClient::OnBannedFromChannel(const ServerLine&) {
    host_->ShowMessage("Ban Detected", "You are banned from the chat channel!");
}

// A full channel sends the user on to an overflow room of the same name with a "1" in front.
void ChatClient::OnChannelFull(const ServerLine&) {
    defaultChannel_ = "1" + defaultChannel_;
    currentRoom_ = defaultChannel_;
    Send(JoinLine(defaultChannel_));
}

}  // namespace chat
