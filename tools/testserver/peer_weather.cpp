// The sky over a character in the game: dusk at its entry darkening to night over the configured
// time, rain with lightning once it is night, the ambience of music and village sounds, and one
// shake of the ground. Also the scene's script lines:
//   sky <ms>                     dusk to night over <ms>
//   doors                        answer door requests (peer_doors.cpp)
//   door-open <x> <y>            a door that stands open
//   gate <x> <y> [<ms>]          a gate of two leaves (y, y + 1) swung every <ms> (default 8000)
//   area-effect <x> <y> <effect> <radius>   an effect around the tile once the character enters
//   home <x> <y>                 characters log in there after their first visit
//   bolts <x> <y>                bolts shot east from the tile every few seconds (peer_effects.cpp)
#include <algorithm>
#include <sstream>

#include "peer_internal.h"

namespace testserver {
namespace {

// The peer's own numbers for the sky's channels.
constexpr uint8_t kTimeOfDayChannel = 9;
constexpr uint8_t kWeatherChannel = 80;
constexpr uint8_t kAmbienceChannel = 85;
constexpr uint8_t kShakeChannel = 171;
// Time bytes: 0x82 dusk (darkness 2) to 0x87 (darkness 6, night); night from 0x84.
constexpr int kDuskByte = 0x82, kNightByte = 0x84, kDarkestByte = 0x87;
constexpr uint8_t kRainAndLightning = 0x01 | 0x02 | 0x04;  // splashes, falling drops, lightning
constexpr int16_t kRainIntensity = 16000;
constexpr int16_t kVillageMusic = 2, kCricketSound = 5, kOwlSound = 6;

Bytes Le16(int16_t value) { return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)}; }

}  // namespace

void NoteSceneEntered(TestPeer* peer, Session* session) {
    session->scene = SceneState{};
    session->scene.entered = true;
    session->scene.enteredAtMs = PeerNow(peer);
    session->scene.gateSwungAtMs = session->scene.enteredAtMs;
}

void ServiceWeather(TestPeer* peer, Session* session, uint32_t now) {
    SceneState& scene = session->scene;
    const int64_t cycle = peer->options.skyCycleMs;
    if (!scene.entered || cycle < 0) return;
    const uint32_t elapsed = now - scene.enteredAtMs;
    const int byte = cycle == 0 ? kDarkestByte
                                : static_cast<int>(kDuskByte + std::min<int64_t>(kDarkestByte - kDuskByte,
                                                                                   (kDarkestByte - kDuskByte) * int64_t(elapsed) / cycle));
    if (byte != scene.timeByte) {
        scene.timeByte = byte;
        SendToSession(peer, session, kTimeOfDayChannel, Bytes{static_cast<uint8_t>(byte)});
        AppendLog(peer, session, 0, {}, "time of day " + std::to_string(byte - 0x80) + (byte >= kNightByte ? " (night)" : " (dusk)"));
    }
    if (!scene.ambienceSent) {
        scene.ambienceSent = true;
        Bytes ambience = Le16(kVillageMusic);
        for (int16_t sound : {kCricketSound, kOwlSound}) {
            const Bytes b = Le16(sound);
            ambience.insert(ambience.end(), b.begin(), b.end());
        }
        SendToSession(peer, session, kAmbienceChannel, ambience);
        AppendLog(peer, session, 0, {}, "ambience: music 2, sounds 5 and 6");
    }
    if (!scene.rainSent && byte >= kNightByte) {
        scene.rainSent = true;
        Bytes weather{kRainAndLightning};
        const Bytes intensity = Le16(kRainIntensity);
        weather.insert(weather.end(), intensity.begin(), intensity.end());
        SendToSession(peer, session, kWeatherChannel, weather);
        AppendLog(peer, session, 0, {}, "rain with lightning");
    }
    if (!scene.shaken && elapsed >= cycle / 4) {
        scene.shaken = true;
        SendToSession(peer, session, kShakeChannel, Bytes{1});
        AppendLog(peer, session, 0, {}, "the ground shakes");
    }
}

int ApplySceneScriptLine(PeerOptions* options, const std::string& line, std::string* error) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    auto bad = [&]() {
        if (error != nullptr) *error = "cannot read \"" + line + "\"";
        return -1;
    };
    auto tile = [](int v) { return v >= 0 && v <= 511; };
    if (word == "sky") {
        int64_t ms = 0;
        if (!(words >> ms) || ms < 0) return bad();
        options->skyCycleMs = ms;
    } else if (word == "doors") {
        options->doors = true;
    } else if (word == "door-open") {
        int x = 0, y = 0;
        if (!(words >> x >> y) || !tile(x) || !tile(y)) return bad();
        options->doors = true;
        options->openDoors.emplace_back(x, y);
    } else if (word == "gate") {
        int x = 0, y = 0;
        if (!(words >> x >> y) || !tile(x) || !tile(y)) return bad();
        int64_t ms = 0;
        if (words >> ms) {
            if (ms <= 0) return bad();
            options->gateMs = static_cast<uint32_t>(ms);
        }
        options->doors = true;
        options->gateX = x;
        options->gateY = y;
    } else if (word == "area-effect") {
        int x = 0, y = 0, effect = 0, radius = 0;
        if (!(words >> x >> y >> effect >> radius) || !tile(x) || !tile(y) || effect < 0 || effect > 255 || radius < 0 ||
            radius > 255)
            return bad();
        options->areaX = x, options->areaY = y, options->areaEffect = effect, options->areaRadius = radius;
    } else if (word == "bolts") {
        int x = 0, y = 0;
        if (!(words >> x >> y) || !tile(x) || !tile(y)) return bad();
        options->boltX = x;
        options->boltY = y;
    } else if (word == "home") {
        int x = 0, y = 0;
        if (!(words >> x >> y) || !tile(x) || !tile(y)) return bad();
        options->homeX = x;
        options->homeY = y;
    } else {
        return 0;
    }
    return 1;
}

}  // namespace testserver
