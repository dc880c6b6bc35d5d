// Every line the chat program sends, as 8-bit wire text with its CR LF.
#pragma once

#include <cstdint>
#include <string>

namespace chat {

constexpr char kLineEnd[] = "\r\n";
constexpr char kCtcpMark = '\x01';
constexpr char kRealName[] = "OWStudio Chat";
constexpr char kQuitLine[] = "QUIT :Leaving\r\n";
// The user and host words of the USER line are drawn from this many values.
constexpr uint64_t kUserWordRange = 5000000000ull;

// Registration: both are followed by an empty line.
std::string NickRegistrationLine(const std::string& nickname);
std::string UserLine(uint64_t r1, uint64_t r2, const std::string& serverHost);

std::string NickLine(const std::string& nickname);
std::string PongLine(const std::string& trailing);
std::string JoinLine(const std::string& room);
std::string PartLine(const std::string& room);
std::string PrivmsgLine(const std::string& target, const std::string& text);
std::string WhoisLine(const std::string& nickname);
std::string CtcpPingLine(const std::string& nickname, uint32_t tickCount);
std::string CtcpPingAnswerLine(const std::string& sender, uint32_t difference);
std::string PresenceProbeLine(const std::string& friendName);
std::string PresenceAnswerLine(const std::string& sender, const std::string& word1);

}  // namespace chat
