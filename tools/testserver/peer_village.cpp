// The living village: what a character sees around it once it entered the game. Each part is
// switched on by its script line and kept in its own file:
//   village                       every part below
//   village-own                   the own slot and name (peer_village_own.cpp)
//   village-bots                  two players walking round the square (peer_village_bots.cpp)
//   village-monsters              monsters of each kind in their pen (peer_village_monsters.cpp)
//   village-named                 a monster whose looks the client asks for (peer_village_monsters.cpp)
//   village-respawn [<ms>]        a monster killed and back every <ms> (20000)
//   village-items                 ground items, a gate, decorations (peer_village_items.cpp)
//   village-name-delay <ms>       answer name requests this long after they came
//   village-look-every <ms>       the bots change their look this often (6000)
//   village-teleport <ms> <x> <y>             teleport the player within the map (peer_village_moves.cpp)
//   village-map-change <ms> <map> <x> <y>     move the player to another map (any number: the client checks)
#include <sstream>

#include "peer_village.h"

namespace testserver {

namespace vc = village_channel;

void PutPacked15(Bytes& out, uint32_t value) {
    value &= 0x7FFF;
    if (value < 128) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
    } else {
        out.push_back(static_cast<uint8_t>(value >> 8));
        out.push_back(static_cast<uint8_t>(value));
    }
}

void PutVar31(Bytes& out, uint32_t value) {
    if (value < (1u << 23)) {
        out.push_back(static_cast<uint8_t>(0x80 | (value >> 16)));
        out.push_back(static_cast<uint8_t>(value));
        out.push_back(static_cast<uint8_t>(value >> 8));
    } else {
        out.push_back(static_cast<uint8_t>((value >> 24) & 0x7F));
        out.push_back(static_cast<uint8_t>(value));
        out.push_back(static_cast<uint8_t>(value >> 8));
        out.push_back(static_cast<uint8_t>(value >> 16));
    }
}

void PutLe16(Bytes& out, int value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void StartVillage(TestPeer* peer, Session* session) {
    const PeerOptions::Village& options = peer->options.village;
    if (!options.own && !options.bots && !options.monsters && !options.named && !options.respawn && !options.items &&
        options.moves.empty())
        return;
    session->village = std::make_shared<VillageSession>();
    VillageSession& v = *session->village;
    v.startedMs = PeerNow(peer);
    v.rng = 0x5eed + session->id;
    v.nextSummaryMs = v.startedMs + 10000;
    if (options.own) StartVillageOwn(peer, session, v);
    if (options.items) StartVillageItems(peer, session, v);
    if (options.bots) StartVillageBots(peer, session, v);
    if (options.monsters || options.named || options.respawn) StartVillageMonsters(peer, session, v);
}

void ServiceVillage(TestPeer* peer, Session* session, uint32_t now) {
    if (!session->village) return;
    VillageSession& v = *session->village;
    ServiceVillageBots(peer, session, v, now);
    ServiceVillageMonsters(peer, session, v, now);
    ServiceVillageMoves(peer, session, v, now);
    if (static_cast<int32_t>(now - v.nextSummaryMs) >= 0) {
        v.nextSummaryMs = now + 10000;
        size_t alive = 0;
        for (const VillageMonster& m : v.monsters) alive += m.alive ? 1 : 0;
        AppendLog(peer, session, 0, {},
                  "village: " + std::to_string(v.bots.size()) + " bots (" + std::to_string(v.botMoves) + " moves), " +
                      std::to_string(alive) + "/" + std::to_string(v.monsters.size()) + " monsters (" +
                      std::to_string(v.steps) + " steps, " + std::to_string(v.refreshes) + " refreshes, " +
                      std::to_string(v.deaths) + " deaths, " + std::to_string(v.respawns) + " respawns), " +
                      std::to_string(v.nameAnswers) + " names and " + std::to_string(v.lookAnswers) + " looks answered");
    }
}

std::string HandleVillagePacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload) {
    static VillageSession none;
    VillageSession& v = session->village ? *session->village : none;
    switch (channel) {
    case vc::kNameRequest: return AnswerNameRequest(peer, session, v, payload);
    case vc::kAppearanceRequest: return AnswerAppearanceRequest(peer, session, v, payload);
    case vc::kMonsterAppearanceRequest: return AnswerMonsterAppearance(peer, session, v, payload);
    default: return "";
    }
}

bool ApplyVillageScriptLine(PeerOptions* options, const std::string& line, bool* recognised, std::string* error) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    *recognised = true;
    PeerOptions::Village& v = options->village;
    auto number = [&](uint32_t* value) {
        long long n = -1;
        if (!(words >> n) || n < 0 || n > 3600000) {
            if (error != nullptr) *error = "cannot read \"" + line + "\"";
            return false;
        }
        *value = static_cast<uint32_t>(n);
        return true;
    };
    if (word == "village") {
        v.own = v.bots = v.monsters = v.named = v.respawn = v.items = true;
    } else if (word == "village-own") {
        v.own = true;
    } else if (word == "village-bots") {
        v.bots = true;
    } else if (word == "village-monsters") {
        v.monsters = true;
    } else if (word == "village-named") {
        v.named = true;
    } else if (word == "village-respawn") {
        v.respawn = true;
        uint32_t ms = 0;
        if (words >> std::ws && !words.eof()) {
            if (!number(&ms)) return false;
            if (ms < 1000) {
                if (error != nullptr) *error = "a respawn faster than once a second: \"" + line + "\"";
                return false;
            }
            v.respawnEveryMs = ms;
        }
    } else if (word == "village-teleport" || word == "village-map-change") {
        PeerOptions::Village::Move move;
        long long ms = -1, map = -1, x = -1, y = -1;
        const bool teleport = word == "village-teleport";
        if (!(words >> ms) || (!teleport && !(words >> map)) || !(words >> x >> y) || ms < 0 || x < -32768 || x > 32767 ||
            y < -32768 || y > 32767 || map > 65535) {
            if (error != nullptr) *error = "cannot read \"" + line + "\"";
            return false;
        }
        move.afterMs = static_cast<uint32_t>(ms);
        move.map = teleport ? -1 : static_cast<int>(map);
        move.x = static_cast<int>(x);
        move.y = static_cast<int>(y);
        v.moves.push_back(move);
    } else if (word == "village-items") {
        v.items = true;
    } else if (word == "village-name-delay") {
        return number(&v.nameDelayMs);
    } else if (word == "village-look-every") {
        if (!number(&v.lookEveryMs)) return false;
        if (v.lookEveryMs == 0) v.lookEveryMs = 1;
    } else {
        *recognised = false;
    }
    return true;
}

}  // namespace testserver
