// The server's entity messages: players, monsters, ground items, corpses, decorations, scripted
// animations, actions, deaths, teleports and map changes; and the requests the client sends back
// for names and appearances. Every handler reads only whole fields of its payload and drops what
// it cannot read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/entities/entity.h"

namespace world {

// Request spacing.
inline constexpr uint32_t kNameRequestSpacingMs = 3000;
inline constexpr uint32_t kAppearanceRequestSpacingMs = 1500;

// Effects the messages attach.
inline constexpr int32_t kGlowEffect = 29;    // aura n attaches kGlowEffect + n
inline constexpr int32_t kFlashEffect = 3;
inline constexpr int32_t kGateTypeBase = 25000;
inline constexpr const char* kGateName = "Ethereal Gate";
inline constexpr const char* kLoadingName = "Loading...";
inline constexpr const char* kUnknownMonsterName = "eh?";
inline constexpr const char* kParalyzedLine = "You have been paralyzed!";
inline constexpr float kGroundItemSpeed = 3.0f;
inline constexpr int32_t kMonsterMinimumAttackRate = 3;
inline constexpr int32_t kFigureAttackRate = 9;
inline constexpr int32_t kStaticDecorationPictureBase = 438;
inline constexpr int32_t kDecorationPictureBase = 431;
inline constexpr size_t kPlayerUpdateBytes = 40;
inline constexpr size_t kGroundItemAddBytes = 11;
inline constexpr size_t kGroundItemRemoveBytes = 3;
inline constexpr size_t kScriptedAnimationBytes = 10;
inline constexpr size_t kMonsterAppearanceBytes = 34;

// Registers every entity channel with the dispatch table.
void InstallEntityChannels();

// The handlers, by channel (tests and the fuzz target call them directly).
void OnPlayerUpdate(const uint8_t* p, size_t n);        // 3
void OnPlayerList(const uint8_t* p, size_t n);          // 4
void OnMonsterUpdates(const uint8_t* p, size_t n);      // 6, 84
void OnMonsterDeath(const uint8_t* p, size_t n);        // 8, 94
void OnGroundItems(const uint8_t* p, size_t n);         // 10
void OnCharacterDeath(const uint8_t* p, size_t n);      // 12
void OnScriptedAnimations(const uint8_t* p, size_t n);  // 21
void OnMapChange(const uint8_t* p, size_t n);           // 24, 75
void OnFlash(const uint8_t* p, size_t n);               // 26
void OnMonsterAction(const uint8_t* p, size_t n);       // 27, 95
void OnParalyzed(const uint8_t* p, size_t n);           // 32
void OnCharacterStrike(const uint8_t* p, size_t n);     // 44
void OnCorpse(const uint8_t* p, size_t n);              // 55
void OnCharacterAction(const uint8_t* p, size_t n);     // 68
void OnOwnTeleport(const uint8_t* p, size_t n);         // 70
void OnCharacterUpdate(const uint8_t* p, size_t n);     // 73
void OnCharacterEquipment(const uint8_t* p, size_t n);  // 74
void OnMonsterAppearance(const uint8_t* p, size_t n);   // 77
void OnDecorations(const uint8_t* p, size_t n);         // 104
void OnDecorationsRemoved(const uint8_t* p, size_t n);  // 105
void OnCharacterReset(const uint8_t* p, size_t n);      // 108
void OnAttachedEffect(const uint8_t* p, size_t n);      // 137
void OnCompactGroundItems(const uint8_t* p, size_t n);  // 141
void OnBodyChange(const uint8_t* p, size_t n);          // 144
void OnActionAtPlace(const uint8_t* p, size_t n);       // 153
void OnStaticDecorations(const uint8_t* p, size_t n);   // 156
void OnDecorationsGoing(const uint8_t* p, size_t n);    // 157

// VarU31: 3 bytes when the first byte's top bit is set, else 4. False when the payload ends first.
bool ReadVarU31(const uint8_t* p, size_t available, uint32_t* value, size_t* size);

// The follow-up of channels 73 and 74: name and appearance requests, title, bars.
void FollowUpRequests(Entity& e);
// Attaches the aura effect of `aura`, detaching the one before.
void SwitchAura(Entity& e, int32_t aura);
// Equipment item types outside the item table become 0.
void ClearUnknownEquipment(Entity& e);
// Rebuilds the title from the entity's karma, title level and profession (none unless body 0).
void RebuildTitle(Entity& e);

// The own character at the login's place (EntityState loginX, loginY), level 0, made the own entity.
Entity* CreateOwnEntity(int32_t slot);

// Starts the game's entities: the own slot forgotten, the list and names emptied.
void ResetEntities();

}  // namespace world
