// What the peer answers: the synchronisation challenge and its check, the datagram port, the ban
// days, and the account and character requests against its accounts.
#include <algorithm>
#include <cstring>
#include <random>

#include "formats/byte_fields.h"
#include "peer_internal.h"

namespace testserver {
namespace {

// The peer writes its channel numbers out itself instead of including the client's
// protocol/channels.h, on purpose: a peer that shared the client's constants would agree with a
// wrong number and could never catch it. Keep them independent.
constexpr uint8_t kChallengeChannel = 82;
// Channels the peer sends on. Some share a number with a channel in the next block but run the
// other way: the mail result and lost-password channels are both 100, and the character result and
// character login channels are both 2.
constexpr uint8_t kSynchronizedChannel = 63;
constexpr uint8_t kDatagramAckChannel = 191;
constexpr uint8_t kServerFullChannel = 244;
constexpr uint8_t kServerDayChannel = 53;
constexpr uint8_t kBanUntilChannel = 54;
constexpr uint8_t kAccountResultChannel = 101;
constexpr uint8_t kCharacterResultChannel = 2;
constexpr uint8_t kMailResultChannel = 100;

// Channels the client sends on, dispatched by the switch in HandleClientPacket. Any channel not
// named here falls through to HandleWorldPacket.
constexpr uint8_t kChallengeReplyChannel = 50;
constexpr uint8_t kDatagramPortChannel = 109;
constexpr uint8_t kMainMenuChannel = 41;
constexpr uint8_t kKeepAliveChannel = 22;
constexpr uint8_t kCountReportChannel = 52;
constexpr uint8_t kAccountChannel = 99;
constexpr uint8_t kLostPasswordChannel = 100;
constexpr uint8_t kCharacterLoginChannel = 2;
constexpr uint8_t kCharacterCreationChannel = 3;

// Two to the 23rd. Random challenge numbers are drawn below it so each fits the three bytes
// WritePacked23 fills.
constexpr uint32_t kPacked23Range = 8388608;
// Once an account holds this many characters, creation is refused with account code 8.
constexpr size_t kMaxCharacters = 8;

// Reads a fixed-width text field, clipped to the end of the payload, and returns it empty when the
// offset lies past the end. Only trailing spaces and NULs are stripped, so "bob" padded to width
// 15 gives "bob", while spaces inside the name stay.
std::string Field(const Bytes& payload, size_t offset, size_t width) {
    if (offset >= payload.size()) return {};
    size_t end = std::min(payload.size(), offset + width);
    std::string text(payload.begin() + static_cast<std::ptrdiff_t>(offset), payload.begin() + static_cast<std::ptrdiff_t>(end));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The payload is the result code followed by any extra bytes; CharacterReply below does the same
// on the character result channel.
void AccountReply(TestPeer* peer, Session* session, uint8_t code, const Bytes& rest = {}) {
    Bytes payload{code};
    payload.insert(payload.end(), rest.begin(), rest.end());
    SendToSession(peer, session, kAccountResultChannel, payload);
}

void CharacterReply(TestPeer* peer, Session* session, uint8_t code, const Bytes& rest = {}) {
    Bytes payload{code};
    payload.insert(payload.end(), rest.begin(), rest.end());
    SendToSession(peer, session, kCharacterResultChannel, payload);
}

// Accounts are keyed by their lowercased name, so "Bob" and "bob" find the same account.
Account* FindAccount(TestPeer* peer, const std::string& name) {
    auto it = peer->accounts.find(LowerCase(name));
    return it == peer->accounts.end() ? nullptr : &it->second;
}

// Searches every character of every account, comparing names case-insensitively, and returns the
// first match. The owner is written only on a match and only when the caller asked for it.
Character* FindCharacter(TestPeer* peer, const std::string& name, Account** owner) {
    for (auto& [key, account] : peer->accounts) {
        for (Character& character : account.characters) {
            if (LowerCase(character.name) == LowerCase(name)) {
                if (owner != nullptr) *owner = &account;
                return &character;
            }
        }
    }
    return nullptr;
}

// Each name goes out as a length byte followed by its bytes. A session with no known account still
// gets reply 1, with an empty list.
void SendCharacterList(TestPeer* peer, Session* session) {
    Bytes list;
    if (Account* account = FindAccount(peer, session->account)) {
        for (const Character& character : account->characters) {
            list.push_back(static_cast<uint8_t>(character.name.size()));
            list.insert(list.end(), character.name.begin(), character.name.end());
        }
    }
    AccountReply(peer, session, 1, list);
}

// Code 3 asks for the list and carries no fields. Otherwise the name is read from bytes 1 to 15
// and the password from 16 to 30. A forced code from the options overrides every answer except the
// list, and code 10 also carries a refusal text.
std::string HandleAccount(TestPeer* peer, Session* session, const Bytes& payload) {
    if (payload.empty()) return "empty account request";
    uint8_t code = payload[0];
    if (code == 3) {
        SendCharacterList(peer, session);
        return "character list";
    }
    std::string name = Field(payload, 1, 15);
    std::string password = Field(payload, 16, 15);
    if (peer->options.forcedAccountCode >= 0) {
        AccountReply(peer, session, static_cast<uint8_t>(peer->options.forcedAccountCode),
                     peer->options.forcedAccountCode == 10 ? Text("The peer refuses " + name + ".") : Bytes{});
        return "forced account code " + std::to_string(peer->options.forcedAccountCode);
    }
    // Login answers 3 for an unknown account, 4 for a wrong password and 5 on success. The session
    // keeps the stored name rather than the name as typed.
    if (code == 1) {
        Account* account = FindAccount(peer, name);
        if (account == nullptr || account->password != password) {
            AccountReply(peer, session, account == nullptr ? 3 : 4);
            return "account login refused: " + name;
        }
        session->account = account->name;
        AccountReply(peer, session, 5);
        return "account login: " + name;
    }
    // Creation answers 0 when the name is taken and 2 when the account is made. The third field,
    // at byte 31 and 31 wide, is only logged.
    if (code == 0) {
        if (FindAccount(peer, name) != nullptr) {
            AccountReply(peer, session, 0);
            return "account exists: " + name;
        }
        AddAccount(peer, name, password);
        session->account = name;
        AccountReply(peer, session, 2);
        return "account created: " + name + " <" + Field(payload, 31, 31) + ">";
    }
    return "unknown account code " + std::to_string(code);
}

// Layout: the name in bytes 0 to 11, the scrambled password from 12, and a datagram flag in byte
// 24. The minimum size of 25 guarantees that byte 24 exists.
std::string HandleCharacterLogin(TestPeer* peer, Session* session, const Bytes& payload) {
    if (payload.size() < 25) return "short character login";
    std::string name = Field(payload, 0, 12);
    if (peer->options.forcedCharacterCode >= 0) {
        uint8_t code = static_cast<uint8_t>(peer->options.forcedCharacterCode);
        CharacterReply(peer, session, code, code == 'j' ? Text(name) : Bytes{});
        return "forced character code " + std::to_string(code);
    }
    Character* character = FindCharacter(peer, name, nullptr);
    if (character == nullptr) {
        CharacterReply(peer, session, '?');
        return "no such character: " + name;
    }
    // Compares as many payload bytes from offset 12 as the stored scrambled password holds; a
    // character created here stores twelve.
    if (!std::equal(character->scrambledPassword.begin(), character->scrambledPassword.end(), payload.begin() + 12)) {
        CharacterReply(peer, session, '!');
        return "wrong character password: " + name;
    }
    // x and y go low byte first, then the map number, then three zero bytes. For example, x = 300
    // gives 0x2C, 0x01. The reply carries the stored position from before any move home below.
    Bytes place(8, 0);
    place[0] = static_cast<uint8_t>(character->x & 0xFF);
    place[1] = static_cast<uint8_t>((character->x >> 8) & 0xFF);
    place[2] = static_cast<uint8_t>(character->y & 0xFF);
    place[3] = static_cast<uint8_t>((character->y >> 8) & 0xFF);
    place[4] = static_cast<uint8_t>(character->map);
    CharacterReply(peer, session, '^', place);
    session->character = character->name;
    // A character with a home goes there when it leaves: its next login starts at home.
    if (peer->options.homeX >= 0 && (character->x != peer->options.homeX || character->y != peer->options.homeY)) {
        // A negative homeX means no home. The move is saved at once, so it survives the peer
        // restarting.
        character->x = peer->options.homeX;
        character->y = peer->options.homeY;
        SaveAccounts(peer);
    }
    // Looked up again only to learn the owning account's name. The entry notifications follow the
    // reply and come after session->character is set.
    Account* owner = nullptr;
    FindCharacter(peer, name, &owner);
    OnCharacterEntered(peer, session, owner != nullptr ? owner->name : std::string(), character->map);
    NoteCharacterEntered(peer, session);
    NoteSceneEntered(peer, session);
    WelcomeCharacter(peer, session);
    return "character login: " + name + (payload[24] != 0 ? " (datagrams)" : "");
}

// Needs 62 bytes because the log reads gender at byte 32 and hair at byte 60. The scrambled
// password is bytes 12 to 23.
std::string HandleCharacterCreation(TestPeer* peer, Session* session, const Bytes& payload) {
    if (payload.size() < 62) return "short character creation";
    std::string name = Field(payload, 0, 12);
    if (peer->options.forcedCharacterCode >= 0) {
        CharacterReply(peer, session, static_cast<uint8_t>(peer->options.forcedCharacterCode));
        return "forced character code " + std::to_string(peer->options.forcedCharacterCode);
    }
    // A name is taken if any account holds it, and this is checked before the session's account.
    // Code 8 here is a character reply, while the full-account code 8 below goes on the account
    // channel.
    if (FindCharacter(peer, name, nullptr) != nullptr) {
        CharacterReply(peer, session, 8);
        return "character name taken: " + name;
    }
    Account* account = FindAccount(peer, session->account);
    if (account == nullptr) {
        CharacterReply(peer, session, '-');
        return "character creation without an account";
    }
    if (account->characters.size() >= kMaxCharacters) {
        AccountReply(peer, session, 8);
        return "eight characters already";
    }
    Character character;
    character.name = name;
    character.scrambledPassword.assign(payload.begin() + 12, payload.begin() + 24);
    character.x = peer->options.newCharacterX;
    character.y = peer->options.newCharacterY;
    character.map = peer->options.newCharacterMap;
    // The character stays added and 'a' is still sent even if saving fails; only the log line
    // tells of the failure.
    account->characters.push_back(character);
    const bool saved = SaveAccounts(peer);
    CharacterReply(peer, session, 'a');
    return "character created: " + name + " gender " + std::to_string(payload[32]) + " hair " +
           std::to_string(payload[60]) + (saved ? "" : " (the accounts file could not be saved)");
}

// Code 72 is a lost-password request and the rest of the payload is the account name. Any other
// payload is offered to the market and then to the post; the first non-empty note wins.
std::string HandleLostPassword(TestPeer* peer, Session* session, const Bytes& payload) {
    if (payload.empty() || payload[0] != 72) {
        // The market's and the post's requests share the channel.
        if (std::string market = HandleMarketPacket(peer, session, payload); !market.empty()) return market;
        if (std::string mail = HandleMailPacket(peer, session, payload); !mail.empty()) return mail;
        return "mail request";
    }
    std::string name(payload.begin() + 1, payload.end());
    // The first request in a session answers 0 for a known account and 1 for an unknown one. Every
    // later request in that session answers 2, whatever the name.
    uint8_t code = session->lostPasswordAsked ? 2 : (FindAccount(peer, name) != nullptr ? 0 : 1);
    session->lostPasswordAsked = true;
    SendToSession(peer, session, kMailResultChannel, Bytes{72, code});
    return "lost password: " + name;
}

// Only an exact byte match with the expected reply counts. Synchronisation happens once, when the
// count of correct replies reaches acceptRepliesFrom, so with 2 the second correct reply sends
// channel 63. A value of zero or less never synchronises.
std::string HandleChallengeReply(TestPeer* peer, Session* session, const Bytes& payload) {
    bool correct = session->challengeSent && payload == session->expectedReply;
    if (!correct) return "challenge reply wrong";
    ++session->correctReplies;
    int from = peer->options.acceptRepliesFrom;
    if (from > 0 && session->correctReplies >= from && !session->synchronized) {
        session->synchronized = true;
        SendToSession(peer, session, kSynchronizedChannel, {});
        // Ban day and server day go out as decimal text, and only at the moment of synchronising.
        if (peer->options.banUntilDay >= 0)
            SendToSession(peer, session, kBanUntilChannel, Text(std::to_string(peer->options.banUntilDay)));
        if (peer->options.serverDay >= 0)
            SendToSession(peer, session, kServerDayChannel, Text(std::to_string(peer->options.serverDay)));
        return "challenge reply correct, synchronised";
    }
    return "challenge reply correct";
}

}  // namespace

// Fixed numbers from the options take precedence; otherwise each number is drawn below 2^23. The
// generator is static, so it is seeded once and shared by every session.
void SendChallenge(TestPeer* peer, Session* session) {
    static std::mt19937 random{std::random_device{}()};
    uint32_t first = peer->options.challengeFirst >= 0 ? static_cast<uint32_t>(peer->options.challengeFirst)
                                                        : random() % kPacked23Range;
    uint32_t second = peer->options.challengeSecond >= 0 ? static_cast<uint32_t>(peer->options.challengeSecond)
                                                          : random() % kPacked23Range;
    Bytes challenge(6);
    WritePacked23(first, challenge.data());
    WritePacked23(second, challenge.data() + 3);
    // The reply: "Wi", the second number + 61307, the first + 27422.
    session->expectedReply = {0x57, 0x69, 0, 0, 0, 0, 0, 0};
    WritePacked23(second + 61307, session->expectedReply.data() + 2);
    WritePacked23(first + 27422, session->expectedReply.data() + 5);
    session->challengeSent = true;
    SendToSession(peer, session, kChallengeChannel, challenge);
    AppendLog(peer, session, 0, {}, "challenge sent: " + std::to_string(first) + ", " + std::to_string(second));
}

// Only announces that the server is full; the connection is not closed here.
void GreetClient(TestPeer* peer, Session* session) {
    if (peer->options.serverFull) {
        SendToSession(peer, session, kServerFullChannel, {});
        AppendLog(peer, session, 0, {}, "told the client the server is full");
    }
}

// If any scripted reply on this channel has replace set, all built-in handling is skipped, the
// area handlers included. The scripted replies on the channel are sent either way, after logging
// and in script order.
void HandleClientPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload) {
    bool replaced = false;
    for (const ScriptedReply& reply : peer->replies) {
        if (reply.onChannel != channel) continue;
        replaced = replaced || reply.replace;
    }
    std::string note;
    if (replaced) {
        note = "scripted answer";
    } else {
        // The chat handler sees the packet first; when it claims the packet, the channel switch is
        // skipped.
        if (!HandleChatPacket(peer, session, channel, payload, &note)) {
            switch (channel) {
                case kChallengeReplyChannel: note = HandleChallengeReply(peer, session, payload); break;
                case kDatagramPortChannel:
                    note = payload.size() == 2 ? "datagram port " + std::to_string(formats::LoadU16(payload.data()))
                                               : "datagram port of the wrong size";
                    // The acknowledgement is sent even when the port payload has the wrong size.
                    if (peer->options.acknowledgeDatagramPort) SendToSession(peer, session, kDatagramAckChannel, {});
                    break;
                case kMainMenuChannel: note = "main menu"; break;
                case kKeepAliveChannel: note = "keep-alive"; break;
                case kCountReportChannel:
                    // Two counts of four bytes each: a high byte times 8000000 plus a packed
                    // 23-bit value. A high byte of 1 with a packed value of 5 reads as 8000005.
                    note = payload.size() == 8 ? "count report: sent " +
                                                     std::to_string(payload[0] * 8000000u + ReadPacked23(payload.data() + 1)) +
                                                     ", received " +
                                                     std::to_string(payload[4] * 8000000u + ReadPacked23(payload.data() + 5))
                                               : "count report of the wrong size";
                    break;
                case kAccountChannel: note = HandleAccount(peer, session, payload); break;
                case kLostPasswordChannel: note = HandleLostPassword(peer, session, payload); break;
                case kCharacterLoginChannel: note = HandleCharacterLogin(peer, session, payload); break;
                case kCharacterCreationChannel: note = HandleCharacterCreation(peer, session, payload); break;
                default: note = HandleWorldPacket(peer, session, channel, payload); break;
            }
        }
        // The areas of the peer's world look at every packet: the quest board answers its replies and
        // hears a chat line that asks for it, whatever else handles that line.
        std::string areaNote;
        // Dialog and board notes are appended to the note. Door and editor notes replace it, and
        // because the editor runs after the door, its note overrides the door's.
        if (HandleDialogPacket(peer, session, channel, payload, &areaNote))
            note = note.empty() ? areaNote : note + "; " + areaNote;
        std::string doorNote;
        if (HandleDoorPacket(peer, session, channel, payload, &doorNote)) note = doorNote;
        std::string editorNote;
        if (HandleEditorPacket(peer, session, channel, payload, &editorNote)) note = editorNote;
        std::string boardNote;
        if (HandleBoardChat(peer, session, channel, payload, &boardNote))
            note = note.empty() ? boardNote : note + "; " + boardNote;
    }
    AppendLog(peer, session, channel, payload, note);
    for (const ScriptedReply& reply : peer->replies) {
        if (reply.onChannel == channel) SendToSession(peer, session, reply.channel, reply.payload);
    }
}

}  // namespace testserver
