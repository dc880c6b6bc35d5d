// The world the peer serves: its maps with a revision per sector, the revision list a character
// gets on its first position report on a map, answers to sector requests in the form asked for,
// sector notes, the builder flag, and damaged sector traffic on demand.
//
// Script lines:
//   world <folder>                 serve NM<m>.MAP with revisions<m>.txt ("sector revision" lines)
//   sector-form <0|1|3|7>          answer sector requests in this form (0: the smallest)
//   sector-channel <86|90>         send sectors on this channel
//   no-sector-answers              log sector requests, answer none
//   builder <account>              give this account's characters the builder flag
//   start <x> <y> <map>            where new characters start
//   after <ms> hostile <map>       send every kind of damaged sector traffic for the map
#include <fstream>
#include <map>
#include <sstream>

#include "peer_internal.h"
#include "platform/paths.h"
#include "formats/whole_file.h"
#include "testserver/peer_sectors.h"

namespace testserver {

// One map's file bytes and a revision for each of its 1024 sectors, which default to 0. loaded is
// set after the first attempt, even a failed one, so nothing is read twice.
struct PeerMap {
    bool loaded = false;
    Bytes file;
    std::vector<uint16_t> revisions = std::vector<uint16_t>(1024, 0);
};

// Maps keyed by number and filled in by MapOf; std::map nodes keep their addresses, so pointers
// handed out below survive later inserts.
struct PeerWorld {
    std::map<int, PeerMap> maps;
};

namespace {

constexpr uint8_t kPositionReportChannel = 4;
constexpr uint8_t kSectorRequestChannel = 92;
constexpr uint8_t kSectorNoteChannel = 96;
constexpr uint8_t kBuilderFlagChannel = 81;
// The leading byte of a revision list; the list travels on the configured sector channel.
constexpr uint8_t kRevisionListForm = 0;

// Returns null when no world folder is set, when map is outside 0..127, or when NM<map>.MAP is
// missing or empty. The revisions file is optional. Pairs outside the sector or revision range are
// skipped, reading stops at the first unreadable token, and a later pair for a sector overrides an
// earlier one; for example, "12 300" sets sector 12 to 300.
PeerMap* MapOf(TestPeer* peer, int map) {
    if (peer->options.worldFolder.empty() || map < 0 || map > 127) return nullptr;
    if (!peer->world) peer->world = std::make_shared<PeerWorld>();
    PeerMap& entry = peer->world->maps[map];
    if (!entry.loaded) {
        entry.loaded = true;
        const std::string folder = peer->options.worldFolder;
        if (auto bytes = formats::ReadWholeFile(platform::JoinPath(folder, "NM" + std::to_string(map) + ".MAP")))
            entry.file = std::move(*bytes);
        std::ifstream revisions(platform::JoinPath(folder, "revisions" + std::to_string(map) + ".txt"));
        int sector = 0, revision = 0;
        while (revisions >> sector >> revision)
            if (sector >= 0 && sector < 1024 && revision >= 0 && revision < 65536)
                entry.revisions[static_cast<size_t>(sector)] = static_cast<uint16_t>(revision);
    }
    return entry.file.empty() ? nullptr : &entry;
}

// The payload is the form byte, the map byte, then 1024 revisions low byte first, 2050 bytes in
// all. With no map it returns "" and leaves revisionsSent false, so the next position report tries
// again.
std::string SendRevisionList(TestPeer* peer, Session* session) {
    PeerMap* map = MapOf(peer, session->map);
    if (map == nullptr) return "";
    Bytes list{kRevisionListForm, static_cast<uint8_t>(session->map)};
    for (uint16_t revision : map->revisions) {
        list.push_back(static_cast<uint8_t>(revision));
        list.push_back(static_cast<uint8_t>(revision >> 8));
    }
    SendToSession(peer, session, peer->options.sectorChannel, list);
    session->revisionsSent = true;
    return ", revision list of map " + std::to_string(session->map) + " sent";
}

// The payload is a map byte and a little-endian sector; for example, 02 05 01 asks for map 2,
// sector 261. A sector can reach 65535, hence the 1024 check.
std::string AnswerSectorRequest(TestPeer* peer, Session* session, const Bytes& payload) {
    if (payload.size() != 3) return "sector request of the wrong size";
    const int mapNumber = payload[0], sector = payload[1] | payload[2] << 8;
    std::string note = "sector request: map " + std::to_string(mapNumber) + " sector " + std::to_string(sector);
    if (!peer->options.answerSectors) return note + ", not answered";
    PeerMap* map = MapOf(peer, mapNumber);
    if (map == nullptr || sector >= 1024) return note + ", no such sector";
    int form = 0;
    // PeerSectorMessage reports in form the form it chose; an empty message means no form could
    // hold the sector.
    const Bytes message = PeerSectorMessage(PeerPlainSector(map->file, mapNumber, sector),
                                            map->revisions[static_cast<size_t>(sector)], peer->options.sectorForm, &form);
    if (message.empty()) return note + ", too big for any form";
    SendToSession(peer, session, peer->options.sectorChannel, message);
    return note + ", answered in form " + std::to_string(form) + " (" + std::to_string(message.size()) + " bytes)";
}

}  // namespace

// Edits made through this pointer are what later answers serve and what SavePeerMap writes.
Bytes* PeerMapFile(TestPeer* peer, int map) {
    PeerMap* entry = MapOf(peer, map);
    return entry != nullptr ? &entry->file : nullptr;
}

// Null for a sector outside 0..1023; a value stored here shows up in later revision lists and
// sector answers.
uint16_t* PeerSectorRevision(TestPeer* peer, int map, int sector) {
    PeerMap* entry = MapOf(peer, map);
    if (entry == nullptr || sector < 0 || sector >= 1024) return nullptr;
    return &entry->revisions[static_cast<size_t>(sector)];
}

// Sends a sector unasked and, unlike AnswerSectorRequest, ignores answerSectors.
std::string SendPeerSector(TestPeer* peer, Session* session, int mapNumber, int sector) {
    PeerMap* map = MapOf(peer, mapNumber);
    if (map == nullptr || sector < 0 || sector >= 1024) return "no such sector";
    int form = 0;
    const Bytes message = PeerSectorMessage(PeerPlainSector(map->file, mapNumber, sector),
                                            map->revisions[static_cast<size_t>(sector)], peer->options.sectorForm, &form);
    if (message.empty()) return "too big for any form";
    SendToSession(peer, session, peer->options.sectorChannel, message);
    return "sent in form " + std::to_string(form) + " (" + std::to_string(message.size()) + " bytes)";
}

// Only non-zero revisions are written, because loading treats an absent sector as 0. The map file
// is written first, and && skips the revisions file when that write fails.
bool SavePeerMap(TestPeer* peer, int mapNumber) {
    PeerMap* map = MapOf(peer, mapNumber);
    if (map == nullptr) return false;
    const std::string folder = peer->options.worldFolder;
    std::string revisions;
    for (size_t sector = 0; sector < map->revisions.size(); ++sector)
        if (map->revisions[sector] != 0) revisions += std::to_string(sector) + " " + std::to_string(map->revisions[sector]) + "\n";
    const std::string name = std::to_string(mapNumber);
    return formats::ReplaceFile(platform::JoinPath(folder, "NM" + name + ".MAP"),
                                std::string_view(reinterpret_cast<const char*>(map->file.data()), map->file.size())) &&
           formats::ReplaceFile(platform::JoinPath(folder, "revisions" + name + ".txt"), revisions);
}

// The comparison ignores case, so a builder line naming "Bob" matches the account "bob".
bool IsBuilder(const TestPeer* peer, const std::string& account) {
    for (const std::string& builder : peer->options.builders)
        if (LowerCase(builder) == LowerCase(account)) return true;
    return false;
}

// Resetting revisionsSent makes the first position report on this map send its revision list. The
// builder flag goes out before any Start call.
void OnCharacterEntered(TestPeer* peer, Session* session, const std::string& account, int map) {
    session->map = map;
    session->revisionsSent = false;
    if (IsBuilder(peer, account)) {
        SendToSession(peer, session, kBuilderFlagChannel, Bytes{1});
        AppendLog(peer, session, 0, {}, "builder flag sent to " + account);
    }
    StartVillage(peer, session);
    StartCharacter(peer, session);
    StartMagic(peer, session);
    StartItems(peer, session);
    StartMarket(peer, session);
    StartMail(peer, session);
    StartGuilds(peer, session);
    StartBoard(peer, session);
}

// Returns the note to be logged for the packet.
std::string HandleWorldPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload) {
    switch (channel) {
        case kPositionReportChannel: {
            std::string note = "position report";
            if (payload.size() >= 3) {
                // Byte 0 holds level and direction, then two packed15 numbers.
                size_t at = 1;
                // Reads a packed15 number: a byte with its high bit set is a 7-bit value on its
                // own (0x85 is 5); otherwise two bytes give a big-endian 15-bit value (0x01 0x2C
                // is 300). It returns false when the bytes run out, and then nothing is confirmed.
                auto packed = [&](int* value) {
                    if (at >= payload.size()) return false;
                    if (payload[at] & 0x80) {
                        *value = payload[at] & 0x7F;
                        at += 1;
                        return true;
                    }
                    if (at + 1 >= payload.size()) return false;
                    *value = payload[at] << 8 | payload[at + 1];
                    at += 2;
                    return true;
                };
                int x = 0, y = 0;
                if (packed(&x) && packed(&y)) {
                    // The level is the low three bits of byte 0.
                    note += " (" + std::to_string(x) + ", " + std::to_string(y) + ") level " + std::to_string(payload[0] & 7);
                    ConfirmVillagePosition(peer, session, x, y, payload[0] & 7);
                }
            }
            // This runs even for a short or unreadable report, so any report on an entered map can
            // trigger the list.
            if (session->map >= 0 && !session->revisionsSent) note += SendRevisionList(peer, session);
            return note;
        }
        case kSectorRequestChannel: return AnswerSectorRequest(peer, session, payload);
        case kSectorNoteChannel: {
            if (payload.size() != 2) return "note request of the wrong size";
            const int sector = payload[0] | payload[1] << 8;
            // The reply echoes the two sector bytes, followed by the text "sector N".
            Bytes note{payload[0], payload[1]};
            const std::string text = "sector " + std::to_string(sector);
            note.insert(note.end(), text.begin(), text.end());
            SendToSession(peer, session, kSectorNoteChannel, note);
            return "note request: sector " + std::to_string(sector);
        }
        case 107: return payload.size() == 1 ? "ground report " + std::to_string(payload[0]) : "ground report of the wrong size";
        default: {
            // The first handler that returns a non-empty note claims the packet, so this order
            // decides which module owns a shared channel.
            if (std::string party = HandlePartyPacket(peer, session, channel, payload); !party.empty()) return party;
            if (std::string guild = HandleGuildPacket(peer, session, channel, payload); !guild.empty()) return guild;
            if (std::string board = HandleBoardPacket(peer, session, channel, payload); !board.empty()) return board;
            const std::string village = HandleVillagePacket(peer, session, channel, payload);
            if (!village.empty()) return village;
            const std::string magic = HandleMagicPacket(peer, session, channel, payload);
            if (!magic.empty()) return magic;
            const std::string character = HandleCharacterPacket(peer, session, channel, payload);
            return character.empty() ? HandleItemsPacket(peer, session, channel, payload) : character;
        }
    }
}

// Returns false, with *error set, on a malformed line or a line no module claims.
bool ApplyWorldScriptLine(PeerOptions* options, TestPeer* peer, const std::string& line, std::string* error) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    auto bad = [&]() {
        if (error != nullptr) *error = "cannot read \"" + line + "\"";
        return false;
    };
    int value = 0;
    if (word == "world") {
        std::string folder;
        if (!(words >> folder)) return bad();
        options->worldFolder = folder;
    } else if (word == "sector-form") {
        if (!(words >> value) || (value != 0 && value != 1 && value != 3 && value != 7)) return bad();
        options->sectorForm = value;
    } else if (word == "sector-channel") {
        if (!(words >> value) || (value != 86 && value != 90)) return bad();
        options->sectorChannel = static_cast<uint8_t>(value);
    } else if (word == "no-sector-answers") {
        options->answerSectors = false;
    } else if (word == "builder") {
        std::string account;
        if (!(words >> account)) return bad();
        options->builders.push_back(account);
    } else if (word == "start") {
        int x = 0, y = 0, map = 0;
        if (!(words >> x >> y >> map) || x < 0 || x > 511 || y < 0 || y > 511 || map < 0 || map > 127) return bad();
        options->newCharacterX = x;
        options->newCharacterY = y;
        options->newCharacterMap = map;
    } else if (const int scene = ApplySceneScriptLine(options, line, error); scene != 0) {
        return scene > 0;
    } else if (word == "after" && peer != nullptr) {
        int ms = 0, map = 0;
        std::string hostile;
        if (!(words >> ms >> hostile >> map) || ms < 0 || hostile != "hostile" || map < 0 || map > 255) return bad();
        // Every payload is scheduled at the same delay, on channel 86, whatever sector-channel
        // says.
        for (const Bytes& payload : HostileSectorTraffic(map)) ScheduleSend(peer, static_cast<uint32_t>(ms), 86, payload);
    } else {
        // Each module sets recognised when the line is its own. A module that returns false ends
        // the search with its error.
        bool recognised = false;
        if (!ApplyVillageScriptLine(options, line, &recognised, error)) return false;
        if (!recognised && !ApplyCharacterScriptLine(options, line, &recognised, error)) return false;
        if (!recognised && !ApplyMagicScriptLine(options, line, &recognised, error)) return false;
        if (!recognised && !ApplyItemsScriptLine(options, line, &recognised, error)) return false;
        if (!recognised && !ApplyMarketScriptLine(options, line, &recognised, error)) return false;
        if (!recognised && !ApplyGuildScriptLine(options, line, &recognised, error)) return false;
        if (!recognised && !ApplyBoardScriptLine(options, line, &recognised, error)) return false;
        if (!recognised && !ApplyChaosScriptLine(options, line, &recognised, error)) return false;
        if (!recognised && !ApplyPartyScriptLine(options, line, &recognised, error)) return false;
        if (!recognised) return bad();
    }
    return true;
}

}  // namespace testserver
