/*
 * Holds the player's spell and skill levels and the active target prompt in file-local state. It
 * fills them from the magic channels' payloads and answers level queries from them. The handlers
 * that RegisterMagicChannels installs pass raw payloads to the Read functions or to ShowWords.
 * Each levels message replaces its whole table and then calls the hook set with
 * SetLevelsChangedHook. The player id, the held book level and the equipment bonus come through
 * the function pointers of MagicSlotsFor, and any of them may be unset.
 */
#include "windows/magic/magic_state.h"

#include <algorithm>

#include "data/game_data.h"
#include "protocol/channels.h"
#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "windows/magic/upward_slots.h"
#include "world/entities/entity.h"
#include "world/entities/entity_list.h"

namespace magic {
namespace {

// Shared by every function here; ResetMagicState replaces the levels and the prompt but leaves the
// hook in place.
Levels levels;
TargetPrompt prompt;
LevelsChangedHook levelsChanged = nullptr;

constexpr int32_t kHundredthsPerLevel = 100;
// Words stay over the speaker as long as a spoken line of the same length.
constexpr float kWordsBaseUnits = 135.0f;
// For a 10-byte line the bubble lasts 135 + 6.375 × 10 = 198.75 units.
constexpr float kWordsUnitsPerByte = 6.375f;

bool InSlots(int32_t number) { return number >= 0 && number < kLevelSlots; }

void LevelsChanged() {
    if (levelsChanged != nullptr) levelsChanged();
}

void HandleSpellLevels(uint8_t* p, size_t n) { ReadSpellLevels(p, n); }
void HandleSkillLevels(uint8_t* p, size_t n) { ReadSkillLevels(p, n); }
void HandlePrompt(uint8_t* p, size_t n) { ReadTargetPrompt(p, n); }

void HandlePlayerWords(uint8_t* p, size_t n) {
    // The first byte is the player id, so at least one text byte must follow it.
    if (n < 2) return;
    ShowWords(p[0], SpokenText(p + 1, n - 1));
}

void HandleMonsterWords(uint8_t* p, size_t n) {
    uint32_t number = 0;
    size_t used = 0;
    // Gives up when the packed number cannot be read or when it uses up the whole payload, leaving
    // no text.
    if (!protocol::ReadPacked15(p, n, &number, &used) || used >= n) return;
    ShowWords(world::kMonsterIdBase + static_cast<int32_t>(number), SpokenText(p + used, n - used));
}

}  // namespace

Levels& TheLevels() { return levels; }

void ResetMagicState() {
    levels = Levels();
    prompt = TargetPrompt();
}

void SetLevelsChangedHook(LevelsChangedHook hook) { levelsChanged = hook; }

void ReadSpellLevels(const uint8_t* payload, size_t length) {
    std::fill(std::begin(levels.spell), std::end(levels.spell), 0);
    // The loop stops once fewer than two bytes remain, and a byte index is 0-255, always inside
    // the 256 slots; a spell listed twice keeps its last level.
    for (size_t i = 0; i + 1 < length; i += 2) levels.spell[payload[i]] = payload[i + 1];
    levels.spellsReceived = true;
    LevelsChanged();
}

void ReadSkillLevels(const uint8_t* payload, size_t length) {
    std::fill(std::begin(levels.skill), std::end(levels.skill), 0);
    std::fill(std::begin(levels.skillHundredths), std::end(levels.skillHundredths), 0);
    // Each triple needs three remaining bytes, so one or two trailing bytes are ignored; skills
    // not listed end at 0.00.
    for (size_t i = 0; i + 2 < length; i += 3) {
        levels.skill[payload[i]] = payload[i + 1];
        levels.skillHundredths[payload[i]] = payload[i + 2];
    }
    LevelsChanged();
}

int32_t EffectiveSpellLevel(int32_t spell) {
    if (!InSlots(spell)) return 0;
    const MagicSlots& slots = MagicSlotsFor();
    int32_t level = levels.spell[spell];
    if (slots.heldBookLevel != nullptr) {
        const int32_t book = slots.heldBookLevel(spell);
        // A negative book level means no book for this spell, so the learned level stays; learned
        // 3, book 5 and bonus -1 give 4.
        if (book >= 0) level = book;
    }
    if (slots.equipmentSpellBonus != nullptr) level += slots.equipmentSpellBonus(spell);
    return std::max(level, 0);
}

bool SpellKnown(int32_t spell) { return EffectiveSpellLevel(spell) > 0; }

int32_t SkillLevel(int32_t skill) { return InSlots(skill) ? levels.skill[skill] : 0; }

double FractionalSkillLevel(int32_t skill) {
    if (!InSlots(skill)) return 0.0;
    // Level 12 with 45 hundredths gives 12.45.
    return levels.skill[skill] + levels.skillHundredths[skill] / static_cast<double>(kHundredthsPerLevel);
}

double FractionalSkillSum() {
    double sum = 0.0;
    for (int32_t skill = 0; skill < kLevelSlots; ++skill) sum += FractionalSkillLevel(skill);
    return sum;
}

TargetPrompt& ThePrompt() { return prompt; }

bool ReadTargetPrompt(const uint8_t* payload, size_t length) {
    constexpr size_t kShortest = 4, kWithAnswerer = 5;
    if (length < kShortest || payload[0] != 0) return false;
    const uint8_t flags = payload[3];
    const bool namesAnswerer = (flags & kPromptAnswererFlag) != 0;
    if (namesAnswerer && length < kWithAnswerer) return false;
    const int32_t answerer = namesAnswerer ? payload[4] : kAnyAnswerer;
    const MagicSlots& slots = MagicSlotsFor();
    // Without the slot, own is -1, while a named answerer is one byte (0-255), so it never matches
    // and such a prompt always clears ours.
    const int32_t own = slots.ownPlayerId != nullptr ? slots.ownPlayerId() : -1;
    if (answerer != kAnyAnswerer && answerer != own) {
        // Someone else must answer this one; ours, if any, is over.
        prompt = TargetPrompt();
        return true;
    }
    prompt.active = true;
    // Little-endian: bytes 0x34 then 0x12 give request 0x1234.
    prompt.requestId = static_cast<uint16_t>(payload[1] | payload[2] << 8);
    prompt.answerer = answerer;
    prompt.players = (flags & kPromptPlayersFlag) != 0;
    prompt.monsters = (flags & kPromptMonstersFlag) != 0;
    prompt.items = (flags & kPromptItemsFlag) != 0;
    return true;
}

std::string SpokenText(const uint8_t* text, size_t length) {
    // Only a one-byte payload holding the fizzle byte is replaced; that byte inside longer text is
    // kept as it is.
    if (length == 1 && text[0] == kFizzleByte) return kFizzleText;
    return std::string(reinterpret_cast<const char*>(text), length);
}

bool ShowWords(int32_t characterId, const std::string& text) {
    world::Entity* speaker = world::TheEntities().FindCharacter(characterId);
    // Nothing is shown for an empty line, so a speaker's bubble is never cleared this way.
    if (speaker == nullptr || text.empty()) return false;
    speaker->bubble = text;
    speaker->bubbleTime = kWordsBaseUnits + kWordsUnitsPerByte * static_cast<float>(text.size());
    return true;
}

void RegisterMagicChannels() {
    namespace ch = protocol::channel;
    protocol::RegisterChannelHandler(ch::kSpellLevels, HandleSpellLevels);
    protocol::RegisterChannelHandler(ch::kSkillLevels, HandleSkillLevels);
    protocol::RegisterChannelHandler(ch::kPlayerWords, HandlePlayerWords);
    protocol::RegisterChannelHandler(ch::kMonsterWords, HandleMonsterWords);
    // The scrambled channel is read exactly like the plain monster channel.
    protocol::RegisterChannelHandler(ch::kMonsterWordsScrambled, HandleMonsterWords);
    protocol::RegisterChannelHandler(ch::kTargetPrompt, HandlePrompt);
}

MagicSlots& MagicSlotsFor() {
    // Constructed on first use, so the slots can be filled before or after the channels are
    // registered; every caller here skips an unset pointer.
    static MagicSlots slots;
    return slots;
}

}  // namespace magic
