// The game-server test peer: the server side of the connection, synchronisation and login
// exchanges, on 127.0.0.1 only. It keeps accounts and characters (in a file when asked), answers
// with every reply code on demand, can be scripted to send what a test wants when it wants, and
// logs every packet each client sent.
//
// Its sockets report through window messages like every socket of the suite, so a test that runs
// the client in the same process serves both with one message pump; ServicePeer runs the timed
// actions whose time has come on the peer's clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace testserver {

using Bytes = std::vector<uint8_t>;

struct PeerOptions {
    uint16_t port = 0;                  // 0: any free port
    bool serverFull = false;            // greet every client with "server full" instead of a challenge
    bool sendChallenge = true;          // false: the client's first stage never completes
    uint32_t challengeDelayMs = 0;      // after the connection is accepted
    int32_t challengeFirst = -1;        // fixed challenge numbers (0 to 8,388,607); -1: random
    int32_t challengeSecond = -1;
    // Synchronisation is confirmed from this correct reply on (1: the first); 0: never.
    int acceptRepliesFrom = 1;
    bool acknowledgeDatagramPort = true;
    int64_t serverDay = -1;             // >= 0: announce the day once synchronised
    int64_t banUntilDay = -1;           // >= 0: announce a ban until that day first
    std::string accountsFile;           // accounts and characters; empty: in memory only
    int forcedAccountCode = -1;         // >= 0: every account request gets this code
    int forcedCharacterCode = -1;       // >= 0: every character request gets this code byte
    int64_t questBoardAfterMs = -1;     // >= 0: build the quest board this long after the character enters
    uint32_t (*nowMs)() = nullptr;      // the clock of timed actions; null: the real one
    // Message sessions (ENet over UDP, the DirectPlay comm driver's transport) beside TCP, with the
    // same session logic, on enetPort or, when 0, on the TCP port + 100.
    bool messageSessions = false;
    uint16_t enetPort = 0;
    // The world: the folder of the served maps (NM<m>.MAP with revisions<m>.txt), how sector
    // requests are answered (form 1, 3 or 7; 0: the smallest), on which channel (86 or 90), and
    // the accounts that get the builder flag.
    std::string worldFolder;
    int sectorForm = 0;
    uint8_t sectorChannel = 86;
    bool answerSectors = true;
    std::vector<std::string> builders;
    // Where new characters start: the demo village.
    int newCharacterX = 258, newCharacterY = 258, newCharacterMap = 3;
    // Where characters go when they leave the game, so that their next login starts there (x < 0:
    // they stay where they logged in).
    int homeX = -1, homeY = -1;
    // The sky (peer_weather.cpp): >= 0: dusk at the character's entry turning to night over this
    // many ms, rain with lightning at night, the ambience, one shake.
    int64_t skyCycleMs = -1;
    // Doors (peer_doors.cpp): requests answered, the open doors listed, the gate swung every gateMs.
    bool doors = false;
    std::vector<std::pair<int, int>> openDoors;
    int gateX = -1, gateY = -1;
    uint32_t gateMs = 8000;
    // Area effects (peer_effects.cpp): effect `areaEffect` around (areaX, areaY) once the character enters.
    int areaX = -1, areaY = -1, areaEffect = 3, areaRadius = 12;
    // Bolts (projectile type 1) flying east from (boltX, boltY) every few seconds (x < 0: none).
    int boltX = -1, boltY = -1;
    // The own character (peer_character.cpp): its record, a practice monster, a shopkeeper, a bow.
    struct OwnCharacter {
        bool on = false;
        int vitals[6] = {120, 90, 40, 30, 80, 80};  // maximum and current health, mana, stamina
        int stats[7] = {0, 12, 11, 150, 10, 9, 13};  // F, Strength, Defense, Constitution, Intellect, Magic, Stamina
        int level = 4;
        uint32_t experience = 380;
        struct Ping {
            uint32_t afterMs = 0;
            int x = 0, y = 0, level = 0;
        };
        std::vector<Ping> pings;
    } ownCharacter;
    // The belongings and the keepers of goods (peer_items.cpp): inventory, equipment, purse, vault,
    // the shopkeeper's conversation, shop and bank; an item list after listAfterMs (< 0: none).
    struct Items {
        bool on = false;
        uint32_t gold = 500;
        int64_t listAfterMs = -1;
        int64_t tradeAfterMs = -1;  // the knight opens a trade (< 0: never)
    } items;
    // The market (peer_market.cpp): listings in each of the four categories, purchases and sales
    // against the purse and inventory; a citizen (channel 182 on entering) pays two gold in tax.
    struct Market {
        bool on = false;
        bool citizen = false;
    } market;
    // The post (peer_mail.cpp): a mailbox with a message from the knight carrying attachments,
    // attachments taken into the inventory, and mail sent to the village's players.
    struct Mail {
        bool on = false;
    } mail;
    // The guild registry and the religion of each character (peer_guilds.cpp): guilds to list, join
    // and create, a scripted officer who takes newcomers in and keeps a waiting list, titles,
    // relations, halls rented against the bank gold, and a faith with tithes and ranks.
    struct Guilds {
        bool on = false;
        uint32_t bankGold = 500;     // the character's gold in the bank: halls and creation cost from it
        int guildLimit = 6;          // creation is refused at this many guilds
    } guilds;
    // The board opponent (peer_board.cpp): opens a board when the character asks in chat, or this long
    // after the character enters (>= 0), and plays until the player has made `moves` moves or a side
    // cannot move.
    struct Board {
        bool on = false;
        int64_t openAfterMs = -1;
        int moves = 3;
    } board;
    // The party (peer_party.cpp): the village's bots can be joined; the option and leaving answered.
    struct Party {
        bool on = false;
    } party;
    // The living village (peer_village*.cpp), each part switched on by its script line.
    struct Village {
        bool own = false;          // the own slot and name on entering
        bool bots = false;         // two players walking round the square
        bool monsters = false;     // monsters of each kind wandering in their pen
        bool named = false;        // a monster whose appearance is asked for
        bool respawn = false;      // a monster killed and back every respawnEveryMs
        bool items = false;        // ground items, a gate, decorations
        uint32_t nameDelayMs = 0;  // names answered this long after they were asked for
        uint32_t lookEveryMs = 6000;  // the bots change their look this often
        uint32_t respawnEveryMs = 20000;
        // Moves of the player the server makes: a teleport within the map or a map change, this long
        // after the character entered.
        struct Move {
            uint32_t afterMs = 0;
            int map = -1;  // -1: a teleport within the current map
            int x = 0, y = 0;
        };
        std::vector<Move> moves;
    } village;
    // Skills and magic (peer_magic.cpp): levels on entering, casts and skill uses answered; timed
    // target prompts, a paralysis and monster words after the character entered (-1: none).
    struct Magic {
        bool on = false;
        struct Prompt {
            uint32_t afterMs = 0;
            int flags = 0;
            int requestId = 0;
        };
        std::vector<Prompt> prompts;
        // A prompt the peer sends when the client casts this spell (server id; 0: none): a spell that
        // asks for a second target.
        int promptOnCast = 0, promptOnCastFlags = 0, promptOnCastRequest = 0;
        // An inventory slot (1-24) holding a Fire Bolt spellbook when the belongings start (0: none).
        int spellbookSlot = 0;
        int64_t paralysisMs = -1;
        int64_t monsterWordsMs = -1;
    } magic;
    // The hostile server (peer_chaos.cpp): for durationMs after each character's entry, random
    // messages of every shape at perSecond, floods, silences, slowed reads and, unless told otherwise,
    // a dropped connection at a random moment; every choice from the seed.
    struct Chaos {
        bool on = false;
        uint32_t seed = 1;
        uint32_t durationMs = 60000;
        int perSecond = 60;
        bool disconnect = true;
    } chaos;
    // A client that sends nothing for this long is dropped, as a server drops a silent player (0: never).
    uint32_t idleLimitMs = 0;
};

// What the hostile server did so far.
struct ChaosFigures {
    uint64_t messages = 0;   // every message it sent, floods included
    uint64_t malformed = 0;  // those not as the server would send them
    uint64_t floods = 0;
    uint64_t silences = 0;
    uint64_t slowReads = 0;
    uint64_t disconnects = 0;
};

struct PeerLogEntry {
    uint32_t session = 0;
    uint32_t atMs = 0;
    uint8_t channel = 0;
    Bytes payload;
    std::string note;  // what the peer made of it ("challenge reply correct", ...)
};

struct TestPeer;

// Starts listening on 127.0.0.1; nullptr (with the reason in *error) when it cannot.
TestPeer* StartPeer(const PeerOptions& options, std::string* error = nullptr);
void StopPeer(TestPeer* peer);
uint16_t PeerPort(const TestPeer* peer);
uint16_t PeerMessageSessionPort(const TestPeer* peer);  // 0 without message sessions
PeerOptions& PeerOptionsOf(TestPeer* peer);  // may be changed while running

// Runs the timed actions that are due. The program calls it every pass; tests from their clock.
void ServicePeer(TestPeer* peer);

// Scripting. Payloads are given plain; channels the client expects scrambled are scrambled on the
// way out.
// Sends to every connected client `afterMs` after it connected (or at once if that time passed).
void ScheduleSend(TestPeer* peer, uint32_t afterMs, uint8_t channel, const Bytes& payload);
// Sends when a client sends `onChannel`; with `replace`, instead of the peer's own answer.
void ReplyOn(TestPeer* peer, uint8_t onChannel, uint8_t channel, const Bytes& payload, bool replace);
// Sends a packet, or raw bytes (split packets, garbage), to every connected client now.
void SendPacketNow(TestPeer* peer, uint8_t channel, const Bytes& payload);
void SendRawNow(TestPeer* peer, const Bytes& bytes);
// Closes every client connection.
void DisconnectClients(TestPeer* peer);

// Reads script lines (see peer_script.cpp) into the options and the scripted sends; false with the
// line's problem in *error.
bool LoadPeerScript(TestPeer* peer, const std::string& path, std::string* error);
bool ApplyScriptLine(PeerOptions* options, TestPeer* peer, const std::string& line, std::string* error);

// Accounts and characters.
bool AddAccount(TestPeer* peer, const std::string& name, const std::string& password);
bool AddCharacter(TestPeer* peer, const std::string& account, const std::string& name, const std::string& password,
                  int x, int y, int map);
bool HasAccount(const TestPeer* peer, const std::string& name);
std::vector<std::string> CharactersOf(const TestPeer* peer, const std::string& account);

// What the clients sent, in order, and the same as text lines; traffic totals.
const std::vector<PeerLogEntry>& PeerLog(const TestPeer* peer);
std::vector<std::string> PeerLogLines(const TestPeer* peer);
// Entries of one channel.
std::vector<PeerLogEntry> PeerLogOf(const TestPeer* peer, uint8_t channel);
void SetPeerLogFile(TestPeer* peer, const std::string& path);
uint64_t PeerBytesSent(const TestPeer* peer);
uint64_t PeerBytesReceived(const TestPeer* peer);
size_t PeerClientCount(const TestPeer* peer);
// The hostile server's figures, and the line that tells them.
ChaosFigures PeerChaosFigures(const TestPeer* peer);
std::string ChaosFiguresLine(const ChaosFigures& figures);
// The channels the hostile server sends on, and the ones it leaves out because the client's answer
// to any of them is to end the game.
std::span<const uint8_t> ChaosChannels();
std::span<const uint8_t> ChannelsThatEndTheGame();

// The peer's own copies of the wire rules (kept apart from the client's, so a fault on one side
// shows against the other).
Bytes FrameServerPacket(uint8_t channel, const Bytes& payload);
bool PeerScrambles(uint8_t channel);
void ScramblePassword12(uint8_t* password);
void WritePacked23(uint32_t value, uint8_t* out);
uint32_t ReadPacked23(const uint8_t* bytes);

}  // namespace testserver
