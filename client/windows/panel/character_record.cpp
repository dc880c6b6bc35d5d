/*
 * Holds the own character's vitals, record and minimap ping as three file-scope values that the
 * accessors hand out and ResetCharacterState sets back to their defaults. Handlers registered by
 * RegisterPanelChannels decode server payloads, either as runs of packed15 numbers or as
 * little-endian 16-bit fields, and update those values. Every handler except the ping handler then
 * calls RefreshCharacterPage. The ping is not refreshed here because the minimap reads it each
 * frame. The file also sends stat-raise and guild-list requests, and turns map positions into
 * minimap pixels.
 */
#include "windows/panel/character_record.h"

#include <algorithm>

#include "data/game_data.h"
#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "protocol/send_path.h"
#include "windows/panel/main_panel.h"
#include "windows/panel/upward_slots.h"

namespace panel {
namespace {

Vitals vitals;
CharacterRecord character;
MinimapPing ping;

constexpr int32_t kArmourSlots[] = {0, 2, 3, 5};
constexpr int32_t kConstitutionPerArmour = 75;
constexpr int32_t kDefensePerArmour = 5;
constexpr int64_t kExperiencePerLevelSquared = 25;
constexpr int32_t kPerMilleFull = 1000;
constexpr int32_t kMinimapLevelRise = 3;
constexpr uint8_t kPingLevelMask = 0x0F;
constexpr uint8_t kGuildListSubCode = 0;

// A missing hook counts as the character existing, so vitals are accepted when the game has not
// plugged that hook in.
bool OwnCharacterExists() {
    const PanelSlots& slots = PanelSlotsFor();
    return slots.ownCharacterExists == nullptr || slots.ownCharacterExists();
}

// Reads `count` packed15 numbers in a row; false when the payload ends before the last one.
bool ReadPackedRow(const uint8_t* payload, size_t length, int32_t* out, size_t count) {
    // Values are written into out one at a time, so a false return can leave the first ones
    // filled; callers therefore read into a local array and copy only on success.
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t value = 0;
        size_t size = 0;
        // Checking at against length first means the decoder is never handed a zero-length tail.
        if (at >= length || !protocol::ReadPacked15(payload + at, length - at, &value, &size)) return false;
        out[i] = static_cast<int32_t>(value);
        at += size;
    }
    return true;
}

}  // namespace

Vitals& TheVitals() { return vitals; }
CharacterRecord& TheCharacter() { return character; }
MinimapPing& ThePing() { return ping; }

void ResetCharacterState() {
    vitals = Vitals();
    character = CharacterRecord();
    ping = MinimapPing();
}

int32_t PerMille(int32_t current, int32_t maximum) {
    if (maximum <= 0 || current <= 0) return 0;
    // The 64-bit product keeps current × 1000 from overflowing; for example 50 of 200 gives 250,
    // and 300 of 200 gives 1500, which is capped to 1000.
    const int64_t share = static_cast<int64_t>(current) * kPerMilleFull / maximum;
    return static_cast<int32_t>(std::min<int64_t>(share, kPerMilleFull));
}

int64_t NextLevelExperience(int32_t level) {
    return static_cast<int64_t>(level) * level * kExperiencePerLevelSquared;
}

std::string DamageText(int32_t a, int32_t b) {
    if (a == b) return std::to_string(a);
    return std::to_string(std::min(a, b)) + " to " + std::to_string(std::max(a, b));
}

int32_t ArmourTotal() {
    int32_t total = 0;
    const PanelSlots& slots = PanelSlotsFor();
    if (slots.equippedObject != nullptr) {
        for (int32_t slot : kArmourSlots) {
            const int32_t object = slots.equippedObject(slot);
            // A negative object means nothing is worn in that slot, and a number with no item type
            // adds nothing.
            if (object < 0) continue;
            if (const client::data::ItemType* type = client::data::ItemTypeByNumber(object)) total += type->valueA;
        }
    }
    // Both divisions truncate: Constitution 150 adds 2 and Defense 23 adds 4.
    return total + character.stats[kConstitution] / kConstitutionPerArmour + character.stats[kDefense] / kDefensePerArmour;
}

void HandleVitals(uint8_t* payload, size_t length) {
    if (!OwnCharacterExists() || length < kShortestVitals) return;
    int32_t values[6] = {};
    // All six values must decode before any field changes, so a cut-off message never leaves the
    // gauges half updated.
    if (!ReadPackedRow(payload, length, values, 6)) return;
    vitals.maximumHealth = values[0];
    vitals.health = values[1];
    vitals.maximumMana = values[2];
    vitals.mana = values[3];
    vitals.maximumStamina = values[4];
    vitals.stamina = values[5];
    vitals.healthPerMille = PerMille(vitals.health, vitals.maximumHealth);
    vitals.manaPerMille = PerMille(vitals.mana, vitals.maximumMana);
    vitals.staminaPerMille = PerMille(vitals.stamina, vitals.maximumStamina);
    RefreshCharacterPage();
}

void HandleStats(uint8_t* payload, size_t length) {
    constexpr size_t kFBytes = 2;
    // Payload order of the stats after F: Strength, Defense, Constitution, Intellect, Magic, Stamina.
    constexpr Stat kPayloadOrder[] = {kStrength, kDefense, kConstitution, kIntellect, kMagic, kStamina};
    if (length < kFBytes) return;
    character.statsValueF = protocol::ReadLe16(payload);
    // A short record takes the stats it holds whole.
    for (size_t i = 0; i < std::size(kPayloadOrder); ++i) {
        const size_t at = kFBytes + 2 * i;
        if (at + 2 > length) break;
        character.stats[kPayloadOrder[i]] = protocol::ReadLe16(payload + at);
    }
    RefreshCharacterPage();
}

void HandleLevelAndExperience(uint8_t* payload, size_t length) {
    constexpr size_t kLevelBytes = 2, kExperienceBytes = 4;
    if (length < kLevelBytes) return;
    character.level = protocol::ReadLe16(payload);
    character.nextLevelExperience = NextLevelExperience(character.level);
    // A 2-to-5-byte message updates the level and target but leaves the old experience in place.
    if (length >= kLevelBytes + kExperienceBytes) character.experience = protocol::ReadPacked31(payload + kLevelBytes);
    RefreshCharacterPage();
}

void HandleDamageRange(uint8_t* payload, size_t length) {
    int32_t values[2] = {};
    if (!ReadPackedRow(payload, length, values, 2)) return;
    character.damageA = values[0];
    character.damageB = values[1];
    RefreshCharacterPage();
}

void HandlePing(uint8_t* payload, size_t length) {
    int32_t place[2] = {};
    if (length < 1 || !ReadPackedRow(payload + 1, length - 1, place, 2)) return;
    // Only the low four bits of the first byte are the level; the two packed15 coordinates follow
    // it.
    ping.level = payload[0] & kPingLevelMask;
    ping.x = place[0];
    ping.y = place[1];
    // Restarting the countdown makes MinimapFrame::Update show the ping marker until the countdown
    // wears off.
    ping.countdown = kPingUnits;
}

void RegisterPanelChannels() {
    namespace channel = protocol::channel;
    protocol::RegisterChannelHandler(channel::kVitals, HandleVitals);
    protocol::RegisterChannelHandler(channel::kVitalsScrambled, HandleVitals);
    protocol::RegisterChannelHandler(channel::kCharacterStats, HandleStats);
    protocol::RegisterChannelHandler(channel::kLevelAndExperience, HandleLevelAndExperience);
    protocol::RegisterChannelHandler(channel::kDamageRange, HandleDamageRange);
    protocol::RegisterChannelHandler(channel::kMinimapPing, HandlePing);
}

void RequestRaise(Stat stat) {
    // The range check guards the index into kRaiseCodes; kMagic (5) sends "AE".
    if (stat < 0 || stat >= kStatCount) return;
    // Exactly the two code characters are sent, with no terminator.
    protocol::SendPacket(protocol::channel::kRaiseStat, 2, reinterpret_cast<const uint8_t*>(kRaiseCodes[stat]));
}

void RequestGuildList() {
    const uint8_t request = kGuildListSubCode;
    protocol::SendPacket(protocol::channel::kGuildMessage, 1, &request);
}

// For example x 10, y 4, level 1 gives px 6 + 512 = 518 and py 14 / 2 - 3 = 4.
MinimapPoint MinimapPlace(int32_t x, int32_t y, int32_t level) {
    MinimapPoint point;
    point.x = x - y + kMinimapWidth / 2;
    // Floor division: a sum below 0 (a position off the map) still rounds down.
    const int32_t sum = x + y;
    point.y = (sum >= 0 ? sum / 2 : -((1 - sum) / 2)) - kMinimapLevelRise * level;
    // A position beyond the map keeps the marker on the picture's edge.
    point.x = std::clamp(point.x, 0, kMinimapWidth - 1);
    point.y = std::clamp(point.y, 0, kMinimapHeight - 1);
    return point;
}

}  // namespace panel
