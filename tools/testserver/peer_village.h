// The living village's shared record and encoders: what one character's session of the village
// holds (bots, monsters, pending name answers) and the peer's own writers of the world messages.
// Each part lives in its own file: peer_village_own.cpp, _bots.cpp, _monsters.cpp, _items.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "peer_internal.h"

namespace testserver {

// Channels of the world's entities, as the peer numbers them.
namespace village_channel {
inline constexpr uint8_t kPlayerUpdate = 3;
inline constexpr uint8_t kPlayerList = 4;
inline constexpr uint8_t kMonsters = 6;
inline constexpr uint8_t kNameRequest = 7;
inline constexpr uint8_t kMonsterDeath = 8;
inline constexpr uint8_t kGroundItems = 10;
inline constexpr uint8_t kAppearanceRequest = 51;
inline constexpr uint8_t kMonsterAppearanceRequest = 55;
inline constexpr uint8_t kCharacterAction = 68;
inline constexpr uint8_t kCharacterUpdate = 73;
inline constexpr uint8_t kCharacterEquipment = 74;
inline constexpr uint8_t kMonsterAppearance = 77;
inline constexpr uint8_t kDecorations = 104;
inline constexpr uint8_t kStaticDecorations = 156;
inline constexpr uint8_t kMapChange = 24;
inline constexpr uint8_t kOwnTeleport = 70;
}  // namespace village_channel

inline constexpr uint8_t kOwnVillageSlot = 1;

struct VillageBot {
    uint8_t slot = 0;
    std::string name;
    std::vector<std::pair<int, int>> route;  // tiles walked round and round
    size_t at = 0;
    int facing = 0;
    uint16_t revision = 1;   // the look announced
    int lookIndex = 0;       // which of its two looks it wears
    bool nameSent = false;
    uint32_t nextStepMs = 0, nextLookMs = 0, nextEmoteMs = 0;
    uint32_t movesBeforeName = 0;  // movement messages sent while the client had no name
};

struct VillageMonster {
    int number = 0;
    int type = 0;
    int body = 0;
    int x = 0, y = 0, facing = 0;
    bool alive = true;
    bool named = false;
    bool respawns = false;
    uint32_t nextStepMs = 0;
    uint32_t diedAtMs = 0;
};

struct PendingName {
    uint8_t slot;
    uint32_t dueMs;
};

struct VillageSession {
    uint32_t startedMs = 0;
    std::vector<VillageBot> bots;
    std::vector<VillageMonster> monsters;
    std::vector<PendingName> names;
    uint32_t nextRefreshMs = 0, nextKillMs = 0, nextSummaryMs = 0;
    size_t movesDone = 0;
    uint32_t rng = 12345;
    // Totals for the log's summary lines.
    uint32_t steps = 0, refreshes = 0, deaths = 0, respawns = 0, nameAnswers = 0, lookAnswers = 0, botMoves = 0;
    uint32_t Random(uint32_t below) {
        rng = rng * 1103515245u + 12345u;
        return below == 0 ? 0 : (rng >> 16) % below;
    }
};

// The peer's own writers: packed15 (1 or 2 bytes) and the 3- or 4-byte variable number of the
// monster records.
void PutPacked15(Bytes& out, uint32_t value);
void PutVar31(Bytes& out, uint32_t value);
void PutLe16(Bytes& out, int value);

// The parts, each started when the character enters and run every pass.
void StartVillageOwn(TestPeer* peer, Session* session, VillageSession& v);
void StartVillageBots(TestPeer* peer, Session* session, VillageSession& v);
void ServiceVillageBots(TestPeer* peer, Session* session, VillageSession& v, uint32_t now);
std::string AnswerNameRequest(TestPeer* peer, Session* session, VillageSession& v, const Bytes& payload);
std::string AnswerAppearanceRequest(TestPeer* peer, Session* session, VillageSession& v, const Bytes& payload);
void StartVillageMonsters(TestPeer* peer, Session* session, VillageSession& v);
void ServiceVillageMonsters(TestPeer* peer, Session* session, VillageSession& v, uint32_t now);
std::string AnswerMonsterAppearance(TestPeer* peer, Session* session, VillageSession& v, const Bytes& payload);
void StartVillageItems(TestPeer* peer, Session* session, VillageSession& v);
void ServiceVillageMoves(TestPeer* peer, Session* session, VillageSession& v, uint32_t now);

}  // namespace testserver
