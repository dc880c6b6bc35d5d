// The guild registry and the characters' religion. The registry starts with four guilds; the Ashen
// Ravens' officer Brann takes every newcomer in at once and makes them an officer, and two players
// wait on the Ravens' list of join requests. Titles, relations and halls change the registry and the guild
// window is sent again; halls are rented against the character's bank gold. Every character starts
// as an initiate of the village shrine: the religion requests join and leave, bless a player and
// tithe (devotion grows by a tenth of the gold; the first 100 gold make a believer).
//
// Script lines:
//   guilds                 the registry and religion for every character that enters
//   guild-bank-gold <n>    the character's bank gold (default 500)
//   guild-limit <n>        creation is refused at this many guilds (default 6)
#include <algorithm>
#include <sstream>

#include "peer_internal.h"
#include "peer_village.h"

namespace testserver {

// One row of a guild's member or waiting list; id is the member's 8-bit number in the window rows,
// and title stays 0 for people still waiting.
struct GuildMember {
    uint8_t id = 0;
    std::string name;
    uint8_t title = 0;  // the client's title numbers: 1 King ... 11 Serf
};

// A guild as the registry keeps it: relations list only this guild's side, and hall holds an id
// from kHalls or -1 for none.
struct PeerGuild {
    uint16_t id = 0;
    std::string name;
    std::vector<GuildMember> members;
    std::vector<GuildMember> waiting;  // join requests the officer has not decided
    std::vector<std::pair<uint16_t, uint8_t>> relations;  // other guild, 1 war / 2 peace
    int hall = -1;
};

// Per-session guild and religion state, owned by the session through a shared pointer so each
// character sees its own copy of the registry; faith is 0 outside the faith, 1 initiate, 2
// believer.
struct GuildSession {
    std::vector<PeerGuild> guilds;
    uint16_t own = 0;       // the character's guild, 0: none
    bool officer = false;
    uint32_t bankGold = 0;
    uint8_t faith = 1;
    uint32_t devotion = 0, tithed = 0;
    // Guilds the character forms get ids from here, 60 then 61 and so on, above every starting id.
    uint16_t nextGuildId = 60;
};

namespace {

constexpr uint8_t kGuildChannel = 69, kReligionChannel = 166, kReligionRequestChannel = 170;
// The character's member id in whichever guild it joins or forms; leaving removes exactly the rows
// with this id, and no starting member or waiting player uses 9.
constexpr uint8_t kOwnMemberId = 9;
// Taken from bankGold when a guild is formed; with the default 500 gold, five creations fit if the
// character leaves in between.
constexpr uint32_t kCreationCost = 100;
// Total tithed gold at which an initiate (faith 1) becomes a believer (faith 2).
constexpr uint32_t kBelieverTithe = 100;
// Upper bound for a single tithe request; a larger amount is refused before the bank is checked.
constexpr uint32_t kHighestTithe = 7000000;

// A hall offered for rent; the rent is taken once, on purchase, and nothing is returned on sale.
struct Hall {
    uint8_t id;
    const char* name;
    uint32_t rent;
};
// Hall ids are looked up by value, so the order here is only the order of the hall list.
const Hall kHalls[] = {{1, "Old Mill", 40}, {2, "Stone Tower", 900}, {3, "Harbour House", 150}};
// The title window's rows (King, Count, Baron, Sorcerer, Knight, Merchant, Serf) as title numbers.
const uint8_t kTitleOfRow[] = {1, 3, 5, 7, 9, 10, 11};
// Indexed by title number minus one, so odd numbers are the male titles and even numbers from 2 to
// 6 the female ones.
const char* const kTitleNames[] = {"King", "Queen", "Count", "Countess", "Baron", "Baroness",
                                   "Sorcerer", "Sorceress", "Knight", "Merchant", "Serf"};

// Title 9 gives kTitleNames[8], "Knight"; 0 and anything above 11 give "no title".
std::string TitleText(uint8_t title) { return title >= 1 && title <= 11 ? kTitleNames[title - 1] : "no title"; }

// One length byte, then the text's bytes with no terminator.
void PutText(Bytes& out, const std::string& text) {
    out.push_back(static_cast<uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Little-endian: guild 200 becomes C8 00, guild 12 becomes 0C 00.
void PutId(Bytes& out, uint16_t id) {
    out.push_back(static_cast<uint8_t>(id & 0xFF));
    out.push_back(static_cast<uint8_t>(id >> 8));
}

// The pointer points into g.guilds, so it must not be kept across a creation, which appends to
// that vector and may move it.
PeerGuild* FindGuild(GuildSession& g, uint16_t id) {
    for (PeerGuild& guild : g.guilds)
        if (guild.id == id) return &guild;
    return nullptr;
}

// The relations are mirrored: the Ravens are at war with the Bears (200) and at peace with the
// Owls (7), and those guilds list the Ravens back; Brann is title 1, Mira 4 and Odo 11, while Tam
// (20) and Ivy (21) wait.
std::vector<PeerGuild> StartingGuilds() {
    PeerGuild ravens{12, "Ashen Ravens", {{1, "Brann", 1}, {2, "Mira", 4}, {3, "Odo", 11}}, {{20, "Tam", 0}, {21, "Ivy", 0}},
                     {{200, 1}, {7, 2}}};
    PeerGuild bears{200, "Bears", {{1, "Grum", 1}}, {}, {{12, 1}}};
    PeerGuild owls{7, "Owls", {{1, "Sage", 3}}, {}, {{12, 2}}};
    PeerGuild wolves{45, " Wolves ", {{1, "Fang", 9}}, {}, {}};
    return {ravens, bears, owls, wolves};
}

// Reply kind 0, then per guild its 16-bit id and name with no count byte, e.g. 0C 00, 0C, "Ashen
// Ravens" for the first.
void SendGuildList(TestPeer* peer, Session* session, GuildSession& g) {
    Bytes out{0};
    for (const PeerGuild& guild : g.guilds) {
        PutId(out, guild.id);
        PutText(out, guild.name);
    }
    SendToSession(peer, session, kGuildChannel, out);
}

// The guild window: kind 5 (officer) or 4 (member), the name, the hall line, relations and members.
void SendGuildWindow(TestPeer* peer, Session* session, GuildSession& g, const PeerGuild& guild, bool officer) {
    // Sections are tagged 0 name, 1 hall, 2 relations, 3 members; the officer layout has an extra
    // 0 after its kind byte.
    Bytes out{1};
    if (officer)
        out.insert(out.end(), {5, 0});
    else
        out.push_back(4);
    out.push_back(0);
    PutText(out, guild.name);
    out.push_back(1);
    std::string hall = "Hall: none";
    for (const Hall& h : kHalls)
        if (h.id == guild.hall) hall = std::string("Hall: ") + h.name;
    PutText(out, hall);
    out.push_back(2);
    out.push_back(static_cast<uint8_t>(guild.relations.size()));
    for (const auto& [other, relation] : guild.relations) {
        const PeerGuild* named = FindGuild(g, other);
        // Guild ids above 255 lose their high byte here; ending a relation matches on the same low
        // byte.
        out.push_back(static_cast<uint8_t>(other));  // relations rows carry 8-bit ids
        out.push_back(relation);
        PutText(out, named != nullptr ? named->name : "?");
    }
    out.push_back(3);
    out.push_back(static_cast<uint8_t>(guild.members.size()));
    for (const GuildMember& member : guild.members) {
        out.push_back(member.id);
        out.push_back(member.title);
        PutText(out, member.name);
    }
    SendToSession(peer, session, kGuildChannel, out);
}

// Three separate messages, marked ']', '-' and '=', carry faith, devotion and total tithed, the
// last two as three packed23 bytes each.
void SendReligion(TestPeer* peer, Session* session, const GuildSession& g) {
    SendToSession(peer, session, kReligionChannel, Bytes{']', g.faith});
    uint8_t number[3];
    WritePacked23(g.devotion, number);
    SendToSession(peer, session, kReligionChannel, Bytes{'-', number[0], number[1], number[2]});
    WritePacked23(g.tithed, number);
    SendToSession(peer, session, kReligionChannel, Bytes{'=', number[0], number[1], number[2]});
}

std::string CharacterName(const Session* session) { return session->character.empty() ? "Newcomer" : session->character; }

// Returns the text for the log; p[0] picks the request, and every branch checks p's size before
// id16 reads two bytes.
std::string GuildRequest(TestPeer* peer, Session* session, GuildSession& g, const Bytes& p) {
    if (p.empty()) return "empty guild request";
    auto id16 = [&](size_t at) { return static_cast<uint16_t>(p[at] | p[at + 1] << 8); };
    // The officer layout goes out only when the character is an officer of this very guild; any
    // other guild is shown with the member layout.
    auto resend = [&](PeerGuild& guild) { SendGuildWindow(peer, session, g, guild, g.officer && guild.id == g.own); };
    switch (p[0]) {
        case 0:
            SendGuildList(peer, session, g);
            return "guild list request: " + std::to_string(g.guilds.size()) + " guilds sent";
        case 1:
        case 2: {
            // Kind byte plus a 16-bit guild id, e.g. 01 0C 00 to join the Ravens.
            if (p.size() != 3) return "guild request of the wrong size";
            PeerGuild* guild = FindGuild(g, id16(1));
            if (guild == nullptr) return "request for unknown guild " + std::to_string(id16(1));
            if (p[0] == 2) {
                SendGuildWindow(peer, session, g, *guild, false);
                return "information on " + guild->name + ": member layout sent";
            }
            // A join needs no decision: the character enters at once as an officer with title 9
            // (Knight), and the log names the guild's first member, Brann for the Ravens.
            if (g.own != 0) return "join " + guild->name + ": already in a guild";
            g.own = guild->id;
            g.officer = true;
            guild->members.push_back({kOwnMemberId, CharacterName(session), 9});
            resend(*guild);
            return "join " + guild->name + ": the officer " + guild->members[0].name + " takes " + CharacterName(session) +
                   " in as an officer; officer layout sent with " + std::to_string(guild->members.size()) + " members";
        }
        // Leaving keeps the guild, even a formed one left with no members, and its hall and
        // relations stay as they were.
        case 7: {
            PeerGuild* guild = FindGuild(g, g.own);
            if (guild == nullptr) return "leave: in no guild";
            guild->members.erase(std::remove_if(guild->members.begin(), guild->members.end(),
                                                [](const GuildMember& m) { return m.id == kOwnMemberId; }),
                                 guild->members.end());
            g.own = 0;
            g.officer = false;
            return "leave " + guild->name;
        }
        case 8: {
            const std::string name(p.begin() + 1, p.end());
            uint8_t result = 0;
            std::string why;
            // A bad length gets no reply at all; the remaining checks run in order, so being in a
            // guild (2) outranks too little gold (3), which outranks the guild limit (1).
            if (name.size() < 3 || name.size() > 32) return "creation of \"" + name + "\": a name the client must refuse";
            if (g.own != 0) result = 2, why = "already in a guild";
            else if (g.bankGold < kCreationCost) result = 3, why = "not enough gold";
            else if (static_cast<int>(g.guilds.size()) >= peer->options.guilds.guildLimit) result = 1, why = "too many guilds";
            if (result == 0) {
                // The creator is the only member, with title 1 (King), and the guild starts with
                // no relations and no hall.
                PeerGuild made{g.nextGuildId++, name, {{kOwnMemberId, CharacterName(session), 1}}, {}, {}};
                g.guilds.push_back(made);
                g.own = made.id;
                g.officer = true;
                g.bankGold -= kCreationCost;
                why = "formed as guild " + std::to_string(made.id);
            }
            // The client always hears the result byte, 0 when the guild was formed.
            SendToSession(peer, session, kGuildChannel, Bytes{8, result});
            return "creation of \"" + name + "\": " + why + " (result " + std::to_string(result) + ")";
        }
        default: break;
    }
    // The rest name a guild the character must be an officer of.
    if (p.size() < 4) return "guild request of the wrong size";
    PeerGuild* guild = FindGuild(g, id16(1));
    // Only the character's own guild, and only as an officer; a plain member is refused like an
    // outsider.
    if (guild == nullptr || guild->id != g.own || !g.officer) return "request for a guild the character does not lead";
    const uint8_t op = p[3];
    switch (p[0]) {
        case 4: {
            if (op == 2) {
                // Reply 4 lists the waiting players as id and name pairs with no count byte.
                Bytes out{4};
                for (const GuildMember& waiting : guild->waiting) {
                    out.push_back(waiting.id);
                    PutText(out, waiting.name);
                }
                SendToSession(peer, session, kGuildChannel, out);
                return "join requests: " + std::to_string(guild->waiting.size()) + " waiting";
            }
            // Op 0 accepts, op 1 refuses; p[4] is the waiting player's id, e.g. 20 for Tam.
            if (p.size() != 5 || op > 1) return "join decision of the wrong form";
            auto it = std::find_if(guild->waiting.begin(), guild->waiting.end(),
                                   [&](const GuildMember& m) { return m.id == p[4]; });
            if (it == guild->waiting.end()) return "join decision for nobody waiting";
            const GuildMember decided = *it;
            guild->waiting.erase(it);
            // An accepted player joins with title 11 (Serf) and keeps the id it had while waiting.
            if (op == 0) guild->members.push_back({decided.id, decided.name, 11});
            resend(*guild);
            return std::string(op == 0 ? "accept " : "refuse ") + decided.name;
        }
        case 5: {
            // Op 1 with p[4] as the member id removes that member; the window is sent again even
            // when no member matched.
            if (op == 1 && p.size() == 5) {
                const size_t before = guild->members.size();
                guild->members.erase(std::remove_if(guild->members.begin(), guild->members.end(),
                                                    [&](const GuildMember& m) { return m.id == p[4]; }),
                                     guild->members.end());
                resend(*guild);
                return before != guild->members.size() ? "member " + std::to_string(p[4]) + " removed" : "no such member";
            }
            // A title request is seven bytes: member id in p[4], flags in p[5], which are only
            // logged, and the window row in p[6].
            if (op != 0 || p.size() != 7) return "title request of the wrong form";
            const uint8_t row = p[6];
            if (row < 1 || row > 7) return "title row " + std::to_string(row) + " unknown";
            for (GuildMember& member : guild->members)
                if (member.id == p[4]) {
                    // Row 5 maps to title 9, Knight; rows give only the male titles and Merchant
                    // and Serf.
                    member.title = kTitleOfRow[row - 1];
                    resend(*guild);
                    return "title " + TitleText(member.title) + " (row " + std::to_string(row) + ", flags " +
                           std::to_string(p[5]) + ") for " + member.name;
                }
            return "title for no such member";
        }
        case 6: {
            if (op == 2) {
                // Reply 110 lists every other guild as 16-bit id and name, with no count byte.
                Bytes out{110};
                for (const PeerGuild& other : g.guilds)
                    if (other.id != guild->id) {
                        PutId(out, other.id);
                        PutText(out, other.name);
                    }
                SendToSession(peer, session, kGuildChannel, out);
                return "relation window sent";
            }
            if (op == 1 && p.size() == 5) {
                const size_t before = guild->relations.size();
                guild->relations.erase(std::remove_if(guild->relations.begin(), guild->relations.end(),
                                                      [&](const auto& r) { return (r.first & 0xFF) == p[4]; }),
                                       guild->relations.end());
                resend(*guild);
                return before != guild->relations.size() ? "relation with " + std::to_string(p[4]) + " ended"
                                                          : "no relation to end";
            }
            if (op != 0 || p.size() != 7) return "relation request of the wrong form";
            // Set form: p[4] is 2 for peace and anything else means war, and p[5..6] hold the
            // other guild's 16-bit id.
            const uint16_t other = id16(5);
            const PeerGuild* named = FindGuild(g, other);
            if (named == nullptr || other == guild->id) return "relation with an unknown guild";
            const uint8_t relation = p[4] == 2 ? 2 : 1;
            auto it = std::find_if(guild->relations.begin(), guild->relations.end(),
                                   [&](const auto& r) { return r.first == other; });
            // Only this guild's list changes; the other guild keeps whatever relation it had.
            if (it != guild->relations.end()) it->second = relation;
            else guild->relations.push_back({other, relation});
            resend(*guild);
            return std::string(relation == 2 ? "peace" : "war") + " with " + named->name;
        }
        case 9: {
            if (op == 0) {
                // Reply 9: the hall count, then per hall its id, name and rent as packed23.
                Bytes out{9, static_cast<uint8_t>(std::size(kHalls))};
                for (const Hall& h : kHalls) {
                    out.push_back(h.id);
                    PutText(out, h.name);
                    uint8_t rent[3];
                    WritePacked23(h.rent, rent);
                    out.insert(out.end(), rent, rent + 3);
                }
                SendToSession(peer, session, kGuildChannel, out);
                return "hall list sent";
            }
            if (op == 2) {
                if (guild->hall < 0) return "sell: no hall";
                guild->hall = -1;
                // Reply 17 confirms the sale; the rent is not returned to the bank.
                SendToSession(peer, session, kGuildChannel, Bytes{17});
                resend(*guild);
                return "hall sold";
            }
            if (op != 1 || p.size() != 5) return "hall request of the wrong form";
            const Hall* hall = nullptr;
            for (const Hall& h : kHalls)
                if (h.id == p[4]) hall = &h;
            if (hall == nullptr) return "no such hall";
            // Replies 18 (a hall is owned already), 15 (too little gold) and 16 (bought); with the
            // default 500 gold the Stone Tower at 900 gets 15.
            if (guild->hall >= 0) {
                SendToSession(peer, session, kGuildChannel, Bytes{18});
                return "buy " + std::string(hall->name) + ": a hall is owned already";
            }
            if (hall->rent > g.bankGold) {
                SendToSession(peer, session, kGuildChannel, Bytes{15});
                return "buy " + std::string(hall->name) + ": not enough gold (" + std::to_string(g.bankGold) + ")";
            }
            g.bankGold -= hall->rent;
            guild->hall = hall->id;
            SendToSession(peer, session, kGuildChannel, Bytes{16});
            resend(*guild);
            return "buy " + std::string(hall->name) + " for " + std::to_string(hall->rent) + " gold";
        }
        default: return "guild request " + std::to_string(p[0]) + " unknown";
    }
}

// Kind 0 toggles membership, 1 blesses, 2 tithes; only tithes and toggles change the state.
std::string ReligionRequest(TestPeer* peer, Session* session, GuildSession& g, const Bytes& p) {
    if (p.empty()) return "empty religion request";
    switch (p[0]) {
        case 0:
            // Any faith other than 0, believer included, goes to 0 and wipes devotion and the
            // tithe total, and rejoining starts again as an initiate.
            g.faith = g.faith == 0 ? 1 : 0;
            if (g.faith == 0) g.devotion = g.tithed = 0;
            SendReligion(peer, session, g);
            return g.faith == 0 ? "religion: left the faith" : "religion: joined as an initiate";
        case 1:
            if (p.size() != 2) return "bless request of the wrong size";
            return "religion: bless player slot " + std::to_string(p[1]);
        case 2: {
            if (p.size() != 4) return "tithe of the wrong size";
            // Three bytes after the kind byte, read as packed23.
            const uint32_t amount = ReadPacked23(p.data() + 1);
            std::string note = "religion: tithe " + std::to_string(amount);
            if (amount < 1 || amount > kHighestTithe) return note + ", out of bounds";
            if (g.faith == 0) return note + ", refused: not of the faith";
            if (amount > g.bankGold) return note + ", refused: only " + std::to_string(g.bankGold) + " gold in the bank";
            g.bankGold -= amount;
            g.tithed += amount;
            // Devotion follows the total, not each tithe: tithes of 55 and then 50 give tithed
            // 105, devotion 10, and faith 2 after the second.
            g.devotion = g.tithed / 10;
            if (g.faith == 1 && g.tithed >= kBelieverTithe) g.faith = 2;
            SendReligion(peer, session, g);
            return note + ", faith " + std::to_string(g.faith) + ", devotion " + std::to_string(g.devotion);
        }
        default: return "religion request " + std::to_string(p[0]) + " unknown";
    }
}

}  // namespace

// Each entering character gets a fresh registry and its starting bank gold; only the religion is
// sent unasked, the guild list waits for a request.
void StartGuilds(TestPeer* peer, Session* session) {
    if (!peer->options.guilds.on) return;
    session->guilds = std::make_shared<GuildSession>();
    GuildSession& g = *session->guilds;
    g.guilds = StartingGuilds();
    g.bankGold = peer->options.guilds.bankGold;
    SendReligion(peer, session, g);
    AppendLog(peer, session, 0, {},
              "guilds: " + std::to_string(g.guilds.size()) + " guilds, " + std::to_string(g.bankGold) +
                  " gold in the bank, faith " + std::to_string(g.faith));
}

// An empty result means the packet was not for guilds or the session has no guild state.
std::string HandleGuildPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload) {
    if (!session->guilds) return "";
    if (channel == kGuildChannel) return GuildRequest(peer, session, *session->guilds, payload);
    if (channel == kReligionRequestChannel) return ReligionRequest(peer, session, *session->guilds, payload);
    return "";
}

// Any of the three words switches guilds on; other words leave recognised false and still return
// true, and words after the number are ignored.
bool ApplyGuildScriptLine(PeerOptions* options, const std::string& line, bool* recognised, std::string* error) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    *recognised = true;
    auto bad = [&]() {
        if (error != nullptr) *error = "cannot read \"" + line + "\"";
        return false;
    };
    int64_t value = 0;
    if (word == "guilds") {
        options->guilds.on = true;
    } else if (word == "guild-bank-gold") {
        // An integer from 0 to 100000000 is accepted; anything else, missing included, fails the
        // whole line.
        if (!(words >> value) || value < 0 || value > 100000000) return bad();
        options->guilds.bankGold = static_cast<uint32_t>(value);
        options->guilds.on = true;
    } else if (word == "guild-limit") {
        // A limit of 0 refuses every creation, since four guilds already exist; creation compares
        // against the registry's current size.
        if (!(words >> value) || value < 0 || value > 1000) return bad();
        options->guilds.guildLimit = static_cast<int>(value);
        options->guilds.on = true;
    } else {
        *recognised = false;
    }
    return true;
}

}  // namespace testserver
