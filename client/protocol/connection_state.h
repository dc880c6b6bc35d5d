// What the client knows about its game connection between connecting and entering the game. The
// connected flag and the connect error stay in the client record (the comm callbacks keep them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace protocol {

// Account-request results.
enum AccountResult : int32_t {
    kAccountNoReply = 0,
    kAccountLoginAccepted = 1,
    kAccountCreated = 2,
    kAccountPasswordChanged = 3,
    kAccountRefused = 999,
};

// Character-request results.
enum CharacterResult : int32_t {
    kCharacterNoReply = 0,
    kCharacterLoginAccepted = 1,
    kCharacterCreated = 2,
    kCharacterRefused = 3,
};

inline constexpr size_t kChallengeReplyBytes = 8;

struct ConnectionState {
    bool challengeReceived = false;
    bool synchronized = false;
    bool datagramPortAcknowledged = false;
    bool serverFull = false;
    uint8_t challengeReply[kChallengeReplyBytes]{};
    uint8_t datagramPort[2]{};  // le16, as announced
    int32_t accountResult = kAccountNoReply;
    int32_t characterResult = kCharacterNoReply;
    // Where an accepted character login places the character; the world takes it from here.
    int32_t startX = 0;
    int32_t startY = 0;
    int32_t startMap = 0;
    // Set when an accepted character login ends the main menu.
    bool enterGame = false;
    // The name the accepted character login sent, as the player typed it.
    std::string characterName;
};

ConnectionState& Connection();
void ResetConnectionState();

}  // namespace protocol
