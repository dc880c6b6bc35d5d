/*
 * Builds the IRC command lines the chat client sends, each ended by kLineEnd. CTCP requests travel
 * inside PRIVMSG and their answers inside NOTICE, with the body wrapped in kCtcpMark on both
 * sides.
 */
#include "chat/irc_commands.h"

namespace chat {
namespace {

std::string Ctcp(const std::string& body) { return std::string(1, kCtcpMark) + body + kCtcpMark; }

}  // namespace

// Ends with kLineEnd twice, because NickLine already adds one, so the registration NICK is
// followed by an empty line.
std::string NickRegistrationLine(const std::string& nickname) { return NickLine(nickname) + kLineEnd; }

// With r1 = 7 and r2 = 42 the line reads "USER ix7 pc42 <serverHost> :" plus kRealName, again
// followed by an empty line.
std::string UserLine(uint64_t r1, uint64_t r2, const std::string& serverHost) {
    return "USER ix" + std::to_string(r1) + " pc" + std::to_string(r2) + " " + serverHost + " :" + kRealName +
           kLineEnd + kLineEnd;
}

std::string NickLine(const std::string& nickname) { return "NICK " + nickname + kLineEnd; }
std::string PongLine(const std::string& trailing) { return "PONG :" + trailing + kLineEnd; }
std::string JoinLine(const std::string& room) { return "JOIN " + room + kLineEnd; }
std::string PartLine(const std::string& room) { return "PART " + room + kLineEnd; }

std::string PrivmsgLine(const std::string& target, const std::string& text) {
    return "PRIVMSG " + target + " :" + text + kLineEnd;
}

std::string WhoisLine(const std::string& nickname) { return "WHOIS " + nickname + kLineEnd; }

std::string CtcpPingLine(const std::string& nickname, uint32_t tickCount) {
    return PrivmsgLine(nickname, Ctcp("PING " + std::to_string(tickCount)));
}

std::string CtcpPingAnswerLine(const std::string& sender, uint32_t difference) {
    return "NOTICE " + sender + " :" + Ctcp("PING " + std::to_string(difference)) + kLineEnd;
}

// The probe carries the friend's own nickname as its word.
std::string PresenceProbeLine(const std::string& friendName) {
    return PrivmsgLine(friendName, Ctcp("ONLINE " + friendName));
}

std::string PresenceAnswerLine(const std::string& sender, const std::string& word1) {
    return "NOTICE " + sender + " :" + Ctcp("ONLINE " + word1) + kLineEnd;
}

}  // namespace chat
