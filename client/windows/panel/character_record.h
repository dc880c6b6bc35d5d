// The own character as the panel shows it: the six vital values with their per-mille shares, the
// level, experience and stats, the damage range, and the minimap ping. The server's messages fill
// it; the gauges, the character page and the minimap read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/channels.h"

namespace panel {

struct Vitals {
    int32_t maximumHealth = 0, health = 0;
    int32_t maximumMana = 0, mana = 0;
    int32_t maximumStamina = 0, stamina = 0;
    int32_t healthPerMille = 0, manaPerMille = 0, staminaPerMille = 0;
};

// Stat rows of the character page, top to bottom, and the raise request of each.
enum Stat : int32_t { kStrength, kDefense, kConstitution, kIntellect, kStamina, kMagic, kStatCount };
inline constexpr const char* kRaiseCodes[kStatCount] = {"AA", "AB", "AC", "AD", "AF", "AE"};

struct CharacterRecord {
    int32_t level = 1;
    int64_t experience = 0;
    int64_t nextLevelExperience = 25;
    int32_t stats[kStatCount] = {10, 10, 10, 10, 10, 10};
    int32_t statsValueF = 0;  // the first value of the stats message
    int32_t damageA = 0, damageB = 0;
};

struct MinimapPing {
    int32_t x = 0, y = 0, level = 0;
    float countdown = 0.0f;  // time units; the ping shows while above 0
};

Vitals& TheVitals();
CharacterRecord& TheCharacter();
MinimapPing& ThePing();
// Back to a fresh process's state.
void ResetCharacterState();

// A value over its maximum in thousandths, truncated; 0 for a maximum of 0. A current value above
// the maximum draws a full gauge.
int32_t PerMille(int32_t current, int32_t maximum);
// level x level x 25, wide enough for every 16-bit level.
int64_t NextLevelExperience(int32_t level);
// "3 to 7", or "5" when both are equal.
std::string DamageText(int32_t a, int32_t b);
// The armour total: the blocked damage of the items worn in slots 0, 2, 3 and 5, plus
// Constitution / 75 and Defense / 5.
int32_t ArmourTotal();

// The server's messages. Each ignores what it cannot read whole.
inline constexpr size_t kShortestVitals = 4;
inline constexpr float kPingUnits = 333.3f;
void HandleVitals(uint8_t* payload, size_t length);
void HandleStats(uint8_t* payload, size_t length);
void HandleLevelAndExperience(uint8_t* payload, size_t length);
void HandleDamageRange(uint8_t* payload, size_t length);
void HandlePing(uint8_t* payload, size_t length);
void RegisterPanelChannels();

// Asks the server to raise one stat.
void RequestRaise(Stat stat);
// Asks for the list of guilds.
void RequestGuildList();

// Where a map position lies on the 1024 x 512 minimap: px = x - y + 512, py = (x + y) / 2 - 3 x level.
struct MinimapPoint {
    int32_t x = 0, y = 0;
};
MinimapPoint MinimapPlace(int32_t x, int32_t y, int32_t level);
inline constexpr int32_t kMinimapWidth = 1024;
inline constexpr int32_t kMinimapHeight = 512;

}  // namespace panel
