// The party: a character can join the party of one of the village's bots (the knight Brannoc,
// player 20, or the archer Elowen, 21). The server then forms the party ('+' on channel 37), names
// its members ('!' with each slot) and says the party option is on (channel 48). The option ticked
// or cleared by the client is logged and confirmed, and the members are named once more after it,
// as a server refreshing the list does; leaving closes the client's party window ('-').
//
// Script lines:
//   party                  all of the above for every character that enters
//
// The payloads are written here from the message layouts, apart from the client's readers.
#include <sstream>

#include "peer_internal.h"
#include "peer_village.h"

namespace testserver {

struct PartySession {
    bool inParty = false;
    int leader = -1;  // the bot whose party the character joined
    bool optionOn = true;
};

namespace {

constexpr uint8_t kPartyRequestChannel = 21, kPartyChannel = 37, kPartyOptionChannel = 48, kStatusChannel = 42;
constexpr uint8_t kJoin = 'J', kLeave = 'L', kOptionOn = 'F', kOptionOff = 'E';
constexpr uint8_t kFormed = '+', kMember = '!', kEnded = '-';
const char* const kOptionOnText = "Activated";
const char* const kOptionOffText = "Deactivated";

struct Joinable {
    int slot;
    const char* name;
};
constexpr Joinable kJoinable[] = {{20, "Brannoc"}, {21, "Elowen"}};

const Joinable* JoinableAt(int slot) {
    for (const Joinable& bot : kJoinable)
        if (bot.slot == slot) return &bot;
    return nullptr;
}

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

void SendMembers(TestPeer* peer, Session* session, const PartySession& p) {
    SendToSession(peer, session, kPartyChannel, Bytes{kMember, kOwnVillageSlot});
    SendToSession(peer, session, kPartyChannel, Bytes{kMember, static_cast<uint8_t>(p.leader)});
}

void SendOption(TestPeer* peer, Session* session, const PartySession& p) {
    SendToSession(peer, session, kPartyOptionChannel, TextBytes(p.optionOn ? kOptionOnText : kOptionOffText));
}

}  // namespace

std::string HandlePartyPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload) {
    if (!peer->options.party.on || channel != kPartyRequestChannel) return "";
    if (!session->party) session->party = std::make_shared<PartySession>();
    PartySession& p = *session->party;
    if (payload.empty()) return "party request without a code";
    switch (payload[0]) {
        case kJoin: {
            if (payload.size() != 2) return "party join of the wrong size";
            const Joinable* bot = JoinableAt(payload[1]);
            if (bot == nullptr) {
                const std::string line = "Nobody there leads a party.";
                SendToSession(peer, session, kStatusChannel, TextBytes(line));
                return "party: join player " + std::to_string(payload[1]) + " refused, nobody to join";
            }
            if (p.inParty) return "party: join player " + std::to_string(payload[1]) + " while in a party, ignored";
            p.inParty = true;
            p.leader = bot->slot;
            p.optionOn = true;
            SendToSession(peer, session, kPartyChannel, Bytes{kFormed});
            SendMembers(peer, session, p);
            SendOption(peer, session, p);
            return "party: join player " + std::to_string(bot->slot) + " (" + bot->name +
                   "), the party formed with 2 members, option on";
        }
        case kOptionOn:
        case kOptionOff: {
            if (payload.size() != 1) return "party option of the wrong size";
            const bool on = payload[0] == kOptionOn;
            std::string note = std::string("party: option ") + (on ? "ticked" : "cleared");
            if (!p.inParty) return note + " outside a party";
            p.optionOn = on;
            SendOption(peer, session, p);
            // The list named again: the client keeps one row per member.
            SendMembers(peer, session, p);
            return note + ", confirmed, members named again";
        }
        case kLeave: {
            if (payload.size() != 1) return "party leave of the wrong size";
            if (!p.inParty) return "party: leave outside a party";
            p = PartySession();
            SendToSession(peer, session, kPartyChannel, Bytes{kEnded});
            return "party: leave the party, the party window closed";
        }
        default: return "party request not understood";
    }
}

bool ApplyPartyScriptLine(PeerOptions* options, const std::string& line, bool* recognised, std::string* error) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    *recognised = word == "party";
    if (!*recognised) return true;
    std::string extra;
    if (words >> extra) {
        if (error != nullptr) *error = "cannot read \"" + line + "\"";
        return false;
    }
    options->party.on = true;
    return true;
}

}  // namespace testserver
