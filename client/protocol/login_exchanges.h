// The account and character exchanges between synchronisation and the game: each request sends its
// packet and, where the player waits for an answer, pumps until the server's reply sets the result
// or 10 seconds pass. The login screens call these after checking what the player typed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/channels.h"
#include "protocol/upward_slots.h"

namespace protocol {

// Client-to-server channels.
inline constexpr uint8_t kAccountChannel = protocol::channel::kAccount;
inline constexpr uint8_t kLostPasswordChannel = protocol::channel::kLostPassword;
inline constexpr uint8_t kCharacterLoginChannel = protocol::channel::kCharacterLogin;
inline constexpr uint8_t kCharacterCreationChannel = protocol::channel::kCharacterCreation;
inline constexpr uint8_t kMainMenuStartChannel = protocol::channel::kMainMenuStart;
inline constexpr uint8_t kKeepAliveChannel = protocol::channel::kKeepAlive;
inline constexpr const char* kKeepAliveText = "PING!";

// Server-to-client channels.
inline constexpr uint8_t kAccountResultChannel = protocol::channel::kAccountResult;
inline constexpr uint8_t kCharacterResultChannel = protocol::channel::kCharacterLogin;
inline constexpr uint8_t kMailResultChannel = protocol::channel::kLostPassword;
inline constexpr uint8_t kLostPasswordSubCode = 72;

// Account packet codes (byte 0 of channel 99).
inline constexpr uint8_t kAccountCreateCode = 0;
inline constexpr uint8_t kAccountLoginCode = 1;
inline constexpr uint8_t kCharacterListCode = 3;

// Field widths.
inline constexpr size_t kAccountNameBytes = 15;
inline constexpr size_t kAccountPasswordBytes = 15;
inline constexpr size_t kEmailBytes = 31;
inline constexpr size_t kAccountLoginPayload = 1 + kAccountNameBytes + kAccountPasswordBytes;
inline constexpr size_t kAccountCreationPayload = kAccountLoginPayload + kEmailBytes;
inline constexpr size_t kCharacterNameBytes = 12;
inline constexpr size_t kCharacterPasswordBytes = 12;
inline constexpr size_t kCharacterLoginPayload = kCharacterNameBytes + kCharacterPasswordBytes + 1;
inline constexpr size_t kCharacterCreationPayload = 62;
inline constexpr size_t kMaxCharacterNameReply = 31;

inline constexpr uint32_t kRequestTimeoutMs = 10000;
// Between pumps of a request wait, so the wait does not spin a core for ten seconds.
inline constexpr uint32_t kRequestPauseMs = 10;

inline constexpr const char* kAccountLoginTimedOut = "Account login timed out.";
inline constexpr const char* kAccountCreationTimedOut = "Account creation timed out.";
inline constexpr const char* kCharacterLoginTimedOut = "Character login timed out.";
inline constexpr const char* kCharacterCreationTimedOut = "Character creation timed out.";

enum class Gender : uint8_t { First = 0, Second = 1 };
enum class HairColour : uint8_t { Black = 0, Blond = 1, Blue = 2, Brown = 3, Green = 4, Red = 5 };

// Scrambles a 12-byte character password in place. Letters are folded to lower case first, so
// character passwords do not depend on letter case.
void ScrambleCharacterPassword(uint8_t* password);

// Fills `width` bytes with the text, cut to the width and padded with spaces (no terminator).
void WriteTextField(const std::string& text, size_t width, uint8_t* out);

// Each returns the result the reply set (an AccountResult / CharacterResult), or 0 after a time-out
// (whose notice has been shown). The state's result is cleared again afterwards.
int32_t AccountLogin(const std::string& name, const std::string& password);
int32_t CreateAccount(const std::string& name, const std::string& password, const std::string& email);
int32_t CharacterLogin(const std::string& name, const std::string& password);
int32_t CreateCharacter(const std::string& name, const std::string& password, Gender gender, HairColour hair);
// These only send.
void RequestCharacterList();
void RequestLostPassword(const std::string& name);
void AnnounceMainMenu();
void SendKeepAlive();

// What the login screens show: the last character list the server sent (the slot through which the
// character selection window opens with it, and the one for channel 100's other results, are in
// upward_slots.h).
const std::vector<std::string>& LastCharacterList();

// Registers the handlers of channels 101, 2 and 100.
void RegisterLoginHandlers();

}  // namespace protocol
