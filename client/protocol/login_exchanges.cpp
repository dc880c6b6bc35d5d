/*
 * Runs the login conversation of the game connection by building account and character requests,
 * sending them, and waiting for the replies that the channel handlers write into the connection
 * state. Each request clears its result field and sends. It then pumps messages until a handler
 * sets a nonzero result, the connection drops or the timeout passes, and clears the field again.
 * The handlers turn reply codes into notices and results, record where an accepted character
 * starts, and keep the latest character list for an optional sink. RegisterLoginHandlers must run
 * before any request, or the replies find no handler and the waits end only by timeout or
 * disconnect.
 */
#include "protocol/login_exchanges.h"

#include <cstring>

#include "core/client_state.h"
#include "core/config_file.h"
#include "core/message_pump.h"
#include "protocol/connection_state.h"
#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "protocol/player_reports.h"
#include "protocol/send_path.h"
#include "protocol/synchronisation.h"
#include "protocol/wait_clock.h"

namespace protocol {
namespace {

// XORed, together with the byte's position, into each lowercase letter of a character password.
constexpr uint8_t kPasswordScrambleKey = 0x9E;
// Filler for unused bytes of fixed-width text fields, so those fields are blank-padded, not
// NUL-terminated.
constexpr uint8_t kBlank = ' ';

// Character creation layout.
constexpr size_t kCreationZeroA = 24;
// Six attribute bytes at offsets 25 to 30, each set to 20.
constexpr size_t kCreationAttributes = 25;
constexpr size_t kCreationAttributeCount = 6;
constexpr uint8_t kCreationAttributeValue = 20;
constexpr size_t kCreationZeroB = 31;
constexpr size_t kCreationGender = 32;
// The name again as two bytes per character, each character followed by a zero byte, in the 24
// bytes from offset 33 up to the length byte at 57.
constexpr size_t kCreationWideName = 33;
constexpr size_t kCreationWideNameBytes = 24;
constexpr size_t kCreationNameLength = 57;
constexpr size_t kCreationZeroWord = 58;
constexpr size_t kCreationHair = 60;
constexpr size_t kCreationLastZero = 61;

// Character login reply layout (code '^').
constexpr size_t kStartXOffset = 1;
// Offsets 1 to 2 hold x, 3 to 4 hold y and 5 holds the map, so six bytes is the shortest
// acceptance.
constexpr size_t kStartYOffset = 3;
constexpr size_t kStartMapOffset = 5;
constexpr size_t kCharacterAcceptedMinimum = 6;

// Kept so that code arriving after the list came in can still read it through LastCharacterList.
std::vector<std::string> lastCharacterList;
// Optional; while null, a received list is only stored.
CharacterListSink characterListSink = nullptr;
// Gets the mail-channel replies whose first byte is not the lost-password sub-code.
ChannelHandlerSlot otherMailResult = nullptr;

// Polls the result field, which a handler sets from inside PumpMessages. Zero means no reply yet,
// so a handler that sets no result leaves the caller waiting until the timeout.
int32_t WaitForResult(const int32_t& result, const char* timeoutNotice) {
    uint32_t start = WaitNowMs();
    for (;;) {
        client::PumpMessages();
        if (result != 0) return result;
        // No answer can come over a closed connection; its own notice has told the player.
        if (!client::g_client.connected) return 0;
        // The unsigned subtraction is taken modulo 2^32, so the elapsed time stays right even when
        // the millisecond clock wraps between start and now.
        if (WaitNowMs() - start >= kRequestTimeoutMs) break;
        WaitSleepMs(kRequestPauseMs);
    }
    // Reached only by timeout. A dropped connection returned earlier without this notice.
    ShowNotice(timeoutNotice);
    return 0;
}

// Clearing the field before sending makes sure an earlier reply is not read as this one's.
// Clearing it afterwards leaves no result behind for the next request.
int32_t AccountRequest(const uint8_t* payload, size_t length, const char* timeoutNotice) {
    ConnectionState& connection = Connection();
    connection.accountResult = kAccountNoReply;
    SendPacket(kAccountChannel, length, payload);
    int32_t result = WaitForResult(connection.accountResult, timeoutNotice);
    connection.accountResult = kAccountNoReply;
    return result;
}

// Same pattern as AccountRequest, but on the character result and on a channel chosen by the
// caller, because login and creation use different channels.
int32_t CharacterRequest(uint8_t channel, const uint8_t* payload, size_t length, const char* timeoutNotice) {
    ConnectionState& connection = Connection();
    connection.characterResult = kCharacterNoReply;
    SendPacket(channel, length, payload);
    int32_t result = WaitForResult(connection.characterResult, timeoutNotice);
    connection.characterResult = kCharacterNoReply;
    return result;
}

void SetAccountResult(int32_t result) { Connection().accountResult = result; }
void SetCharacterResult(int32_t result) { Connection().characterResult = result; }

// Shows the reason first, then sets the refused result (999), which ends the waiting account
// request.
void RefuseAccount(const char* notice) {
    ShowNotice(notice);
    SetAccountResult(kAccountRefused);
}

// Ends a waiting character request with kCharacterRefused after showing why.
void RefuseCharacter(const std::string& notice) {
    ShowNotice(notice);
    SetCharacterResult(kCharacterRefused);
}

// The rest of a payload as text, up to `limit` characters and never past the payload.
std::string PayloadText(const uint8_t* bytes, size_t length, size_t limit) {
    // Capping at the payload length keeps the copy inside the payload. Text without a NUL ends at
    // the cap, and text with one stops there: "Bob\0xx" gives "Bob".
    size_t count = length < limit ? length : limit;
    std::string text(reinterpret_cast<const char*>(bytes), count);
    size_t end = text.find('\0');
    if (end != std::string::npos) text.resize(end);
    return text;
}

// Entries are a length byte followed by that many name bytes. For example, 3 'B' 'o' 'b' 2 'A' 'l'
// gives ["Bob", "Al"], and a zero length byte gives an empty name.
void OnCharacterList(const uint8_t* entries, size_t length) {
    std::vector<std::string> names;
    size_t position = 0;
    while (position < length) {
        // Reading the length byte first leaves length - position as the bytes actually left for
        // the name, so the check below cannot overflow.
        size_t nameLength = entries[position++];
        // An entry that claims more than the payload holds ends the list there.
        if (nameLength > length - position) break;
        names.emplace_back(reinterpret_cast<const char*>(entries + position), nameLength);
        position += nameLength;
    }
    // The new list replaces the old one even when it comes out empty, for example when the first
    // entry is already cut short.
    lastCharacterList = names;
    if (characterListSink != nullptr) characterListSink(lastCharacterList);
}

void OnAccountResult(uint8_t* payload, size_t length) {
    if (length < 1) return;
    switch (payload[0]) {
        case 0: RefuseAccount("An account by that name already exists."); break;
        // The character list arrives on the account channel and sets no account result, so it
        // never ends a waiting account request.
        case 1: OnCharacterList(payload + 1, length - 1); break;
        case 2:
            ShowNotice("Your new Peasant account has been created.");
            SetAccountResult(kAccountCreated);
            break;
        case 3:
        case 4: RefuseAccount("Either no account by that name exists or the password is incorrect."); break;
        case 5: SetAccountResult(kAccountLoginAccepted); break;
        case 6:
            ShowNotice("Account password changed.");
            SetAccountResult(kAccountPasswordChanged);
            break;
        case 7: RefuseAccount("The original password you typed was incorrect."); break;
        // Sets the character result rather than the account result, so it ends a waiting character
        // request.
        case 8: RefuseCharacter("You already have eight characters."); break;
        // Sets no result, so a waiting request keeps going until another reply, a disconnect or
        // its timeout.
        case 9: ShowNotice("An internal error occured."); break;
        // The server supplies the reason text. The limit is at least the length of the rest of the
        // payload, so the text runs to the first NUL or the payload's end.
        case 10: RefuseAccount(PayloadText(payload + 1, length - 1, length).c_str()); break;
        default: break;
    }
}

void OnCharacterResult(uint8_t* payload, size_t length) {
    if (length < 1) return;
    switch (payload[0]) {
        case 8: RefuseCharacter("That character name is already taken."); break;
        // Both codes count as a successful creation.
        case 9:
        case 'a':
            ShowNotice("Your character has been created. Congratulations!");
            SetCharacterResult(kCharacterCreated);
            break;
        case '!': RefuseCharacter("You typed the wrong password. Please try again."); break;
        case '-': RefuseCharacter("Unknown login failure."); break;
        case '?': RefuseCharacter("That character does not exist."); break;
        case '[': RefuseCharacter("Either your character or your Internet provider is banned. Sorry!"); break;
        case '^': {
            // Without its position the character cannot be placed; such a reply is not an acceptance.
            if (length < kCharacterAcceptedMinimum) return;
            // Stores the position before setting the accepted result, so CharacterLogin finds it
            // filled in once its wait returns.
            ConnectionState& connection = Connection();
            connection.startX = ReadSignedLe16(payload + kStartXOffset);
            connection.startY = ReadSignedLe16(payload + kStartYOffset);
            connection.startMap = payload[kStartMapOffset];
            SetCharacterResult(kCharacterLoginAccepted);
            break;
        }
        case 'j': {
            // The name is cut to kMaxCharacterNameReply characters and to the payload's end.
            std::string name = PayloadText(payload + 1, length - 1, kMaxCharacterNameReply);
            RefuseCharacter("The character '" + name + "' is already playing on your account.");
            break;
        }
        case '~': RefuseCharacter("That player is already online."); break;
        default: break;
    }
}

void OnMailResult(uint8_t* payload, size_t length) {
    // Any first byte other than the lost-password sub-code hands the whole payload to the other
    // mail handler. An empty payload falls through to the length check below and is dropped.
    if (length >= 1 && payload[0] != kLostPasswordSubCode) {
        if (otherMailResult != nullptr) otherMailResult(payload, length);
        return;
    }
    if (length < 2) return;
    // The second byte carries the status of the lost-password request.
    switch (payload[1]) {
        case 0: ShowNotice("Your account password has been scheduled for sending."); break;
        case 1: ShowNotice("Unable to send account password. Try again later."); break;
        case 2: ShowNotice("You may only request a password once per session."); break;
        default: break;
    }
}

}  // namespace

// Scrambles the kCharacterPasswordBytes bytes in place. Letters are lowercased, then XORed with
// their index and the key, and other bytes are left as they are. For example, 'A' at index 0
// becomes 0x61 ^ 0 ^ 0x9E = 0xFF.
void ScrambleCharacterPassword(uint8_t* password) {
    for (size_t i = 0; i < kCharacterPasswordBytes; ++i) {
        uint8_t byte = password[i];
        if (byte >= 'A' && byte <= 'Z') byte = static_cast<uint8_t>(byte - 'A' + 'a');
        if (byte >= 'a' && byte <= 'z') byte = static_cast<uint8_t>(byte ^ i ^ kPasswordScrambleKey);
        password[i] = byte;
    }
}

// Blank-fills width bytes, then copies at most width bytes of text: "bob" in a field of 10 gives
// "bob" and seven blanks, and longer text is cut off. out must hold width bytes.
void WriteTextField(const std::string& text, size_t width, uint8_t* out) {
    std::memset(out, kBlank, width);
    std::memcpy(out, text.data(), text.size() < width ? text.size() : width);
}

// The payload is a code byte, the name, then the password. On acceptance the character list is
// requested at once, and its reply arrives later through OnCharacterList.
int32_t AccountLogin(const std::string& name, const std::string& password) {
    uint8_t payload[kAccountLoginPayload];
    payload[0] = kAccountLoginCode;
    WriteTextField(name, kAccountNameBytes, payload + 1);
    WriteTextField(password, kAccountPasswordBytes, payload + 1 + kAccountNameBytes);
    int32_t result = AccountRequest(payload, sizeof payload, kAccountLoginTimedOut);
    if (result == kAccountLoginAccepted) RequestCharacterList();
    return result;
}

int32_t CreateAccount(const std::string& name, const std::string& password, const std::string& email) {
    uint8_t payload[kAccountCreationPayload];
    payload[0] = kAccountCreateCode;
    WriteTextField(name, kAccountNameBytes, payload + 1);
    WriteTextField(password, kAccountPasswordBytes, payload + 1 + kAccountNameBytes);
    // The email starts where a login payload would end, right after the code byte, name and
    // password.
    WriteTextField(email, kEmailBytes, payload + kAccountLoginPayload);
    return AccountRequest(payload, sizeof payload, kAccountCreationTimedOut);
}

int32_t CharacterLogin(const std::string& name, const std::string& password) {
    uint8_t payload[kCharacterLoginPayload];
    // The character login carries no code byte; its channel alone marks it.
    WriteTextField(name, kCharacterNameBytes, payload);
    WriteTextField(password, kCharacterPasswordBytes, payload + kCharacterNameBytes);
    ScrambleCharacterPassword(payload + kCharacterNameBytes);
    // The byte after the scrambled password tells the server whether the datagram port was
    // acknowledged.
    payload[kCharacterNameBytes + kCharacterPasswordBytes] = Connection().datagramPortAcknowledged ? 1 : 0;
    int32_t result = CharacterRequest(kCharacterLoginChannel, payload, sizeof payload, kCharacterLoginTimedOut);
    if (result == kCharacterLoginAccepted) {
        Connection().enterGame = true;
        // Stores the name as passed in, not cut to the field width that was sent.
        Connection().characterName = name;
    }
    return result;
}

int32_t CreateCharacter(const std::string& name, const std::string& password, Gender gender, HairColour hair) {
    uint8_t payload[kCharacterCreationPayload];
    // Blank-fills the whole payload first, so every byte not set below stays a blank.
    std::memset(payload, kBlank, sizeof payload);
    WriteTextField(name, kCharacterNameBytes, payload);
    WriteTextField(password, kCharacterPasswordBytes, payload + kCharacterNameBytes);
    // Scrambled before the fixed fields are written, so a field at offset 24 or later overwrites
    // any overlapping password byte.
    ScrambleCharacterPassword(payload + kCharacterNameBytes);
    payload[kCreationZeroA] = 0;
    std::memset(payload + kCreationAttributes, kCreationAttributeValue, kCreationAttributeCount);
    payload[kCreationZeroB] = 0;
    payload[kCreationGender] = static_cast<uint8_t>(gender);
    std::memset(payload + kCreationWideName, 0, kCreationWideNameBytes);
    // Takes at most kCharacterNameBytes characters. For "Ann" this writes 'A',0,'n',0,'n',0 at
    // offsets 33 to 38, leaves the rest zero and puts 3 at offset 57.
    size_t nameLength = name.size() < kCharacterNameBytes ? name.size() : kCharacterNameBytes;
    for (size_t i = 0; i < nameLength; ++i) {
        payload[kCreationWideName + 2 * i] = static_cast<uint8_t>(name[i]);
        payload[kCreationWideName + 2 * i + 1] = 0;
    }
    payload[kCreationNameLength] = static_cast<uint8_t>(nameLength);
    WriteLe16(0, payload + kCreationZeroWord);
    payload[kCreationHair] = static_cast<uint8_t>(hair);
    payload[kCreationLastZero] = 0;
    int32_t result = CharacterRequest(kCharacterCreationChannel, payload, sizeof payload, kCharacterCreationTimedOut);
    // A new character changes the list, so a fresh one is requested.
    if (result == kCharacterCreated) RequestCharacterList();
    return result;
}

void RequestCharacterList() {
    uint8_t code = kCharacterListCode;
    SendPacket(kAccountChannel, 1, &code);
}

// The name follows the sub-code as raw bytes, with no padding or terminator.
void RequestLostPassword(const std::string& name) {
    std::vector<uint8_t> payload;
    payload.push_back(kLostPasswordSubCode);
    payload.insert(payload.end(), name.begin(), name.end());
    SendPacket(kLostPasswordChannel, payload.size(), payload.data());
}

// Sends an empty payload; the null pointer comes with length zero.
void AnnounceMainMenu() { SendPacket(kMainMenuStartChannel, 0, nullptr); }

void SendKeepAlive() {
    // Sends the text without its terminating NUL.
    SendPacket(kKeepAliveChannel, std::strlen(kKeepAliveText), reinterpret_cast<const uint8_t*>(kKeepAliveText));
}

const std::vector<std::string>& LastCharacterList() { return lastCharacterList; }
// Returns references, so the data layer can install or remove its sink and handler by assigning
// through them.
CharacterListSink& CharacterListSlot() { return characterListSink; }
ChannelHandlerSlot& OtherMailResultSlot() { return otherMailResult; }

// Must run before any login request, since replies to an unregistered channel are only reported in
// the status lines.
void RegisterLoginHandlers() {
    RegisterChannelHandler(kAccountResultChannel, OnAccountResult);
    RegisterChannelHandler(kCharacterResultChannel, OnCharacterResult);
    RegisterChannelHandler(kMailResultChannel, OnMailResult);
}

}  // namespace protocol
