// Arbitrary payloads of the main panel's channels from the game server: the first byte picks the
// handler (vitals, stats, level and experience, damage range, minimap ping), the rest is its payload
// in a buffer of exactly its length. No handler may read past the payload, and the values it keeps
// stay in their ranges: shares of the gauges 0-1000, the ping's level 0-15, the marker on the map.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "windows/panel/character_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> payload(data + 1, data + size);
    uint8_t* bytes = payload.empty() ? nullptr : payload.data();
    switch (data[0] % 5) {
        case 0: panel::HandleVitals(bytes, payload.size()); break;
        case 1: panel::HandleStats(bytes, payload.size()); break;
        case 2: panel::HandleLevelAndExperience(bytes, payload.size()); break;
        case 3: panel::HandleDamageRange(bytes, payload.size()); break;
        default: panel::HandlePing(bytes, payload.size()); break;
    }
    const panel::Vitals& vitals = panel::TheVitals();
    for (int32_t share : {vitals.healthPerMille, vitals.manaPerMille, vitals.staminaPerMille})
        if (share < 0 || share > 1000) __builtin_trap();
    const panel::MinimapPing& ping = panel::ThePing();
    if (ping.level < 0 || ping.level > 15) __builtin_trap();
    const panel::MinimapPoint point = panel::MinimapPlace(ping.x, ping.y, ping.level);
    if (point.x < 0 || point.x >= panel::kMinimapWidth || point.y < 0 || point.y >= panel::kMinimapHeight) __builtin_trap();
    if (panel::TheCharacter().nextLevelExperience < 0) __builtin_trap();
    return 0;
}
