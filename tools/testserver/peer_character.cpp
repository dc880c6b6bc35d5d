// The own character's side of the game: after the character enters, its vitals, stats, level and
// experience and damage range; raise requests raise a stat and send the record again; running
// toggles; a practice monster beside the wall east of the start dies after a few strikes; a
// shopkeeper answers a talk request with a greeting (its wares come with the shops) and a ping on
// the minimap; picking up
// takes a bow off the ground; pings on the minimap at set times.
//
// Script lines:
//   character                          all of the above for every character that enters
//   character-vitals <6 numbers>       maximum and current health, mana and stamina to send
//   character-stats <7 numbers>        F, Strength, Defense, Constitution, Intellect, Magic, Stamina
//   character-ping <ms> <x> <y> <level> a minimap ping this long after the character entered
#include <sstream>

#include "peer_internal.h"
#include "peer_village.h"

namespace testserver {

// What one character's session holds of it.
struct CharacterSession {
    uint32_t enteredMs = 0;
    int vitals[6] = {};
    int stats[7] = {};  // F, then the six stats in the message's order
    int level = 1;
    uint32_t experience = 0;
    bool running = false;
    int strikes = 0;
    uint32_t lastStrikeMs = 0;
    bool monsterAlive = true;
    bool bowOnGround = true;
    size_t pingsSent = 0;
    uint32_t nextRefreshMs = 0;
};

namespace {

namespace vc = village_channel;

constexpr uint8_t kVitalsChannel = 5, kStatsChannel = 13, kLevelChannel = 33, kDamageChannel = 181, kPingChannel = 151;
constexpr uint8_t kRaiseChannel = 12, kRunChannel = 30, kStopChannel = 31, kPlayerAttackChannel = 8,
                  kMonsterAttackChannel = 10, kTalkChannel = 46, kItemChannel = 11, kMarkChannel = 32,
                  kGuildChannel = 69, kPartyChannel = 21, kChatChannel = 1;
constexpr uint8_t kGreetingColour = 2;
// The practice monster (monster type 1 with body 1) behind the short wall east of the start (datakit
// builds it at x 260, y 257-260), and the shopkeeper (type 5, the demo's talkable kind), standing
// still inside the bots' square; the bow (item type 5, a short bow) on the ground beside the start.
constexpr int kPracticeNumber = 20, kPracticeType = 1, kPracticeBody = 1, kPracticeX = 261, kPracticeY = 257;
constexpr int kKeeperNumber = 21, kKeeperType = 5, kKeeperBody = 5, kKeeperX = 258, kKeeperY = 260;
constexpr int kBowId = 30, kBowType = 5, kBowX = 259, kBowY = 260;
constexpr int kStrikesToKill = 3;
// Strikes closer together than the character's attack rate allows do not land.
constexpr uint32_t kStrikeEveryMs = 800;
constexpr uint32_t kStorehouseX = 273, kStorehouseY = 280;
constexpr uint32_t kRefreshMs = 2000;
constexpr uint32_t kExperiencePerKill = 120;
const char* const kRaiseNames[] = {"Strength", "Defense", "Constitution", "Intellect", "Magic", "Stamina"};
// The raise codes by stat in the message's order (Strength .. Stamina): AA AB AC AD AE AF.

uint32_t MonsterState(int type, int body, int facing) {
    return (static_cast<uint32_t>(type) << 7) | (static_cast<uint32_t>(body) << 15) | (static_cast<uint32_t>(facing & 7) << 23);
}

void PutMonster(Bytes& out, int number, int type, int body, int x, int y) {
    PutPacked15(out, static_cast<uint32_t>(number) * 4);
    const uint32_t state = MonsterState(type, body, 3);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(state >> (8 * i)));
    PutVar31(out, static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 9);
}

void SendVitals(TestPeer* peer, Session* session, const CharacterSession& c) {
    Bytes b;
    for (int v : c.vitals) PutPacked15(b, static_cast<uint32_t>(v));
    SendToSession(peer, session, kVitalsChannel, b);
}

void SendStats(TestPeer* peer, Session* session, const CharacterSession& c) {
    Bytes b;
    for (int v : c.stats) PutLe16(b, v);
    SendToSession(peer, session, kStatsChannel, b);
}

void SendLevel(TestPeer* peer, Session* session, const CharacterSession& c) {
    Bytes b;
    PutLe16(b, c.level);
    // packed31: whole 8,000,000s, then the rest as packed23 (value >> 15, the low byte, then bits 8-14).
    b.push_back(static_cast<uint8_t>(c.experience / 8000000u));
    const uint32_t rest = c.experience % 8000000u;
    b.insert(b.end(), {static_cast<uint8_t>(rest >> 15), static_cast<uint8_t>(rest & 0xFF), static_cast<uint8_t>((rest >> 8) & 0x7F)});
    SendToSession(peer, session, kLevelChannel, b);
}

void SendMonsters(TestPeer* peer, Session* session, const CharacterSession& c) {
    Bytes b = {static_cast<uint8_t>(session->map)};
    if (c.monsterAlive) PutMonster(b, kPracticeNumber, kPracticeType, kPracticeBody, kPracticeX, kPracticeY);
    PutMonster(b, kKeeperNumber, kKeeperType, kKeeperBody, kKeeperX, kKeeperY);
    SendToSession(peer, session, vc::kMonsters, b);
}

// The bow on the ground, while it lies there.
void SendBow(TestPeer* peer, Session* session, const CharacterSession& c) {
    if (!c.bowOnGround) return;
    Bytes bow = {'+'};
    PutLe16(bow, kBowId);
    PutLe16(bow, kBowX);
    PutLe16(bow, kBowY);
    PutLe16(bow, kBowType);
    bow.insert(bow.end(), {0, 0});
    SendToSession(peer, session, vc::kGroundItems, bow);
}

std::string Le16Number(const Bytes& payload) { return std::to_string(payload[0] | payload[1] << 8); }

}  // namespace

void StartCharacter(TestPeer* peer, Session* session) {
    const PeerOptions::OwnCharacter& options = peer->options.ownCharacter;
    if (!options.on) return;
    session->ownCharacter = std::make_shared<CharacterSession>();
    CharacterSession& c = *session->ownCharacter;
    c.enteredMs = PeerNow(peer);
    std::copy(std::begin(options.vitals), std::end(options.vitals), std::begin(c.vitals));
    std::copy(std::begin(options.stats), std::end(options.stats), std::begin(c.stats));
    c.level = options.level;
    c.experience = options.experience;
    SendVitals(peer, session, c);
    SendStats(peer, session, c);
    SendLevel(peer, session, c);
    Bytes damage;
    PutPacked15(damage, 7);
    PutPacked15(damage, 3);
    SendToSession(peer, session, kDamageChannel, damage);
    SendMonsters(peer, session, c);
    SendBow(peer, session, c);
    c.nextRefreshMs = c.enteredMs + kRefreshMs;
    AppendLog(peer, session, 0, {},
              "character: vitals " + std::to_string(c.vitals[1]) + "/" + std::to_string(c.vitals[0]) + ", level " +
                  std::to_string(c.level) + ", practice monster " + std::to_string(kPracticeNumber) + " at (" +
                  std::to_string(kPracticeX) + ", " + std::to_string(kPracticeY) + "), shopkeeper " +
                  std::to_string(kKeeperNumber) + " at (" + std::to_string(kKeeperX) + ", " + std::to_string(kKeeperY) +
                  "), a bow at (" + std::to_string(kBowX) + ", " + std::to_string(kBowY) + ")");
}

void ServiceCharacter(TestPeer* peer, Session* session, uint32_t now) {
    if (!session->ownCharacter) return;
    CharacterSession& c = *session->ownCharacter;
    // Monsters the client hears nothing of expire: both are refreshed. The vitals go again with
    // them, as a server's regeneration tick sends them: a client drops vitals that arrive before its
    // own character stands in the world, which a slow client's first frames may not have reached.
    if (static_cast<int32_t>(now - c.nextRefreshMs) >= 0) {
        c.nextRefreshMs = now + kRefreshMs;
        SendMonsters(peer, session, c);
        SendVitals(peer, session, c);
        // The bow too: one sent while the client was still entering the game is not kept.
        SendBow(peer, session, c);
    }
    const auto& pings = peer->options.ownCharacter.pings;
    while (c.pingsSent < pings.size() && now - c.enteredMs >= pings[c.pingsSent].afterMs) {
        const auto& ping = pings[c.pingsSent++];
        Bytes b = {static_cast<uint8_t>(ping.level & 0x0F)};
        PutPacked15(b, static_cast<uint32_t>(ping.x));
        PutPacked15(b, static_cast<uint32_t>(ping.y));
        SendToSession(peer, session, kPingChannel, b);
        AppendLog(peer, session, 0, {},
                  "character: ping at (" + std::to_string(ping.x) + ", " + std::to_string(ping.y) + ") level " +
                      std::to_string(ping.level));
    }
}

std::string HandleCharacterPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload) {
    if (!session->ownCharacter) return "";
    CharacterSession& c = *session->ownCharacter;
    switch (channel) {
        case kRaiseChannel: {
            if (payload.size() != 2 || payload[0] != 'A' || payload[1] < 'A' || payload[1] > 'F')
                return "raise request not understood";
            const int stat = payload[1] - 'A';
            ++c.stats[1 + stat];
            SendStats(peer, session, c);
            return std::string("raise ") + kRaiseNames[stat] + " to " + std::to_string(c.stats[1 + stat]) +
                   ", stats sent";
        }
        case kRunChannel:
        case kStopChannel:
            if (payload != Bytes{'Q'}) return "run request not understood";
            c.running = channel == kRunChannel;
            return c.running ? "running" : "walking";
        case kMonsterAttackChannel: {
            if (payload.size() != 3) return "monster attack of the wrong size";
            std::string note = "attack on monster " + Le16Number(payload) + " facing " + std::to_string(payload[2]);
            const int number = payload[0] | payload[1] << 8;
            if (number != kPracticeNumber || !c.monsterAlive) return note;
            const uint32_t now = PeerNow(peer);
            if (c.strikes > 0 && now - c.lastStrikeMs < kStrikeEveryMs) return note + ", too soon after the last strike";
            c.lastStrikeMs = now;
            return note + StrikePracticeMonster(peer, session);
        }
        case kPlayerAttackChannel:
            if (payload.size() == 2) return "attack on player " + std::to_string(payload[0]);
            if (payload.size() == 7)
                return "bow shot at (" + std::to_string(payload[2] | payload[3] << 8) + ", " +
                       std::to_string(payload[4] | payload[5] << 8) + ")";
            return "attack of the wrong size";
        case kTalkChannel: {
            if (payload.size() != 2) return "talk request of the wrong size";
            std::string note = "talk to monster " + Le16Number(payload);
            if ((payload[0] | payload[1] << 8) != kKeeperNumber) return note;
            Bytes line = {kGreetingColour};
            const std::string text = "Shopkeeper: Welcome, traveller. Have a look at my wares.";
            line.insert(line.end(), text.begin(), text.end());
            SendToSession(peer, session, kChatChannel, line);
            // He marks his storehouse by the house door on the minimap.
            Bytes ping = {0};
            PutPacked15(ping, kStorehouseX);
            PutPacked15(ping, kStorehouseY);
            SendToSession(peer, session, kPingChannel, ping);
            return note + ", the shopkeeper answers and pings his storehouse" + TalkToKeeper(peer, session);
        }
        case kItemChannel: {
            if (payload.size() != 5 || payload[0] != 'Z') return "";
            const int x = payload[1] | payload[2] << 8, y = payload[3] | payload[4] << 8;
            std::string note = "pick up at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            if (!c.bowOnGround || x != kBowX || y != kBowY) return note + ", nothing there";
            c.bowOnGround = false;
            Bytes gone = {'-'};
            PutLe16(gone, kBowId);
            SendToSession(peer, session, vc::kGroundItems, gone);
            const int slot = GiveInventoryItem(peer, session, kBowType, 0);
            if (!session->items) return note + ", the bow is taken";
            return note + ", the bow is taken" +
                   (slot > 0 ? " into slot " + std::to_string(slot) + ", new inventory sent" : ", the inventory is full");
        }
        case kMarkChannel: return payload.size() == 1 ? "mark player " + std::to_string(payload[0]) : "";
        case kGuildChannel: return payload == Bytes{0} ? "guild list request" : "";
        case kPartyChannel: return payload == Bytes{'L'} ? "leave the party" : "";
        default: return "";
    }
}

std::string StrikePracticeMonster(TestPeer* peer, Session* session) {
    if (!session->ownCharacter || !session->ownCharacter->monsterAlive) return ", nothing there to strike";
    CharacterSession& c = *session->ownCharacter;
    if (++c.strikes < kStrikesToKill) return ", strike " + std::to_string(c.strikes);
    c.monsterAlive = false;
    Bytes death;
    PutPacked15(death, kPracticeNumber);
    SendToSession(peer, session, vc::kMonsterDeath, death);
    c.experience += kExperiencePerKill;
    SendLevel(peer, session, c);
    return ", the monster dies";
}

int PracticeMonsterNumber() { return kPracticeNumber; }

bool SpendMana(TestPeer* peer, Session* session, int cost) {
    if (!session->ownCharacter) return true;
    CharacterSession& c = *session->ownCharacter;
    // Current mana is the fourth vital (after maximum and current health, maximum mana).
    if (c.vitals[3] < cost) return false;
    c.vitals[3] -= cost;
    SendVitals(peer, session, c);
    return true;
}

bool ApplyCharacterScriptLine(PeerOptions* options, const std::string& line, bool* recognised, std::string* error) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    *recognised = true;
    PeerOptions::OwnCharacter& c = options->ownCharacter;
    auto bad = [&]() {
        if (error != nullptr) *error = "cannot read \"" + line + "\"";
        return false;
    };
    auto numbers = [&](int* out, size_t count, int high) {
        for (size_t i = 0; i < count; ++i)
            if (!(words >> out[i]) || out[i] < 0 || out[i] > high) return false;
        return true;
    };
    if (word == "character") {
        c.on = true;
    } else if (word == "character-vitals") {
        if (!numbers(c.vitals, 6, 32767)) return bad();
        c.on = true;
    } else if (word == "character-stats") {
        if (!numbers(c.stats, 7, 65535)) return bad();
        c.on = true;
    } else if (word == "character-ping") {
        PeerOptions::OwnCharacter::Ping ping;
        int values[4] = {};
        if (!numbers(values, 4, 3600000) || values[1] > 32767 || values[2] > 32767 || values[3] > 15) return bad();
        ping.afterMs = static_cast<uint32_t>(values[0]);
        ping.x = values[1];
        ping.y = values[2];
        ping.level = values[3];
        c.pings.push_back(ping);
        c.on = true;
    } else {
        *recognised = false;
    }
    return true;
}

}  // namespace testserver
