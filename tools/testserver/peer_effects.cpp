// Area effects and projectiles: once a character is in the game, a timed effect around a tile (the
// well's spray), renewed before it runs out, and bolts shot east along a row every few seconds, each
// volley a full record followed by a one-byte repeat.
#include "peer_internal.h"

namespace testserver {
namespace {

constexpr uint8_t kAreaEffectChannel = 194;
constexpr uint16_t kDurationUnits = 1200;  // of 50 ms: one minute
constexpr uint32_t kRenewMs = 55000;
constexpr uint8_t kProjectileChannel = 18;
constexpr uint32_t kBoltEveryMs = 3000;
constexpr uint8_t kBoltSpeed = 6, kBoltType = 1;
constexpr uint8_t kEastward = 23;  // degrees / 2: along +x on the map

// A packed15 as the peer writes it: one byte with bit 7 below 128, else two bytes high first.
void PutPacked15(Bytes* out, int value) {
    if (value < 128) {
        out->push_back(static_cast<uint8_t>(0x80 | value));
    } else {
        out->push_back(static_cast<uint8_t>(value >> 8 & 0x7F));
        out->push_back(static_cast<uint8_t>(value));
    }
}

// x, y and level packed into three bytes a, b, c: P = x | y << 9 | level << 18, b its low byte,
// then c the next seven bits and a the rest.
Bytes AreaEffectRecord(int x, int y, int level, int radius, int effect, uint16_t duration) {
    const uint32_t packed = static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 9 | static_cast<uint32_t>(level) << 18;
    const uint32_t high = packed >> 8;
    return {static_cast<uint8_t>(high >> 7), static_cast<uint8_t>(packed), static_cast<uint8_t>(high & 0x7F),
            static_cast<uint8_t>(radius),    static_cast<uint8_t>(effect), static_cast<uint8_t>(duration),
            static_cast<uint8_t>(duration >> 8)};
}

}  // namespace

static void ServiceBolts(TestPeer* peer, Session* session, uint32_t now) {
    SceneState& scene = session->scene;
    const PeerOptions& o = peer->options;
    if (!scene.entered || o.boltX < 0 || session->map < 0 || now - scene.boltAtMs < kBoltEveryMs) return;
    scene.boltAtMs = now;
    Bytes payload{kBoltSpeed};
    PutPacked15(&payload, o.boltX);
    PutPacked15(&payload, o.boltY);
    payload.insert(payload.end(), {0, kEastward, kBoltType, 0x80});
    SendToSession(peer, session, kProjectileChannel, payload);
    if (++scene.bolts <= 3) AppendLog(peer, session, 0, {}, "bolts shot east from (" + std::to_string(o.boltX) + ", " + std::to_string(o.boltY) + ")");
}

void ServiceEffects(TestPeer* peer, Session* session, uint32_t now) {
    ServiceBolts(peer, session, now);
    SceneState& scene = session->scene;
    const PeerOptions& o = peer->options;
    if (!scene.entered || o.areaX < 0 || session->map < 0) return;
    if (scene.areaSent && now - scene.areaSentAtMs < kRenewMs) return;
    scene.areaSent = true;
    scene.areaSentAtMs = now;
    Bytes payload{static_cast<uint8_t>(session->map)};
    const Bytes record = AreaEffectRecord(o.areaX, o.areaY, 0, o.areaRadius, o.areaEffect, kDurationUnits);
    payload.insert(payload.end(), record.begin(), record.end());
    SendToSession(peer, session, kAreaEffectChannel, payload);
    AppendLog(peer, session, 0, {}, "area effect " + std::to_string(o.areaEffect) + " at (" + std::to_string(o.areaX) +
                                        ", " + std::to_string(o.areaY) + ")");
}

}  // namespace testserver
