// Registration: NICK, then USER once the server pings (or after a while without a ping), another
// nickname while the chosen one is taken or refused, and the channel join once the server has sent
// its message of the day (or said it has none).
#include "chat/chat_client.h"
#include "chat/irc_commands.h"
#include "platform/clock.h"

namespace chat {

void ChatClient::SendNick() {
    pingAnswered_ = false;
    Send(NickRegistrationLine(nickname_));
    nickSentTime_ = platform::MillisecondTimer();
    phase_ = Phase::kWaitingForPing;
}

void ChatClient::SendUser() {
    std::uniform_int_distribution<uint64_t> pick(0, kUserWordRange - 1);
    const uint64_t r1 = pick(random_);
    const uint64_t r2 = pick(random_);
    Send(UserLine(r1, r2, settings_.serverHost));
    phase_ = Phase::kRegistering;
}

void ChatClient::SendUserIfPingIsLate(uint32_t now) {
    if (phase_ == Phase::kWaitingForPing && now - nickSentTime_ >= kUserWithoutPingMilliseconds) SendUser();
}

void ChatClient::OnPing(const ServerLine& line) {
    Send(PongLine(line.text));
    pingAnswered_ = true;
    if (phase_ == Phase::kWaitingForPing) SendUser();
}

void ChatClient::OnRegistered(const ServerLine&) {
    registered_ = true;
    if (phase_ == Phase::kRegistering || phase_ == Phase::kWaitingForPing) {
        AddLine("Joining chat channel...", colours::kStatus);
        phase_ = Phase::kJoining;
        JoinRoom(defaultChannel_);
    }
}

void ChatClient::TryNextNickname() {
    ++nickAttempt_;
    nickname_ = baseNickname_ + std::to_string(nickAttempt_);
}

void ChatClient::OnNicknameErroneous(const ServerLine&) {
    TryNextNickname();
    if (nickAttempt_ > kMaxNickAttempts) {
        Fatal("Error", "Your nickname is invalid.");
        return;
    }
    Send(NickLine(nickname_));
}

// Unlike a refused name, a taken one is retried without a limit, one new name per reply.
void ChatClient::OnNicknameInUse(const ServerLine&) {
    TryNextNickname();
    Send(NickLine(nickname_));
}

}  // namespace chat
