// Casting a spell, using a skill and answering the server's target prompt: each checks what the
// client can check (targets, mana, the spell's level), says why in a status line when a check
// fails, and otherwise sends its request. The server decides the outcome.
#pragma once

#include <cstdint>
#include <string>

namespace magic {

inline constexpr int32_t kCoordinateLow = 1, kCoordinateHigh = 510;
inline constexpr int32_t kPromptCoordinateHigh = 511;
inline constexpr int32_t kLocationLevelHigh = 15, kCreatureLevelHigh = 7;
inline constexpr int32_t kScreenMiddleX = 320, kScreenMiddleY = 160;

inline constexpr const char* kAutomaticSpellLine = "This spell is automatic.";
inline constexpr const char* kNoManaLine = "Not enough mana!";
inline constexpr const char* kCannotTargetLine = "Cannot target location.";
inline constexpr const char* kLivingCreatureLine = "You must target a living creature!";
inline constexpr const char* kCorpseLine = "You must target a corpse!";
inline constexpr const char* kAutomaticSkillLine = "This skill is automatic.";
inline constexpr const char* kUnusableSkillLine = "This skill is unusable.";
inline constexpr const char* kCreatureLine = "You must target a creature!";
inline constexpr const char* kPlayerLine = "You must target a player!";
inline constexpr const char* kMonsterLine = "You must target a monster!";
inline constexpr const char* kObjectLine = "You must target an object!";
inline constexpr const char* kObjectOrPlantLine = "You must target an object or plant!";
inline constexpr const char* kEntityLine = "You must target an entity.";
inline constexpr const char* kNoObjectsLine = "You may not target objects.";
inline constexpr const char* kNoPlayersLine = "You may not target players.";
inline constexpr const char* kNoMonstersLine = "You may not target monsters.";
inline constexpr const char* kNoSuchKindLine = "You may not target that kind of entity.";

inline constexpr int32_t kLastPlayerId = 8191;
inline constexpr uint8_t kAnswerLocationKind = 255;
inline constexpr uint8_t kTradeOpenByte = 1;
inline constexpr const char* kPluginSuffix = ".dll";

// What a right click aimed at: an entity of the entity list, or else a tile; and where the pointer
// stood on the screen (the direction spells read it).
struct ActionTarget {
    bool hasEntity = false;
    uint32_t entityKind = 0;
    int32_t entityId = 0;
    bool hasLocation = false;
    int32_t x = 0, y = 0, level = 0;
    int32_t screenX = 0, screenY = 0;
};

// Whether the player may aim at a tile: on the map and inside the window of tiles the world draws
// around the view.
bool LocationTargetable(int32_t x, int32_t y, int32_t level);

// Casts spell n (1 to the spell count) at the target; false when nothing was sent.
bool CastSpell(int32_t spell, const ActionTarget& target);
// Uses skill n (1 to the skill count); false when nothing was sent.
bool UseSkill(int32_t skill, const ActionTarget& target);
// Answers the active target prompt; false (and the prompt stays) when a check fails.
bool AnswerTargetPrompt(const ActionTarget& target);
// The right click in the world: the prompt when one is active, else the current action.
void UseCurrentActionOnTarget(const ActionTarget& target);

// The two direction bytes of a direction spell from the pointer's screen position.
void DirectionBytes(int32_t screenX, int32_t screenY, uint8_t* first, uint8_t* second);

}  // namespace magic
