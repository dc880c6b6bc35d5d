// The map editor's uploads as a server takes them: five packets per sector, in this order, the
// attribute block (95), the sector payload (93), an empty end (94), "PING!" on the keep-alive
// channel (22) and the 3-byte header (188). Each packet is checked and logged; a whole upload from a
// builder whose header equals the payload's is written into the peer's copy of the map, the
// sector's revision is raised and the sector is sent back, as the real server answers a change.
// Anything out of order or of the wrong size ends the upload with a log line and changes nothing.
// Builders also get spawn entries (28 asks, 45 answers, 29 saves) and scripts (54 asks, 76 answers,
// 53 submits) from a small store the peer keeps, and every save and submission is logged.
#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "peer_internal.h"
#include "formats/map_layout.h"
#include "testserver/peer_sectors.h"

namespace testserver {

// Holds one session's upload in progress. The attribute block is kept so the payload's first three
// bytes can be checked against it, and the payload is kept until the header arrives to be checked
// and applied. Refuse and a finished upload both reset it to step 0.
struct EditorSession {
    int step = 0;  // the packet expected next: 0 attributes, 1 payload, 2 end, 3 PING!, 4 header
    Bytes attributes;
    Bytes payload;
};

namespace {

constexpr uint8_t kAttributesChannel = 95, kPayloadChannel = 93, kEndChannel = 94, kPingChannel = 22, kHeaderChannel = 188;
constexpr size_t kAttributeBytes = 2051;
constexpr size_t kLargestPayload = 32767;
// Every storey record in a payload and in the map file has this size, and the links between
// records step by it.
constexpr size_t kRecordBytes = formats::kLevelRecordSize;

// Reads a little-endian 32-bit value. The top byte is widened to uint32_t before the shift by 24,
// so a byte of 0x80 or more does not shift into an int's sign bit.
uint32_t U32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24; }
void Set32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Reads the map byte and the little-endian sector from the first three bytes: for example 2, 0x05,
// 0x01 gives "map 2 sector 261". Every caller passes a buffer whose size was checked first or
// which was stored after such a check.
std::string Where(const Bytes& header) {
    return "map " + std::to_string(header[0]) + " sector " + std::to_string(header[1] | header[2] << 8);
}

// Writes the sector of a plain payload into a map file: the cells of the sector get the payload's
// floors and heights, and their storeys are appended as new records (the old ones stay unlinked).
bool ApplyPlainSector(Bytes& file, const Bytes& payload, std::string* problem) {
    // The cells written below live inside the index, so the file must at least hold it.
    if (file.size() < formats::kMapIndexSize) {
        *problem = "the peer's map file is short";
        return false;
    }
    const int sector = payload[1] | payload[2] << 8;
    // Sectors form a 32 by 32 grid, so 1024 and above name no sector; a value read from two bytes
    // is never negative.
    if (sector >= 1024) {
        *problem = "sector " + std::to_string(sector) + " does not exist";
        return false;
    }
    // Every chain is read before anything is written, so a bad link changes nothing.
    struct Cell {
        uint32_t word;
        std::vector<size_t> records;
    };
    std::vector<Cell> cells(256);
    for (size_t c = 0; c < 256; ++c) {
        // The 256 cells of a 16 by 16 sector sit 8 bytes apart from kSectorCellsAt.
        const uint8_t* cell = payload.data() + kSectorCellsAt + c * 8;
        cells[c].word = U32(cell);
        uint32_t link = cells[c].word & formats::kCellLinkMask;
        while (link != 0) {
            // A link must point into the records area, land on a record boundary and leave a whole
            // record inside the payload. A chain may not grow past kMapChainLimit records.
            if (link < kSectorRecordsAt || (link - kSectorRecordsAt) % kRecordBytes != 0 || link + kRecordBytes > payload.size() ||
                cells[c].records.size() == formats::kMapChainLimit) {
                *problem = "cell " + std::to_string(c) + " has a bad link " + std::to_string(link);
                return false;
            }
            cells[c].records.push_back(link);
            // A record's first four bytes link to the next record. Requiring each link to be
            // larger than the last means a chain cannot loop and always ends.
            const uint32_t next = U32(payload.data() + link);
            if (next != 0 && next <= link) {
                *problem = "cell " + std::to_string(c) + " links backwards";
                return false;
            }
            link = next;
        }
    }
    // Records go after whole ones; the first slot after the index is never a link target.
    size_t end = formats::kMapIndexSize + ((file.size() - formats::kMapIndexSize) / kRecordBytes) * kRecordBytes;
    if (end == formats::kMapIndexSize) end += kRecordBytes;
    file.resize(end, 0);
    // The high five bits give the sector's x and the low five bits its y: sector 33 starts at x
    // 16, y 16.
    const int x0 = (sector >> 5 & 31) * 16, y0 = (sector & 31) * 16;
    for (size_t c = 0; c < 256; ++c) {
        // Payload cells run through y first: c 17 is x0 + 1, y0 + 1.
        const size_t tile = formats::MapTile(static_cast<size_t>(x0) + c / 16, static_cast<size_t>(y0) + c % 16);
        uint8_t* cell = file.data() + tile * formats::kMapCellSize;
        // The cell's new link is the offset where its first copied record will start, or 0 for an
        // empty chain.
        const uint32_t first = cells[c].records.empty() ? 0 : static_cast<uint32_t>(file.size());
        for (size_t k = 0; k < cells[c].records.size(); ++k) {
            const size_t at = file.size();
            file.insert(file.end(), payload.begin() + static_cast<std::ptrdiff_t>(cells[c].records[k]),
                        payload.begin() + static_cast<std::ptrdiff_t>(cells[c].records[k] + kRecordBytes));
            // The copies sit back to back, so each one's link is rewritten to the next copy's
            // offset and the last gets 0. The links that came from the payload are not kept.
            Set32(file.data() + at, k + 1 < cells[c].records.size() ? static_cast<uint32_t>(at + kRecordBytes) : 0);
        }
        cell = file.data() + tile * formats::kMapCellSize;  // the insertions may have moved the bytes
        // Keeps the payload's height bits and replaces its link bits with the offset into the
        // file.
        Set32(cell, (cells[c].word & formats::kCellHeightMask) | first);
        // The cell's second four bytes are taken from the payload unchanged.
        std::copy_n(payload.data() + kSectorCellsAt + c * 8 + 4, 4, cell + 4);
    }
    return true;
}

// The spawn entries and scripts the peer keeps for builders, per peer.
constexpr uint8_t kSpawnRequestChannel = 28, kSpawnSaveChannel = 29, kSpawnEntryChannel = 45;
constexpr uint8_t kScriptSubmitChannel = 53, kScriptLoadChannel = 54, kScriptRecordChannel = 76;

// Field order matches the order in which the spawn answer writes them.
struct Spawn {
    uint8_t type = 0, delay = 0;
    uint16_t x1 = 0, x2 = 0, y1 = 0, y2 = 0, x = 0, y = 0, flags = 0;
    std::string script;
};
struct Script {
    std::string speaker;
    std::array<uint16_t, 7> numbers{};
    uint8_t gender = 0;
    std::string text;
};
// Each new store starts with one spawn in slot 5 and one script named "welcome".
struct BuilderStore {
    std::map<int, Spawn> spawns{{5, Spawn{1, 30, 259, 265, 259, 265, 262, 262, 0, "guard"}}};
    std::map<std::string, Script> scripts{{"welcome", Script{"Warden", {3, 1, 2, 0, 0, 0, 4}, 1, "Hello, traveller.\n"}}};
};

// A function-local static keyed by the peer's address. The first lookup for a peer creates its
// store with those defaults, and stores are never removed.
BuilderStore& StoreOf(const TestPeer* peer) {
    static std::map<const TestPeer*, BuilderStore> stores;
    return stores[peer];
}

uint16_t Load16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
void Put16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Names travel as exactly 16 bytes: longer names are cut and shorter ones padded with spaces.
void PutName(Bytes& out, const std::string& name) {
    std::string padded = name.substr(0, 16);
    padded.resize(16, ' ');
    out.insert(out.end(), padded.begin(), padded.end());
}
// Trailing spaces and NULs are stripped, so a name that ends in spaces does not survive a round
// trip through PutName.
std::string NameAt(const uint8_t* at) {
    std::string name(reinterpret_cast<const char*>(at), 16);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    return name;
}

std::string HandleBuilderRequest(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload) {
    // Each of the four builder requests is refused before anything is read or stored.
    if (!IsBuilder(peer, session->account)) return "builder request on channel " + std::to_string(channel) + " refused: not a builder";
    BuilderStore& store = StoreOf(peer);
    switch (channel) {
        case kSpawnRequestChannel: {
            // The request is the map byte and a little-endian slot.
            if (payload.size() != 3) return "spawn request of the wrong size (" + std::to_string(payload.size()) + ")";
            const int slot = Load16(payload.data() + 1);
            // An unknown slot is answered with a default Spawn: zero numbers and an empty script
            // name. The answer is 32 bytes: type, delay, six coordinates, the name, then the
            // flags.
            const Spawn spawn = store.spawns.count(slot) ? store.spawns[slot] : Spawn{};
            Bytes entry{spawn.type, spawn.delay};
            for (uint16_t v : {spawn.x1, spawn.x2, spawn.y1, spawn.y2, spawn.x, spawn.y}) Put16(entry, v);
            PutName(entry, spawn.script);
            Put16(entry, spawn.flags);
            SendToSession(peer, session, kSpawnEntryChannel, entry);
            return "spawn request: map " + std::to_string(payload[0]) + " slot " + std::to_string(slot) + ", answered";
        }
        case kSpawnSaveChannel: {
            // The save is 36 bytes: map, slot, type, a 16-bit delay, seven 16-bit fields ending
            // with flags, then the 16-byte script name at 20. Flags come before the name here and
            // after it in the answer.
            if (payload.size() != 36) return "spawn save of the wrong size (" + std::to_string(payload.size()) + ")";
            const int slot = Load16(payload.data() + 1);
            Spawn spawn;
            spawn.type = payload[3];
            // Spawn keeps the delay in one byte, so it is clamped: a delay of 300 is stored as 255
            // but logged as 300.
            spawn.delay = static_cast<uint8_t>(std::min<int>(Load16(payload.data() + 4), 255));
            uint16_t* fields[] = {&spawn.x1, &spawn.x2, &spawn.y1, &spawn.y2, &spawn.x, &spawn.y, &spawn.flags};
            for (size_t i = 0; i < 7; ++i) *fields[i] = Load16(payload.data() + 6 + 2 * i);
            spawn.script = NameAt(payload.data() + 20);
            store.spawns[slot] = spawn;
            return "spawn saved: map " + std::to_string(payload[0]) + " slot " + std::to_string(slot) + " monster " +
                   std::to_string(spawn.type) + " delay " + std::to_string(Load16(payload.data() + 4)) + " x " +
                   std::to_string(spawn.x1) + "-" + std::to_string(spawn.x2) + " y " + std::to_string(spawn.y1) + "-" +
                   std::to_string(spawn.y2) + " at (" + std::to_string(spawn.x) + ", " + std::to_string(spawn.y) + ") flags " +
                   std::to_string(spawn.flags) + " script \"" + spawn.script + "\"";
        }
        case kScriptLoadChannel: {
            // The load request carries only the 16-byte script name.
            if (payload.size() != 16) return "script load of the wrong size (" + std::to_string(payload.size()) + ")";
            const std::string name = NameAt(payload.data());
            const auto found = store.scripts.find(name);
            // An unknown name gets an empty script, but the record still carries the requested
            // name.
            const Script script = found != store.scripts.end() ? found->second : Script{};
            Bytes record;
            PutName(record, name);
            PutName(record, script.speaker);
            for (uint16_t v : script.numbers) Put16(record, v);
            record.push_back(script.gender);
            Put16(record, static_cast<uint16_t>(script.text.size()));
            record.insert(record.end(), script.text.begin(), script.text.end());
            SendToSession(peer, session, kScriptRecordChannel, record);
            return "script load \"" + name + "\"" + (found != store.scripts.end() ? ", answered" : ", unknown: an empty one sent");
        }
        // Only the script submission channel reaches this case, because HandleEditorPacket routes
        // just these four channels here.
        default: {
            // 47 bytes is name, speaker, seven numbers and gender. The text is the rest of the
            // packet, with no length field as the load record has. A submission under an existing
            // name replaces it.
            if (payload.size() < 47) return "script submission of the wrong size (" + std::to_string(payload.size()) + ")";
            Script script;
            const std::string name = NameAt(payload.data());
            script.speaker = NameAt(payload.data() + 16);
            for (size_t i = 0; i < 7; ++i) script.numbers[i] = Load16(payload.data() + 32 + 2 * i);
            script.gender = payload[46];
            script.text.assign(payload.begin() + 47, payload.end());
            store.scripts[name] = script;
            return "script submitted: \"" + name + "\" by \"" + script.speaker + "\" (" + std::to_string(script.text.size()) +
                   " bytes of text)";
        }
    }
}

// Resetting to step 0 means the next upload must start again with an attribute block.
std::string Refuse(EditorSession& upload, const std::string& why) {
    upload = EditorSession{};
    return "upload refused: " + why;
}

}  // namespace

bool HandleEditorPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload, std::string* note) {
    // Builder requests are handled before any upload state is created and never touch it.
    if (channel == kSpawnRequestChannel || channel == kSpawnSaveChannel || channel == kScriptLoadChannel ||
        channel == kScriptSubmitChannel) {
        *note = HandleBuilderRequest(peer, session, channel, payload);
        return true;
    }
    // Returning false leaves every other channel to the other handlers.
    if (channel != kAttributesChannel && channel != kPayloadChannel && channel != kEndChannel && channel != kHeaderChannel &&
        channel != kPingChannel)
        return false;
    // The upload state is created on the first upload packet and kept on the session.
    if (!session->editor) session->editor = std::make_shared<EditorSession>();
    EditorSession& upload = *session->editor;
    // The keep-alive belongs to an upload only right after its end packet.
    if (channel == kPingChannel && upload.step != 3) return false;
    static constexpr uint8_t kOrder[] = {kAttributesChannel, kPayloadChannel, kEndChannel, kPingChannel, kHeaderChannel};
    // Any upload channel out of turn ends the upload. For example, a sector payload arriving at
    // step 0 is refused, and the next upload must begin with an attribute block.
    if (channel != kOrder[upload.step]) {
        *note = Refuse(upload, "channel " + std::to_string(channel) + " while channel " + std::to_string(kOrder[upload.step]) +
                                   " was due");
        return true;
    }
    switch (upload.step) {
        case 0:
            // The builder check is made only on the first packet; the steps that follow rely on
            // it.
            if (!IsBuilder(peer, session->account)) {
                *note = Refuse(upload, "the account " + session->account + " is not a builder");
                return true;
            }
            if (payload.size() != kAttributeBytes) {
                *note = Refuse(upload, "attribute block of " + std::to_string(payload.size()) + " bytes");
                return true;
            }
            upload.attributes = payload;
            upload.step = 1;
            *note = "upload 1/5: attribute block of " + Where(payload) + " (2051 bytes)";
            return true;
        case 1:
            // The payload must hold the area before the records plus a whole number of records,
            // and the log counts those records.
            if (payload.size() < kSectorRecordsAt || payload.size() > kLargestPayload ||
                (payload.size() - kSectorRecordsAt) % kRecordBytes != 0) {
                *note = Refuse(upload, "sector payload of " + std::to_string(payload.size()) + " bytes");
                return true;
            }
            // The map byte and sector of the payload must equal those of the attribute block.
            if (!std::equal(payload.begin(), payload.begin() + 3, upload.attributes.begin())) {
                *note = Refuse(upload, "the payload is of " + Where(payload) + ", the attribute block of " + Where(upload.attributes));
                return true;
            }
            upload.payload = payload;
            upload.step = 2;
            *note = "upload 2/5: sector payload of " + Where(payload) + " (" + std::to_string(payload.size()) + " bytes, " +
                    std::to_string((payload.size() - kSectorRecordsAt) / kRecordBytes) + " records)";
            return true;
        case 2:
            if (!payload.empty()) {
                *note = Refuse(upload, "end packet of " + std::to_string(payload.size()) + " bytes");
                return true;
            }
            upload.step = 3;
            *note = "upload 3/5: end";
            return true;
        case 3:
            if (payload != Bytes{'P', 'I', 'N', 'G', '!'}) {
                *note = Refuse(upload, "the keep-alive after the end is not PING!");
                return true;
            }
            upload.step = 4;
            *note = "upload 4/5: PING!";
            return true;
        // Step 4 leaves the switch, and the header is handled below.
        default: break;
    }
    // The header closes the upload.
    if (payload.size() != 3 || !std::equal(payload.begin(), payload.end(), upload.payload.begin())) {
        *note = Refuse(upload, "the header does not match the payload's (" + Where(upload.payload) + ")");
        return true;
    }
    const int map = payload[0], sector = payload[1] | payload[2] << 8;
    // Either lookup gives null when the peer does not serve that map or sector.
    Bytes* file = PeerMapFile(peer, map);
    uint16_t* revision = PeerSectorRevision(peer, map, sector);
    if (file == nullptr || revision == nullptr) {
        *note = Refuse(upload, "the peer serves no " + Where(payload));
        return true;
    }
    std::string problem;
    // ApplyPlainSector checks everything before it writes, so a refusal here leaves the map file
    // unchanged.
    if (!ApplyPlainSector(*file, upload.payload, &problem)) {
        *note = Refuse(upload, problem);
        return true;
    }
    *revision = static_cast<uint16_t>(*revision + 1);
    // The world folder keeps the edit, so the next run of the peer serves it too.
    const bool saved = SavePeerMap(peer, map);
    const std::string sent = SendPeerSector(peer, session, map, sector);
    *note = "upload 5/5: header of " + Where(payload) + " matches; applied, revision " + std::to_string(*revision) +
            (saved ? ", saved" : ", NOT saved to the world folder") + ", sector " + sent;
    // After a finished upload the state returns to step 0, ready for the next sector.
    upload = EditorSession{};
    return true;
}

}  // namespace testserver
