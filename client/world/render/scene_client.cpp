/*
 * Holds the client's single WorldScene in a function-local static and routes each channel's
 * payload to the part that owns it. Time of day, weather, ambience and the screen wave go to the
 * sky, doors and area effects go with the current map, projectiles go to the flying list, and
 * shake bytes go to the view. InstallScene must run before the channels deliver, because it wires
 * the chat sink, the door requester and every handler.
 */
#include "world/render/scene_client.h"

#include "protocol/channels.h"
#include "protocol/dispatch_table.h"
#include "protocol/send_path.h"
#include "protocol/wait_clock.h"
#include "world/world_client.h"

namespace world::render {
namespace {

// Only these two first bytes start a shake; any other value, and an empty payload, leave the view
// as it is.
constexpr uint8_t kShakeStart = 1, kStrongShakeStart = 2;

WorldScene& Scene() {
    // Built on first use, so every entry point here shares the same scene.
    static WorldScene scene;
    return scene;
}

uint32_t Now() { return protocol::WaitNowMs(); }

}  // namespace

WorldScene& TheScene() { return Scene(); }

const Hover& HoveredThisFrame() { return Scene().LastHover(); }
void TileUnder(int screenX, int screenY, int* x, int* y) { Scene().TileAt(screenX, screenY, x, y); }

void OnTimeOfDay(uint8_t* payload, size_t length) { Scene().TheSky().TheDarkness().OnTimeByte(payload, length); }
void OnWeather(uint8_t* payload, size_t length) { Scene().TheSky().TheWeather().OnWeather(payload, length); }
void OnAmbience(uint8_t* payload, size_t length) { Scene().TheSky().OnAmbience(payload, length); }
void OnDoorState(uint8_t* payload, size_t length) { Scene().Doors().OnDoorState(payload, length, TheWorld().CurrentMap()); }
void OnAreaEffects(uint8_t* payload, size_t length) {
    // Area effects are stamped with the wait clock's milliseconds as they arrive.
    Scene().Areas().OnAreaEffects(payload, length, TheWorld().CurrentMap(), Now());
}
void OnProjectiles(uint8_t* payload, size_t length) { Scene().Flying().OnMessage(payload, length); }
void OnScreenWave(uint8_t* payload, size_t length) { Scene().TheSky().OnWave(payload, length); }
void OnScreenShake(uint8_t* payload, size_t length) {
    if (length < 1) return;
    if (payload[0] == kShakeStart) Scene().StartShake(false);
    if (payload[0] == kStrongShakeStart) Scene().StartShake(true);
}

void InstallScene(LineSink lines) {
    WorldScene& scene = Scene();
    // The sink is copied into the lambda; a null sink makes the scene's chat lines go nowhere.
    scene.SetLineSink([lines](const std::string& text) {
        if (lines != nullptr) lines(text);
    });
    scene.Doors().SetRequester([](int map, int x, int y, int level) {
        // Six bytes go out: map and level keep only their low byte, and x and y are little-endian
        // 16-bit, so x 300 becomes 0x2C, 0x01.
        const uint8_t request[6] = {static_cast<uint8_t>(map), static_cast<uint8_t>(x),     static_cast<uint8_t>(x >> 8),
                                    static_cast<uint8_t>(y),   static_cast<uint8_t>(y >> 8), static_cast<uint8_t>(level)};
        protocol::SendPacket(protocol::channel::kDoorRequest, sizeof request, request);
    });
    namespace ch = protocol::channel;
    protocol::RegisterChannelHandler(ch::kTimeOfDay, OnTimeOfDay);
    protocol::RegisterChannelHandler(ch::kWeather, OnWeather);
    protocol::RegisterChannelHandler(ch::kAmbience, OnAmbience);
    protocol::RegisterChannelHandler(ch::kDoorState, OnDoorState);
    protocol::RegisterChannelHandler(ch::kAreaEffects, OnAreaEffects);
    protocol::RegisterChannelHandler(ch::kScreenWave, OnScreenWave);
    protocol::RegisterChannelHandler(ch::kProjectiles, OnProjectiles);
    // Both projectile channels feed the same handler.
    protocol::RegisterChannelHandler(ch::kProjectilesAlternate, OnProjectiles);
    protocol::RegisterChannelHandler(ch::kScreenShake, OnScreenShake);
}

}  // namespace world::render
