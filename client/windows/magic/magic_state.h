// The player's spells and skills as the server tells them: learned spell levels, skill levels with
// their hundredths, the effective spell level, the target prompt the server asks for, and the
// handlers of the magic channels (levels, spoken words, the prompt).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace magic {

// Levels are kept for numbers 0-255 only: the wire carries one byte per number. Spells and skills
// the tables hold beyond that have level 0 and are never used as an index.
inline constexpr int32_t kLevelSlots = 256;

// The current action's ranges, and the drag ids of the icons.
inline constexpr int32_t kFirstSpellAction = 1, kLastSpellAction = 1023;
inline constexpr int32_t kFirstSkillAction = 1024, kLastSkillAction = 2047;
inline constexpr int32_t kSpellDragIdBase = 2000, kSkillDragIdBase = 3000, kIconDragIdSpan = 1000;

inline constexpr const char* kFizzleText = "*fizzle*";
inline constexpr uint8_t kFizzleByte = 0xF5;

struct Levels {
    int32_t spell[kLevelSlots] = {};
    int32_t skill[kLevelSlots] = {};
    int32_t skillHundredths[kLevelSlots] = {};
    bool spellsReceived = false;
};
Levels& TheLevels();
void ResetMagicState();

// Channel 17: every learned level to 0, then (spell, level) byte pairs; a trailing odd byte is
// ignored. Channel 22: every skill to 0, then (skill, level, hundredths) triples.
void ReadSpellLevels(const uint8_t* payload, size_t length);
void ReadSkillLevels(const uint8_t* payload, size_t length);

// The learned level, or the held book's level, plus the equipment's bonus; never below 0. Numbers
// outside 0-255 have level 0.
int32_t EffectiveSpellLevel(int32_t spell);
bool SpellKnown(int32_t spell);
int32_t SkillLevel(int32_t skill);
double FractionalSkillLevel(int32_t skill);
// The sum over all skills of their fractional levels.
double FractionalSkillSum();

// The target prompt of channel 183.
inline constexpr uint8_t kPromptAnswererFlag = 0x01, kPromptPlayersFlag = 0x02, kPromptMonstersFlag = 0x04,
                         kPromptItemsFlag = 0x08;
inline constexpr int32_t kAnyAnswerer = -1;
inline constexpr const char* kPromptLocationText = "Please right click a target location.";
inline constexpr const char* kPromptEntityText = "Please right click a target entity.";
struct TargetPrompt {
    bool active = false;
    uint16_t requestId = 0;
    int32_t answerer = kAnyAnswerer;
    bool players = false, monsters = false, items = false;
    bool LocationMode() const { return !players && !monsters && !items; }
};
TargetPrompt& ThePrompt();
// False (and nothing changes) for a malformed prompt: shorter than 4 bytes (5 with an answerer),
// or a first byte other than 0. A prompt for another player drops the one that was active.
bool ReadTargetPrompt(const uint8_t* payload, size_t length);

// The words a character speaks: channel 23 (player id byte) and 28/199 (packed15 monster number),
// then the text or the single fizzle byte. Absent speakers are dropped. Returns the text given.
std::string SpokenText(const uint8_t* text, size_t length);
bool ShowWords(int32_t characterId, const std::string& text);

// Registers the handlers of channels 17, 22, 23, 28, 199 and 183.
void RegisterMagicChannels();
// Called after every levels message (the pages lay themselves out again).
using LevelsChangedHook = void (*)();
void SetLevelsChangedHook(LevelsChangedHook hook);

}  // namespace magic
