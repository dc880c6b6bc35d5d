// The state the entity messages and the frame pass share beyond the list: the own character's
// freeze timers and death flag, where the login placed the player, the parental switch that turns
// blood off, and the services the entities use (sending, the clock, random numbers, sounds).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace world {

// Freeze of the own character.
inline constexpr float kParalysisTime = 28.0f;
inline constexpr float kTeleportFreezeTime = 3.0f;

struct EntityState {
    float freezeTime = 0.0f;
    float teleportLock = 0.0f;
    bool ownDeath = false;
    bool noGore = false;
    bool editorOpen = false;
    // Where a new own entity is created; until the game or a map change sets it, the start place of
    // the character login.
    bool loginSet = false;
    int loginX = 0, loginY = 0;
    bool firstReportSent = false;
    // The last position report: sent again only when something in it changed.
    int reportedX = -1, reportedY = -1, reportedLevel = -1, reportedFacing = -1;
    bool mapChanged = false;  // the next report goes out whatever it holds
};

EntityState& TheEntityState();

// Services the entity code calls; the client points them at the connection, its clock, its random
// generator and the audio driver. Tests point them at recorders.
struct EntityServices {
    std::function<bool(uint8_t channel, const uint8_t* payload, size_t length)> send;
    std::function<uint32_t()> now;        // milliseconds
    std::function<int32_t()> random;      // 0..32767
    std::function<void(int32_t sound, float dx, float dy, float dz)> playSound;
    // The frame references of a named sprite (first 0, second 1); 0 when the sprite is missing.
    std::function<int32_t(const char* name, int32_t query, void* output)> frameReference;
    // Starts particle effect n at a tile and level, whatever the emission clock says: a monster's
    // blow or death happens once and must show.
    std::function<void(int32_t effect, int x, int y, int level)> startParticles;
};

EntityServices& TheEntityServices();

// Helpers over the services that tolerate unset slots.
bool EntitySend(uint8_t channel, const uint8_t* payload, size_t length);
uint32_t EntityNow();
int32_t EntityRandom();
void EntitySound(int32_t sound, float dx, float dy, float dz);
// Effect 0 (or less) is none.
void EntityParticles(int32_t effect, int x, int y, int level);

}  // namespace world
