// The hostile server: once a character is in the game, for a given time, the peer sends at random
// every kind of message the client handles, as the server sent it (the payloads the other areas
// sent lately on that channel), cut short, run long, with numbers out of range, with huge counts, or
// as plain noise; it floods the client with thousands of small packets at once, falls silent for
// seconds (holding what the other areas send meanwhile), reads the client's bytes at a trickle, and
// drops the connection at a random moment. Every choice comes from the seed, so a run that found a
// fault plays the same way again (as far as the client's own timing lets it).
//
// Script lines:
//   chaos <seconds> <seed> [messages a second]   the hostile time after each character's entry
//   chaos-keep-connection                        no disconnect: the hostile time ends quietly
//   idle-limit <ms>                              drop a client that sent nothing for this long
#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>

#include "peer_internal.h"

namespace testserver {

namespace {

// Every channel the client takes from a server, its own list (written apart from the client's),
// less those whose answer is to leave the game (kChannelsThatEndTheGame).
constexpr uint8_t kServerChannels[] = {
    1,   2,   3,   4,   5,   6,   8,   9,   10,  12,  13,  17,  18,  21,  22,  23,  24,  26,  27,  28,
    32,  33,  34,  37,  38,  42,  44,  45,  47,  48,  49,  55,  56,  57,  63,  65,  66,  67,  68,  69,
    70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  90,
    91,  92,  93,  94,  95,  96,  98,  99,  100, 101, 104, 105, 108, 127, 137, 141, 144, 150, 151, 153,
    156, 157, 166, 171, 181, 182, 183, 191, 194, 199, 241, 242, 247,
};
// The data-file check (a checksum that differs ends the client), the ban, the server's day (a day
// before the last one reads as a ban) and "server full".
constexpr uint8_t kChannelsThatEndTheGame[] = {53, 54, 64, 244};

constexpr const char* kShapeNames[] = {"as sent", "cut", "long", "out of range", "huge count", "noise", "long noise", "empty"};

constexpr size_t kSamplesPerChannel = 6;
constexpr size_t kLongestPayload = 32766;  // a frame's length (15 bits) counts the channel byte

enum class Shape { kAsSent, kCut, kLong, kOutOfRange, kHugeCount, kShortNoise, kLongNoise, kEmpty };

struct SessionChaos {
    bool started = false;
    bool over = false;
    uint32_t startMs = 0;
    uint32_t disconnectAtMs = 0;  // from the start; 0: none
    uint32_t lastPassMs = 0;
    double owed = 0;              // messages due but not yet sent
    uint32_t silentUntilMs = 0;
    uint32_t slowUntilMs = 0;
};

}  // namespace

std::span<const uint8_t> ChaosChannels() { return kServerChannels; }
std::span<const uint8_t> ChannelsThatEndTheGame() { return kChannelsThatEndTheGame; }

struct ChaosState {
    std::mt19937 random;
    std::map<uint8_t, std::vector<Bytes>> samples;  // what the other areas sent lately, by channel
    std::map<uint32_t, SessionChaos> sessions;
    bool sending = false;  // the chaos's own sends are not samples
    ChaosFigures figures;
};

namespace {

uint32_t Uniform(ChaosState& chaos, uint32_t low, uint32_t high) {
    return std::uniform_int_distribution<uint32_t>(low, high)(chaos.random);
}

bool Chance(ChaosState& chaos, double probability) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(chaos.random) < probability;
}

Bytes Noise(ChaosState& chaos, size_t size) {
    Bytes bytes(size);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(Uniform(chaos, 0, 255));
    return bytes;
}

// A value at the edge of what a field can hold.
uint8_t EdgeByte(ChaosState& chaos) {
    constexpr uint8_t kEdges[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
    return kEdges[Uniform(chaos, 0, std::size(kEdges) - 1)];
}

// One payload for `channel`, of a random shape; *malformed says whether it is anything but as sent.
Bytes MakePayload(ChaosState& chaos, uint8_t channel, bool* malformed, Shape* made = nullptr) {
    const auto found = chaos.samples.find(channel);
    const bool sampled = found != chaos.samples.end() && !found->second.empty();
    Shape shape = static_cast<Shape>(Uniform(chaos, sampled ? 0 : 5, 7));
    if (!sampled && shape == Shape::kEmpty && Chance(chaos, 0.5)) shape = Shape::kShortNoise;
    Bytes payload;
    if (sampled) payload = found->second[Uniform(chaos, 0, static_cast<uint32_t>(found->second.size() - 1))];
    *malformed = shape != Shape::kAsSent;
    switch (shape) {
        case Shape::kAsSent: break;
        case Shape::kCut:
            payload.resize(payload.empty() ? 0 : Uniform(chaos, 0, static_cast<uint32_t>(payload.size() - 1)));
            break;
        case Shape::kLong: {
            const Bytes tail = Noise(chaos, Uniform(chaos, 1, Chance(chaos, 0.1) ? 20000 : 600));
            payload.insert(payload.end(), tail.begin(), tail.end());
            break;
        }
        case Shape::kOutOfRange:
            if (payload.empty()) payload.push_back(0);
            for (uint32_t i = Uniform(chaos, 1, 4); i > 0; --i)
                payload[Uniform(chaos, 0, static_cast<uint32_t>(payload.size() - 1))] = EdgeByte(chaos);
            break;
        case Shape::kHugeCount:
            // Counts and ids stand at the front of most records.
            if (payload.size() < 4) payload.resize(4);
            for (uint32_t i = 0, n = Uniform(chaos, 1, 3); i < n; ++i) payload[i] = 0xFF;
            if (Chance(chaos, 0.5)) payload[Uniform(chaos, 0, 3)] = 0x7F;
            break;
        case Shape::kShortNoise: payload = Noise(chaos, Uniform(chaos, 1, 24)); break;
        case Shape::kLongNoise: payload = Noise(chaos, Uniform(chaos, 100, Chance(chaos, 0.1) ? 32000 : 2000)); break;
        case Shape::kEmpty: payload.clear(); break;
    }
    if (payload.size() > kLongestPayload) payload.resize(kLongestPayload);
    if (made != nullptr) *made = shape;
    return payload;
}

void SendOne(TestPeer* peer, ChaosState& chaos, Session* session, uint8_t channel, const Bytes& payload, bool malformed) {
    chaos.sending = true;
    SendToSession(peer, session, channel, payload);
    chaos.sending = false;
    ++chaos.figures.messages;
    if (malformed) ++chaos.figures.malformed;
}

void SendRandom(TestPeer* peer, ChaosState& chaos, Session* session) {
    const uint8_t channel = kServerChannels[Uniform(chaos, 0, std::size(kServerChannels) - 1)];
    bool malformed = false;
    Shape shape = Shape::kAsSent;
    const Bytes payload = MakePayload(chaos, channel, &malformed, &shape);
    // The log names each message (not the floods'), so a fault can be traced to what came before it.
    AppendLog(peer, session, 0, {}, "chaos: channel " + std::to_string(channel) + ", " +
                                        kShapeNames[static_cast<int>(shape)] + ", " + std::to_string(payload.size()) + " bytes");
    SendOne(peer, chaos, session, channel, payload, malformed);
}

// Thousands of small packets in one go: a channel or two, short payloads of any shape.
void Flood(TestPeer* peer, ChaosState& chaos, Session* session) {
    const uint32_t count = Uniform(chaos, 1000, 5000);
    const uint8_t first = kServerChannels[Uniform(chaos, 0, std::size(kServerChannels) - 1)];
    for (uint32_t i = 0; i < count && SessionOpen(session); ++i) {
        const uint8_t channel = Chance(chaos, 0.7) ? first : kServerChannels[Uniform(chaos, 0, std::size(kServerChannels) - 1)];
        bool malformed = false;
        Bytes payload = MakePayload(chaos, channel, &malformed);
        if (payload.size() > 16) {
            payload.resize(16);
            malformed = true;
        }
        SendOne(peer, chaos, session, channel, payload, malformed);
    }
    ++chaos.figures.floods;
    AppendLog(peer, session, 0, {}, "chaos: flood of " + std::to_string(count) + " packets");
}

}  // namespace

void StartChaos(TestPeer* peer) {
    if (!peer->options.chaos.on || peer->chaos) return;
    peer->chaos = std::make_shared<ChaosState>();
    peer->chaos->random.seed(peer->options.chaos.seed);
}

void NoteSentForChaos(TestPeer* peer, uint8_t channel, const Bytes& payload) {
    ChaosState* chaos = peer->chaos.get();
    if (chaos == nullptr || chaos->sending) return;
    std::vector<Bytes>& kept = chaos->samples[channel];
    if (kept.size() < kSamplesPerChannel) {
        kept.push_back(payload);
    } else {
        kept[Uniform(*chaos, 0, kSamplesPerChannel - 1)] = payload;
    }
}

bool ChaosHoldsOutput(const TestPeer* peer, const Session* session) {
    if (!peer->chaos) return false;
    const auto found = peer->chaos->sessions.find(session->id);
    return found != peer->chaos->sessions.end() && !found->second.over &&
           static_cast<int32_t>(found->second.silentUntilMs - PeerNow(peer)) > 0;
}

bool ChaosSlowsReads(const TestPeer* peer, const Session* session) {
    if (!peer->chaos) return false;
    const auto found = peer->chaos->sessions.find(session->id);
    return found != peer->chaos->sessions.end() && !found->second.over &&
           static_cast<int32_t>(found->second.slowUntilMs - PeerNow(peer)) > 0;
}

void ServiceChaos(TestPeer* peer, Session* session, uint32_t now) {
    ChaosState* chaos = peer->chaos.get();
    if (chaos == nullptr || session->character.empty() || session->socket == platform::kInvalidSocket) return;
    const PeerOptions::Chaos& options = peer->options.chaos;
    SessionChaos& state = chaos->sessions[session->id];
    if (state.over) return;
    if (!state.started) {
        state.started = true;
        state.startMs = now;
        state.lastPassMs = now;
        // The drop comes somewhere in the second half of the hostile time.
        if (options.disconnect)
            state.disconnectAtMs = Uniform(*chaos, options.durationMs / 2, std::max<uint32_t>(options.durationMs, 1));
        AppendLog(peer, session, 0, {}, "chaos: hostile for " + std::to_string(options.durationMs) + " ms, seed " +
                                            std::to_string(options.seed));
    }
    const uint32_t elapsed = now - state.startMs;
    const uint32_t passMs = now - state.lastPassMs;
    state.lastPassMs = now;
    if (state.disconnectAtMs != 0 && elapsed >= state.disconnectAtMs) {
        state.over = true;
        ++chaos->figures.disconnects;
        FlushSessionOutput(peer, session);
        CloseClientSession(peer, session, "chaos: connection dropped");
        return;
    }
    if (elapsed >= options.durationMs) {
        state.over = true;
        FlushSessionOutput(peer, session);
        AppendLog(peer, session, 0, {}, "chaos: hostile time over");
        return;
    }
    const bool silent = static_cast<int32_t>(state.silentUntilMs - now) > 0;
    if (!silent && state.silentUntilMs != 0) {
        state.silentUntilMs = 0;
        FlushSessionOutput(peer, session);
    }
    // A slowed read takes a few bytes a pass; once over, whatever waits is read at once.
    if (static_cast<int32_t>(state.slowUntilMs - now) > 0) {
        ReadClientBytes(peer, session, 16);
    } else if (state.slowUntilMs != 0) {
        state.slowUntilMs = 0;
        ReadClientBytes(peer, session, SIZE_MAX);
    }
    if (!SessionOpen(session) || silent) return;

    const double seconds = passMs / 1000.0;
    if (Chance(*chaos, seconds / 20.0)) Flood(peer, *chaos, session);
    if (Chance(*chaos, seconds / 30.0)) {
        state.silentUntilMs = now + Uniform(*chaos, 2000, 8000);
        ++chaos->figures.silences;
        AppendLog(peer, session, 0, {}, "chaos: silent for " + std::to_string(state.silentUntilMs - now) + " ms");
        return;
    }
    if (state.slowUntilMs == 0 && Chance(*chaos, seconds / 25.0)) {
        state.slowUntilMs = now + Uniform(*chaos, 3000, 10000);
        ++chaos->figures.slowReads;
        AppendLog(peer, session, 0, {}, "chaos: reading slowly for " + std::to_string(state.slowUntilMs - now) + " ms");
    }
    state.owed += options.perSecond * seconds;
    for (; state.owed >= 1.0 && SessionOpen(session); state.owed -= 1.0) SendRandom(peer, *chaos, session);
}

void ServiceIdleLimit(TestPeer* peer, Session* session, uint32_t now) {
    const uint32_t limit = peer->options.idleLimitMs;
    if (limit == 0 || session->socket == platform::kInvalidSocket) return;
    const uint32_t heard = session->lastHeardMs != 0 ? session->lastHeardMs : session->connectedAtMs;
    if (static_cast<int32_t>(now - heard) > static_cast<int32_t>(limit))
        CloseClientSession(peer, session, ("dropped: nothing heard for " + std::to_string(now - heard) + " ms").c_str());
}

ChaosFigures PeerChaosFigures(const TestPeer* peer) { return peer->chaos ? peer->chaos->figures : ChaosFigures{}; }

std::string ChaosFiguresLine(const ChaosFigures& figures) {
    std::ostringstream line;
    line << "chaos: " << figures.messages << " messages sent, " << figures.malformed << " malformed, "
         << figures.floods << " floods, " << figures.silences << " silences, " << figures.slowReads
         << " slowed reads, " << figures.disconnects << " disconnects";
    return line.str();
}

bool ApplyChaosScriptLine(PeerOptions* options, const std::string& line, bool* recognised, std::string* error) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    *recognised = word == "chaos" || word == "chaos-keep-connection" || word == "idle-limit";
    if (!*recognised) return true;
    if (word == "idle-limit") {
        int64_t ms = 0;
        if (!(words >> ms) || ms < 0 || ms > 86400000) {
            if (error != nullptr) *error = "cannot read \"" + line + "\" (idle-limit <ms>)";
            return false;
        }
        options->idleLimitMs = static_cast<uint32_t>(ms);
        return true;
    }
    if (word == "chaos-keep-connection") {
        options->chaos.disconnect = false;
        return true;
    }
    int64_t seconds = 0, seed = 0, perSecond = options->chaos.perSecond;
    if (!(words >> seconds >> seed) || seconds <= 0 || seconds > 86400 || seed < 0 || seed > 0xFFFFFFFFLL ||
        ((words >> perSecond) && (perSecond < 0 || perSecond > 100000))) {
        if (error != nullptr) *error = "cannot read \"" + line + "\" (chaos <seconds> <seed> [messages a second])";
        return false;
    }
    options->chaos.on = true;
    options->chaos.durationMs = static_cast<uint32_t>(seconds * 1000);
    options->chaos.seed = static_cast<uint32_t>(seed);
    options->chaos.perSecond = static_cast<int>(perSecond);
    return true;
}

}  // namespace testserver
