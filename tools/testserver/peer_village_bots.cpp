// Two players walking round the market square: each step a player update, names answered when
// asked for (after the configured delay), a new look announced now and then and its equipment sent
// when asked for, and an emote from time to time.
#include "peer_village.h"

namespace testserver {
namespace {

namespace vc = village_channel;

// Two scripted players walk square routes, and the client's requests about them are answered from
// the same records. StartVillageBots must run first: it fills v.bots, and until then every slot
// lookup fails and requests get the "nobody there" text. Each ServiceVillageBots pass first sends
// the queued names that are due. Then, for each bot, it takes a due step, announces a new look
// once the bot's name is out, and plays a due emote. AnswerNameRequest only queues an entry in
// v.names for a later pass to drain, while AnswerAppearanceRequest replies at once with the look
// of the current revision.
constexpr uint32_t kStepMs = 450;
constexpr uint32_t kEmoteMs = 7000;
constexpr uint8_t kSpeedByte = 12;  // a walking pace
constexpr uint8_t kLaughAction = 3;
constexpr int kKarmaBias = 16000;

struct Look {
    int armour, helmet, shield, weapon, gauntlets, boots;
};
// Item types of the demo's objects.dat: a knight with a kite shield or an axe, an archer with a bow
// or a dagger.
constexpr Look kLooks[2][2] = {
    {{11, 14, 9, 2, 16, 17}, {11, 14, 0, 3, 16, 17}},
    {{10, 15, 0, 5, 0, 18}, {10, 15, 0, 7, 0, 18}},
};

// Walks round the square's edge starting at (first, first), each side holding last - first tiles
// so every corner appears once; SquareRoute(256, 262) gives 24 tiles, and the last one, (256,
// 257), leads back to the first.
std::vector<std::pair<int, int>> SquareRoute(int first, int last) {
    std::vector<std::pair<int, int>> route;
    for (int x = first; x < last; ++x) route.push_back({x, first});
    for (int y = first; y < last; ++y) route.push_back({last, y});
    for (int x = last; x > first; --x) route.push_back({x, last});
    for (int y = last; y > first; --y) route.push_back({first, y});
    return route;
}

// Diagonals are tested before straight moves; a zero step falls through to 2, as does the route's
// wrap from (256, 257) to (256, 256), where dy is -1.
int FacingTowards(int dx, int dy) {
    // moveDir - 1 of the step the client will take.
    if (dx > 0 && dy > 0) return 5;
    if (dx < 0 && dy < 0) return 4;
    if (dx < 0 && dy > 0) return 6;
    if (dx > 0 && dy < 0) return 7;
    if (dx > 0) return 1;
    if (dx < 0) return 0;
    if (dy > 0) return 3;
    return 2;
}

// The bot's place in v.bots picks the kit row (knight for index 0, archer for 1) and lookIndex
// picks the column; within each row the two looks differ only in shield and weapon.
const Look& LookOf(const VillageBot& bot, size_t index) { return kLooks[index % 2][bot.lookIndex % 2]; }

// The first bot walks in the good aura, the second in the evil one (the effects the client attaches
// for aura 1 and 2).
uint8_t AuraOf(size_t index) { return index % 2 == 0 ? 1 : 2; }

// Fills a zeroed 40-byte buffer at fixed offsets with little-endian 16-bit fields, so bytes never
// written, such as 10, 11, 14 and 32, stay zero. The tile sent is the one the bot has just stepped
// onto, and the karma field carries 16060, the bias plus 60.
Bytes PlayerUpdate(const VillageBot& bot, size_t index) {
    const auto [x, y] = bot.route[bot.at];
    const Look& look = LookOf(bot, index);
    Bytes b(40, 0);
    const auto put16 = [&b](size_t at, int v) {
        b[at] = static_cast<uint8_t>(v);
        b[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    b[0] = 'a';
    b[1] = bot.slot;
    put16(2, x);
    put16(4, y);
    b[6] = static_cast<uint8_t>(bot.facing);
    b[7] = AuraOf(index);
    put16(8, kKarmaBias + 60);
    put16(12, look.armour);
    put16(15, 40);
    put16(17, 50);
    put16(19, 10);
    put16(21, 20);
    b[23] = 25;
    b[24] = 1;
    put16(25, look.helmet);
    put16(27, look.shield);
    put16(29, look.weapon);
    b[31] = kSpeedByte;
    put16(33, look.gauntlets);
    put16(35, look.boots);
    b[37] = static_cast<uint8_t>(index % 2);
    b[38] = 9;
    return b;
}

// Slot byte, then six packed15 numbers, then four single bytes; x = 256 packs to the two bytes
// 0x01 0x00, while 40 packs to the single byte 0xA8, and revision goes through the same 15-bit
// mask.
Bytes CharacterUpdate(const VillageBot& bot) {
    const auto [x, y] = bot.route[bot.at];
    Bytes b = {bot.slot};
    for (uint32_t v : {static_cast<uint32_t>(x), static_cast<uint32_t>(y), uint32_t(kKarmaBias + 60), 40u, 10u,
                       static_cast<uint32_t>(bot.revision)})
        PutPacked15(b, v);
    b.push_back(static_cast<uint8_t>(bot.facing));
    b.push_back(25);
    b.push_back(kSpeedByte);
    b.push_back(0);
    b.push_back(9);
    return b;
}

// Linear search by slot, giving a pointer into v.bots or null when no bot holds the slot.
VillageBot* BotOfSlot(VillageSession& v, uint8_t slot) {
    for (VillageBot& bot : v.bots)
        if (bot.slot == slot) return &bot;
    return nullptr;
}

}  // namespace

void StartVillageBots(TestPeer* peer, Session* session, VillageSession& v) {
    const uint32_t now = PeerNow(peer);
    VillageBot knight;
    knight.slot = 20;
    knight.name = "Brannoc";
    knight.route = SquareRoute(256, 262);
    VillageBot archer;
    archer.slot = 21;
    archer.name = "Elowen";
    archer.route = SquareRoute(255, 263);
    // The archer starts half way round its 32-tile route, at index 16, which is the corner (263,
    // 263) diagonally opposite its first tile.
    archer.at = archer.route.size() / 2;
    for (VillageBot* bot : {&knight, &archer}) {
        bot->nextStepMs = now + 200;
        bot->nextLookMs = now + peer->options.village.lookEveryMs;
        // This reads as (1000 * slot) % 3000, so the knight (slot 20) first laughs 9000 ms after
        // the start and the archer (slot 21) at 7000 ms, and the two do not start together.
        bot->nextEmoteMs = now + kEmoteMs + 1000u * bot->slot % 3000u;
        v.bots.push_back(*bot);
    }
    AppendLog(peer, session, 0, {}, "village: bots Brannoc (20) and Elowen (21) walk round the square");
}

void ServiceVillageBots(TestPeer* peer, Session* session, VillageSession& v, uint32_t now) {
    const PeerOptions::Village& options = peer->options.village;
    // The index advances only when an entry is kept, because erase shifts the next entry into
    // position i. The signed difference keeps the due test right across the wrap of the 32-bit
    // millisecond clock.
    for (size_t i = 0; i < v.names.size();) {
        if (static_cast<int32_t>(now - v.names[i].dueMs) < 0) {
            ++i;
            continue;
        }
        const uint8_t slot = v.names[i].slot;
        v.names.erase(v.names.begin() + static_cast<std::ptrdiff_t>(i));
        VillageBot* bot = BotOfSlot(v, slot);
        // An entry whose bot is gone or already named is dropped without a reply.
        if (bot == nullptr || bot->nameSent) continue;
        // The message is 'b', '!', the slot, then the name's bytes with no length or terminator.
        Bytes name = {'b', '!', slot};
        name.insert(name.end(), bot->name.begin(), bot->name.end());
        SendToSession(peer, session, vc::kPlayerUpdate, name);
        bot->nameSent = true;
        ++v.nameAnswers;
        AppendLog(peer, session, 0, {},
                  "village: name of " + std::to_string(slot) + " sent (" + bot->name + ") after " +
                      std::to_string(bot->movesBeforeName) + " moves without it");
    }
    for (size_t index = 0; index < v.bots.size(); ++index) {
        VillageBot& bot = v.bots[index];
        // Reschedules from now rather than from the old due time, so a late pass yields one step,
        // not a burst of catch-up steps.
        if (static_cast<int32_t>(now - bot.nextStepMs) >= 0) {
            bot.nextStepMs = now + kStepMs;
            // The facing comes from the step just made, old tile to new tile, with the route index
            // wrapping to 0 after the last tile.
            const auto [x0, y0] = bot.route[bot.at];
            bot.at = (bot.at + 1) % bot.route.size();
            const auto [x1, y1] = bot.route[bot.at];
            bot.facing = FacingTowards(x1 - x0, y1 - y0);
            SendToSession(peer, session, vc::kPlayerUpdate, PlayerUpdate(bot, index));
            ++v.botMoves;
            if (!bot.nameSent) ++bot.movesBeforeName;
        }
        // A new look is announced only once the client knows the figure by name, so each of its
        // name requests answers a movement.
        if (bot.nameSent && static_cast<int32_t>(now - bot.nextLookMs) >= 0) {
            bot.nextLookMs = now + options.lookEveryMs;
            // The new revision goes out in the character update, while the equipment of the new
            // look is only sent when an appearance request arrives.
            ++bot.revision;
            bot.lookIndex ^= 1;
            SendToSession(peer, session, vc::kCharacterUpdate, CharacterUpdate(bot));
        }
        if (static_cast<int32_t>(now - bot.nextEmoteMs) >= 0) {
            // After the staggered first emote, each later one follows 7000 ms after the pass that
            // sent the previous one.
            bot.nextEmoteMs = now + kEmoteMs;
            SendToSession(peer, session, vc::kCharacterAction, Bytes{bot.slot, kLaughAction});
        }
    }
}

std::string AnswerNameRequest(TestPeer* peer, Session*, VillageSession& v, const Bytes& payload) {
    // Only a one-byte payload, the slot, is accepted; the returned text describes the outcome, and
    // nothing is sent from here.
    if (payload.size() != 1) return "name request of the wrong size";
    const uint8_t slot = payload[0];
    VillageBot* bot = BotOfSlot(v, slot);
    if (bot == nullptr) return "name request: slot " + std::to_string(slot) + ", nobody there";
    bool queued = false;
    // At most one pending entry is kept per slot, and none once the name is out, so repeated
    // requests within the delay still yield a single name message; with a delay of 0 the name goes
    // out on the next service pass.
    for (const PendingName& p : v.names) queued = queued || p.slot == slot;
    if (!queued && !bot->nameSent) v.names.push_back({slot, PeerNow(peer) + peer->options.village.nameDelayMs});
    return "name request: slot " + std::to_string(slot) + (bot->nameSent ? ", already sent" : "");
}

std::string AnswerAppearanceRequest(TestPeer* peer, Session* session, VillageSession& v, const Bytes& payload) {
    if (payload.size() != 1) return "appearance request of the wrong size";
    const uint8_t slot = payload[0];
    VillageBot* bot = BotOfSlot(v, slot);
    if (bot == nullptr) return "appearance request: slot " + std::to_string(slot) + ", nobody there";
    // The index is the bot's place in v.bots, which also picks its kit and aura.
    const size_t index = static_cast<size_t>(bot - v.bots.data());
    const Look& look = LookOf(*bot, index);
    Bytes b;
    // Revision little-endian, slot, 0, aura, 1, then eight packed15 numbers with the weapon last,
    // unlike the order in the player update; for the knight's first look, armour 11 packs to 0x8B.
    PutLe16(b, bot->revision);
    b.insert(b.end(), {slot, 0, AuraOf(index), 1});
    for (int value : {50, 20, look.armour, look.helmet, look.shield, look.gauntlets, look.boots, look.weapon})
        PutPacked15(b, static_cast<uint32_t>(value));
    // The final byte depends only on the index: 0x02 for the first bot and 0x11 for any other.
    b.push_back(static_cast<uint8_t>(index == 0 ? 0x02 : 0x11));
    SendToSession(peer, session, vc::kCharacterEquipment, b);
    ++v.lookAnswers;
    return "appearance request: slot " + std::to_string(slot) + ", look " + std::to_string(bot->revision) + " sent";
}

}  // namespace testserver
