// Monsters of each demo kind wandering in the pen east of the square: a step now and then to a free
// tile of the pen (never onto its fence), the full state of all of them every two seconds so the
// client never lets one expire, a named creature whose looks the client asks for, and one monster
// killed and back again every so often.
#include "peer_village.h"

namespace testserver {
namespace {

namespace vc = village_channel;

// The pen's fence stands on these lines; monsters keep to the tiles inside.
constexpr int kPenFirstX = 270, kPenLastX = 280, kPenFirstY = 242, kPenLastY = 250;
// Wandering monsters are kept in v.monsters and driven by the session's random generator v.rng.
// StartVillageMonsters builds the enabled ones (numbers 1 to 5 for the kinds, 7 for the named one,
// 9 for the respawning one), places each on a free inner tile and sends all their full states in
// one message led by the map byte. Each ServiceVillageMonsters pass batches the due steps into one
// message, kills or revives the respawning monster, and resends every living monster's full state
// every two seconds. AnswerMonsterAppearance replies only for the named monster.
constexpr uint32_t kStepMs = 1100;
constexpr uint32_t kRefreshMs = 2000;
constexpr uint32_t kRespawnAfterMs = 3000;

// Demo monster types (monsters.dat) with their bodies (resource.msl); the goblin is humanoid.
struct Kind {
    int type, body;
};
constexpr Kind kKinds[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 6}};
constexpr int kNamedType = 7, kNamedBody = 3, kNamedNumber = 7;
constexpr int kRespawnType = 2, kRespawnBody = 2, kRespawnNumber = 9;
const char kNamedName[] = "Warden Osk";

// Strict bounds keep monsters off the fence lines: x runs from 271 to 279 and y from 243 to 249.
bool InsidePen(int x, int y) { return x > kPenFirstX && x < kPenLastX && y > kPenFirstY && y < kPenLastY; }

// Dead monsters and the asking monster itself never block a tile, so a dead monster's tile counts
// as free for the others.
bool Taken(const VillageSession& v, const VillageMonster& self, int x, int y) {
    for (const VillageMonster& m : v.monsters)
        if (&m != &self && m.alive && m.x == x && m.y == y) return true;
    return false;
}

// The low 7 bits are zero, type sits in bits 7 to 14, body in 15 to 22 and facing in 23 to 25;
// type 2, body 2, facing 0 gives 0x10100, written little-endian as 00 01 01 00.
uint32_t StateWord(const VillageMonster& m) {
    return 0u | (static_cast<uint32_t>(m.type) << 7) | (static_cast<uint32_t>(m.body) << 15) |
           (static_cast<uint32_t>(m.facing & 7) << 23);
}

// The number times four (low two bits 0, where Step uses 2), then the state word, then x | y << 9
// through PutVar31; x = 275 and y = 246 give 126227, which is below 1 << 23, so it goes out as the
// three bytes 0x81 0x13 0xED.
void FullState(Bytes& out, const VillageMonster& m) {
    PutPacked15(out, static_cast<uint32_t>(m.number) * 4);
    const uint32_t v = StateWord(m);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    PutVar31(out, static_cast<uint32_t>(m.x) | static_cast<uint32_t>(m.y) << 9);
}

// Packs facing into bits 0 to 2, x into bits 3 to 11 and the low three bits of y into bits 12 to
// 14, then sends y >> 3 as a byte; x = 275, y = 246, facing 1 gives 26777, sent as 0x68 0x99, then
// 30.
void Step(Bytes& out, const VillageMonster& m) {
    PutPacked15(out, static_cast<uint32_t>(m.number) * 4 + 2);
    PutPacked15(out, static_cast<uint32_t>(m.x) << 3 | static_cast<uint32_t>(m.facing & 7) | (static_cast<uint32_t>(m.y) & 7) << 12);
    out.push_back(static_cast<uint8_t>(m.y >> 3));
}

int FacingOf(int dx, int dy) {
    if (dx > 0 && dy > 0) return 5;
    if (dx < 0 && dy < 0) return 4;
    if (dx < 0 && dy > 0) return 6;
    if (dx > 0 && dy < 0) return 7;
    if (dx > 0) return 1;
    if (dx < 0) return 0;
    return dy > 0 ? 3 : 2;
}

// Random(9) gives 0 to 8 and Random(7) gives 0 to 6, so tiles land exactly in InsidePen's range;
// if all 100 tries hit taken tiles, the last tile is kept anyway.
void Place(VillageSession& v, VillageMonster& m) {
    for (int tries = 0; tries < 100; ++tries) {
        m.x = kPenFirstX + 1 + static_cast<int>(v.Random(kPenLastX - kPenFirstX - 1));
        m.y = kPenFirstY + 1 + static_cast<int>(v.Random(kPenLastY - kPenFirstY - 1));
        if (!Taken(v, m, m.x, m.y)) return;
    }
}

}  // namespace

void StartVillageMonsters(TestPeer* peer, Session* session, VillageSession& v) {
    const PeerOptions::Village& options = peer->options.village;
    const uint32_t now = PeerNow(peer);
    // Only the kinds use this counter, so they get 1 to 5 whatever else is enabled, apart from the
    // named 7 and the respawning 9.
    int number = 1;
    if (options.monsters) {
        for (const Kind& kind : kKinds) {
            VillageMonster m;
            m.number = number++;
            m.type = kind.type;
            m.body = kind.body;
            v.monsters.push_back(m);
        }
    }
    if (options.named) {
        VillageMonster m;
        m.number = kNamedNumber;
        m.type = kNamedType;
        m.body = kNamedBody;
        m.named = true;
        v.monsters.push_back(m);
    }
    if (options.respawn) {
        VillageMonster m;
        m.number = kRespawnNumber;
        m.type = kRespawnType;
        m.body = kRespawnBody;
        m.respawns = true;
        v.monsters.push_back(m);
        // The first kill falls respawnEveryMs after the start.
        v.nextKillMs = now + options.respawnEveryMs;
    }
    Bytes all = {static_cast<uint8_t>(session->map)};
    // Monsters are placed in order, each checked against those placed before it; the ones not yet
    // placed still sit at (0, 0), outside the pen.
    for (VillageMonster& m : v.monsters) {
        Place(v, m);
        // Each first step waits 500 to 1599 ms, so the monsters do not all move on the same pass.
        m.nextStepMs = now + 500 + v.Random(kStepMs);
        FullState(all, m);
    }
    SendToSession(peer, session, vc::kMonsters, all);
    v.nextRefreshMs = now + kRefreshMs;
    AppendLog(peer, session, 0, {}, "village: " + std::to_string(v.monsters.size()) + " monsters in the pen");
}

void ServiceVillageMonsters(TestPeer* peer, Session* session, VillageSession& v, uint32_t now) {
    if (v.monsters.empty()) return;
    const uint8_t map = static_cast<uint8_t>(session->map);
    Bytes steps = {map};
    for (VillageMonster& m : v.monsters) {
        if (!m.alive || static_cast<int32_t>(now - m.nextStepMs) < 0) continue;
        // The next try is scheduled before the move is checked, so a refused move also waits 1100
        // to 1499 ms.
        m.nextStepMs = now + kStepMs + v.Random(400);
        const int dx = static_cast<int>(v.Random(3)) - 1, dy = static_cast<int>(v.Random(3)) - 1;
        // A random step of -1, 0 or 1 on each axis is dropped when it stands still, crosses the
        // fence or lands on a living monster.
        if ((dx == 0 && dy == 0) || !InsidePen(m.x + dx, m.y + dy) || Taken(v, m, m.x + dx, m.y + dy)) continue;
        m.x += dx;
        m.y += dy;
        m.facing = FacingOf(dx, dy);
        Step(steps, m);
        ++v.steps;
    }
    // Sent only when at least one step follows the map byte.
    if (steps.size() > 1) SendToSession(peer, session, vc::kMonsters, steps);

    const PeerOptions::Village& options = peer->options.village;
    for (VillageMonster& m : v.monsters) {
        if (!m.respawns) continue;
        // The kill timer counts from the kill itself; with respawnEveryMs at 20000, the monster
        // stays dead for 3000 ms and then lives about 17000 ms.
        if (m.alive && options.respawn && static_cast<int32_t>(now - v.nextKillMs) >= 0) {
            v.nextKillMs = now + options.respawnEveryMs;
            m.alive = false;
            m.diedAtMs = now;
            Bytes death;
            // The death message holds only the packed number, with no map byte.
            PutPacked15(death, static_cast<uint32_t>(m.number));
            SendToSession(peer, session, vc::kMonsterDeath, death);
            ++v.deaths;
            AppendLog(peer, session, 0, {}, "village: monster " + std::to_string(m.number) + " killed at (" +
                                                std::to_string(m.x) + ", " + std::to_string(m.y) + ")");
        } else if (!m.alive && now - m.diedAtMs >= kRespawnAfterMs) {
            // Revived 3000 ms after its death on a fresh random tile, announced with a single full
            // state.
            m.alive = true;
            Place(v, m);
            Bytes back = {map};
            FullState(back, m);
            SendToSession(peer, session, vc::kMonsters, back);
            ++v.respawns;
            AppendLog(peer, session, 0, {}, "village: monster " + std::to_string(m.number) + " back at (" +
                                                std::to_string(m.x) + ", " + std::to_string(m.y) + ")");
        }
    }

    if (static_cast<int32_t>(now - v.nextRefreshMs) >= 0) {
        v.nextRefreshMs = now + kRefreshMs;
        Bytes all = {map};
        // Dead monsters are left out; if none is alive, the message is the map byte alone.
        for (const VillageMonster& m : v.monsters)
            if (m.alive) FullState(all, m);
        SendToSession(peer, session, vc::kMonsters, all);
        ++v.refreshes;
    }
}

std::string AnswerMonsterAppearance(TestPeer* peer, Session* session, VillageSession& v, const Bytes& payload) {
    if (payload.size() != 3) return "monster appearance request of the wrong size";
    // The payload is a map byte and the monster number little-endian; the requested map only goes
    // into the note, and the reply carries session->map.
    const int map = payload[0], number = payload[1] | payload[2] << 8;
    std::string note = "monster appearance request: map " + std::to_string(map) + " monster " + std::to_string(number);
    for (const VillageMonster& m : v.monsters) {
        // Only a monster flagged as named matches, so asking for 1 to 5 or 9 gets the not-found
        // note.
        if (m.number != number || !m.named) continue;
        Bytes b = {static_cast<uint8_t>(session->map)};
        PutLe16(b, number);
        std::string name = kNamedName;
        // Padded with spaces, or cut, to exactly 16 bytes.
        name.resize(16, ' ');
        b.insert(b.end(), name.begin(), name.end());
        PutLe16(b, 0);  // a dressed figure
        for (int item : {3, 0, 14, 16, 18, 12}) PutLe16(b, item);  // weapon, shield, helmet, gloves, boots, armour
        b.push_back(0);
        SendToSession(peer, session, vc::kMonsterAppearance, b);
        (void)peer;
        return note + ", sent";
    }
    return note + ", no such named monster";
}

}  // namespace testserver
