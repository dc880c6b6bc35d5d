// The peer's record, shared by its files.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sockets.h"
#include "platform/window.h"
#include "testserver/test_peer.h"

namespace testserver {

inline constexpr size_t kPasswordBytes = 12;

struct Character {
    std::string name;
    Bytes scrambledPassword;  // 12 bytes, as the client sends it
    int x = 0, y = 0, map = 0;
};

struct Account {
    std::string name;
    std::string password;
    std::vector<Character> characters;
};

// The quest board of one session (peer_dialogs.cpp).
struct QuestBoardState {
    bool entered = false;        // the character entered the game
    uint32_t enteredAtMs = 0;
    bool builtOnTime = false;    // the timed board of "quest-board <ms>" was sent
    bool open = false;
    bool closing = false;        // answered: closes at closeAtMs
    uint32_t closeAtMs = 0;
    std::vector<std::pair<uint8_t, std::string>> fields;  // return slot and text of the answer so far
};

// The sky, doors and area effects one session has been shown (peer_weather.cpp, peer_doors.cpp,
// peer_effects.cpp).
struct SceneState {
    bool entered = false;
    uint32_t enteredAtMs = 0;
    int timeByte = -1;        // the last time of day sent
    bool rainSent = false;
    bool shaken = false;
    bool ambienceSent = false;
    bool gateOpen = false;
    uint32_t gateSwungAtMs = 0;
    bool areaSent = false;
    uint32_t areaSentAtMs = 0;
    uint32_t boltAtMs = 0;
    int bolts = 0;
};

struct Session {
    uint32_t id = 0;
    platform::Socket socket = platform::kInvalidSocket;
    void* enetPeer = nullptr;  // a message session's client instead of a socket
    uint32_t connectedAtMs = 0;
    uint32_t lastHeardMs = 0;  // the last bytes from the client (0: none yet)
    Bytes input;        // client bytes not yet forming a whole packet
    Bytes output;       // bytes the socket did not take yet
    bool challengeSent = false;
    Bytes expectedReply;
    int correctReplies = 0;
    bool synchronized = false;
    std::string account;  // logged in as
    bool lostPasswordAsked = false;
    std::string character;     // in the world as
    uint16_t filterMask = 0;   // the kinds of chat the client asked for
    std::vector<bool> scheduledDone;
    int map = -1;                 // the map of the character in the game
    bool revisionsSent = false;   // the revision list of that map went out
    QuestBoardState board;
    SceneState scene;
    std::shared_ptr<struct VillageSession> village;  // the living village of this character (peer_village.cpp)
    std::shared_ptr<struct CharacterSession> ownCharacter;  // the own character's record (peer_character.cpp)
    std::shared_ptr<struct MagicSession> magic;  // spells, skills and prompts (peer_magic.cpp)
    std::shared_ptr<struct ItemsSession> items;  // belongings, purse and vault (peer_items.cpp)
    std::shared_ptr<struct GuildSession> guilds;  // the guild registry as this character sees it (peer_guilds.cpp)
    std::shared_ptr<struct BoardSession> boardGame;  // the board game against the peer (peer_board.cpp)
    std::shared_ptr<struct EditorSession> editor;  // the map editor's upload in progress (peer_editor.cpp)
    std::shared_ptr<struct MarketSession> market;  // the market's listings as this character sees them (peer_market.cpp)
    std::shared_ptr<struct MailSession> mail;      // this character's mailbox (peer_mail.cpp)
    std::shared_ptr<struct PartySession> party;  // the party this character is in (peer_party.cpp)
};

struct ScheduledSend {
    uint32_t afterMs;
    uint8_t channel;
    Bytes payload;
};

struct ScriptedReply {
    uint8_t onChannel;
    uint8_t channel;
    Bytes payload;
    bool replace;
};

struct PeerWorld;

struct TestPeer {
    PeerOptions options;
    std::shared_ptr<PeerWorld> world;  // the maps the peer serves (peer_world.cpp)
    platform::Socket listener = platform::kInvalidSocket;
    platform::WindowHandle window = nullptr;
    uint16_t port = 0;
    void* enetHost = nullptr;  // message sessions (peer_enet.cpp)
    uint16_t enetPort = 0;
    uint32_t nextSession = 1;
    std::vector<std::unique_ptr<Session>> sessions;
    std::map<std::string, Account> accounts;  // by lower-case name
    std::vector<ScheduledSend> scheduled;
    std::vector<ScriptedReply> replies;
    std::vector<PeerLogEntry> log;
    std::string logFile;
    uint64_t bytesSent = 0;
    uint64_t bytesReceived = 0;
    std::shared_ptr<struct ChaosState> chaos;  // the hostile server once switched on (peer_chaos.cpp)
};

uint32_t PeerNow(const TestPeer* peer);

// A session still connected, over TCP or as a message session.
inline bool SessionOpen(const Session* session) {
    return session->socket != platform::kInvalidSocket || session->enetPeer != nullptr;
}

// Message sessions (peer_enet.cpp): started beside the listener when the options ask for them.
bool StartMessageSessions(TestPeer* peer, std::string* error);
void StopMessageSessions(TestPeer* peer);
void ServiceMessageSessions(TestPeer* peer);
void SendToMessageSession(TestPeer* peer, Session* session, const Bytes& bytes);
void CloseMessageSession(TestPeer* peer, Session* session, const char* why);
std::string LowerCase(std::string text);

// Sending to one client: framed, scrambled where the client expects it.
void SendToSession(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload);
void SendRawToSession(TestPeer* peer, Session* session, const Bytes& bytes);

// What the peer does with one whole client packet.
void HandleClientPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload);
// A new client: greet it (challenge or "full").
void GreetClient(TestPeer* peer, Session* session);
void SendChallenge(TestPeer* peer, Session* session);

// Chat (peer_chat.cpp): true when the packet was chat's, with what the peer made of it in *note.
bool HandleChatPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload, std::string* note);
// A character entered the world: it gets the server's chat filter mask.
void WelcomeCharacter(TestPeer* peer, Session* session);

// The world (peer_world.cpp): what the peer does for a character that entered the game, the
// world's channels (an empty note when the channel is not the world's), and the world's script lines
// (false with the problem when the line is not one of them or cannot be read).
void OnCharacterEntered(TestPeer* peer, Session* session, const std::string& account, int map);
std::string HandleWorldPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload);
bool ApplyWorldScriptLine(PeerOptions* options, TestPeer* peer, const std::string& line, std::string* error);
// The quest board (peer_dialogs.cpp): its answer on the reply channel and a chat line that asks for it
// (true when the packet was the board's), the character's entry that starts its timer, and the timed
// build and close.
bool HandleDialogPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload, std::string* note);
void NoteCharacterEntered(TestPeer* peer, Session* session);
void ServiceDialogs(TestPeer* peer, Session* session, uint32_t now);

// The scene around a character in the game: entry starts its clock; each pass sends what is due;
// door requests (true when the packet was one) are answered.
void NoteSceneEntered(TestPeer* peer, Session* session);
void ServiceWeather(TestPeer* peer, Session* session, uint32_t now);
void ServiceDoors(TestPeer* peer, Session* session, uint32_t now);
void ServiceEffects(TestPeer* peer, Session* session, uint32_t now);
bool HandleDoorPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload, std::string* note);
// A line of the scene's (1), one that is not (0), or one of its lines that cannot be read (-1, with *error).
int ApplySceneScriptLine(PeerOptions* options, const std::string& line, std::string* error);
// The living village (peer_village.cpp): started when a character enters, run every pass, its
// answers to the client's name and appearance requests, and its script lines.
void StartVillage(TestPeer* peer, Session* session);
void ServiceVillage(TestPeer* peer, Session* session, uint32_t now);
std::string HandleVillagePacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload);
bool ApplyVillageScriptLine(PeerOptions* options, const std::string& line, bool* recognised, std::string* error);
// The own character (peer_character.cpp): started when the character enters, run every pass, its
// requests (an empty note when the channel is not its own), and its script lines.
void StartCharacter(TestPeer* peer, Session* session);
void ServiceCharacter(TestPeer* peer, Session* session, uint32_t now);
std::string HandleCharacterPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload);
bool ApplyCharacterScriptLine(PeerOptions* options, const std::string& line, bool* recognised, std::string* error);
// The practice monster takes a blow (a strike or a spell): the note says how it went, dying after a
// few; its monster number. Mana spent from the own character's vitals (sent again); false when too little.
std::string StrikePracticeMonster(TestPeer* peer, Session* session);
int PracticeMonsterNumber();
bool SpendMana(TestPeer* peer, Session* session, int cost);
// Skills and magic (peer_magic.cpp): levels after entering and after gains, casts and skill uses
// answered, a scripted target prompt, paralysis and monster words; its script lines.
void StartMagic(TestPeer* peer, Session* session);
void ServiceMagic(TestPeer* peer, Session* session, uint32_t now);
std::string HandleMagicPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload);
bool ApplyMagicScriptLine(PeerOptions* options, const std::string& line, bool* recognised, std::string* error);
// The belongings (peer_items.cpp): started when the character enters, run every pass, its requests
// (an empty note when the channel is not its own), its script lines, and the shopkeeper's talk (the
// note's tail; empty without belongings).
void StartItems(TestPeer* peer, Session* session);
void ServiceItems(TestPeer* peer, Session* session, uint32_t now);
std::string HandleItemsPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload);
bool ApplyItemsScriptLine(PeerOptions* options, const std::string& line, bool* recognised, std::string* error);
std::string TalkToKeeper(TestPeer* peer, Session* session);
// Guilds and religion (peer_guilds.cpp) and the board opponent (peer_board.cpp): started when the
// character enters, their requests (an empty note when the channel is not theirs), the board's timed
// opening, and their script lines.
void StartGuilds(TestPeer* peer, Session* session);
std::string HandleGuildPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload);
bool ApplyGuildScriptLine(PeerOptions* options, const std::string& line, bool* recognised, std::string* error);
void StartBoard(TestPeer* peer, Session* session);
void ServiceBoard(TestPeer* peer, Session* session, uint32_t now);
std::string HandleBoardPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload);
// A chat line asking for draughts opens the board (true, with *note, when it did).
bool HandleBoardChat(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload, std::string* note);
bool ApplyBoardScriptLine(PeerOptions* options, const std::string& line, bool* recognised, std::string* error);
// The belongings as the market and the post see them (peer_items.cpp): the item in inventory slot
// 1-24, taking slots out and giving an item (both send the new inventory; giving answers the slot
// that took it, 1-24, or 0 when the inventory is full), the gold at hand (the purse, the vault making up what it lacks), spending it
// (false, nothing spent, when too little), the purse and vault for the log, and the item names.
bool HeldInventoryItem(const Session* session, int slot, int* type, int* quantity);
void TakeInventoryItems(TestPeer* peer, Session* session, const std::vector<int>& slots);
int GiveInventoryItem(TestPeer* peer, Session* session, int type, int quantity);
uint32_t GoldAtHand(const Session* session);
bool SpendGold(Session* session, uint32_t gold);
std::string GoldText(const Session* session);
std::string PeerItemName(int type);
// The market and the post (peer_market.cpp, peer_mail.cpp): started when the character enters, their
// requests on channel 100 (an empty note when the request is not theirs), and their script lines.
void StartMarket(TestPeer* peer, Session* session);
void StartMail(TestPeer* peer, Session* session);
std::string HandleMarketPacket(TestPeer* peer, Session* session, const Bytes& payload);
std::string HandleMailPacket(TestPeer* peer, Session* session, const Bytes& payload);
bool ApplyMarketScriptLine(PeerOptions* options, const std::string& line, bool* recognised, std::string* error);
// The peer's own item values in gold pieces (the datakit's game data holds the same).
uint32_t PeerItemValue(int type);
// The party (peer_party.cpp): join, option and leave requests (an empty note when the packet is not
// one of them or the party is off), and its script line.
std::string HandlePartyPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload);
bool ApplyPartyScriptLine(PeerOptions* options, const std::string& line, bool* recognised, std::string* error);
// The server's word on where the own character stands, after each position report it accepts.
void ConfirmVillagePosition(TestPeer* peer, Session* session, int x, int y, int level);

// The map editor's uploads (peer_editor.cpp): true with *note for each packet of an upload, checked
// in order; a whole upload from a builder is applied to the peer's map, its revision raised and the
// sector sent back.
bool HandleEditorPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload, std::string* note);
// The peer's copy of a map (peer_world.cpp): its file bytes and revisions (null when it serves no
// such map), and a sector of it sent to the session in the configured form.
Bytes* PeerMapFile(TestPeer* peer, int map);
uint16_t* PeerSectorRevision(TestPeer* peer, int map, int sector);
std::string SendPeerSector(TestPeer* peer, Session* session, int map, int sector);
// Writes the peer's copy of the map back into its world folder (NM<m>.MAP, revisions<m>.txt).
bool SavePeerMap(TestPeer* peer, int map);
bool IsBuilder(const TestPeer* peer, const std::string& account);
// The hostile server (peer_chaos.cpp): started on the first pass once switched on, it keeps what the
// other areas send as samples, may hold a session's output (a silence) or slow its reads, and runs
// every pass; its script lines.
void StartChaos(TestPeer* peer);
void NoteSentForChaos(TestPeer* peer, uint8_t channel, const Bytes& payload);
bool ChaosHoldsOutput(const TestPeer* peer, const Session* session);
bool ChaosSlowsReads(const TestPeer* peer, const Session* session);
void ServiceChaos(TestPeer* peer, Session* session, uint32_t now);
// The idle limit: a session silent for longer is dropped.
void ServiceIdleLimit(TestPeer* peer, Session* session, uint32_t now);
bool ApplyChaosScriptLine(PeerOptions* options, const std::string& line, bool* recognised, std::string* error);
// A session's pending output sent now, at most `limit` client bytes read now, the session closed.
void FlushSessionOutput(TestPeer* peer, Session* session);
void ReadClientBytes(TestPeer* peer, Session* session, size_t limit);
void CloseClientSession(TestPeer* peer, Session* session, const char* why);

void AppendLog(TestPeer* peer, const Session* session, uint8_t channel, const Bytes& payload, const std::string& note);

bool LoadAccounts(TestPeer* peer, std::string* error);
// False when the accounts file could not be replaced (the accounts in memory stay as they are).
bool SaveAccounts(const TestPeer* peer);

// Client stream framing: packed15 payload length, channel, payload. Takes whole packets off the
// front of `input`; false when the stream cannot be in step (never here: every length is valid).
void TakeClientPackets(TestPeer* peer, Session* session);

}  // namespace testserver
