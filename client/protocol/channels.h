// Every channel number the client sends on or handles, named once here with its direction. The
// headers of each exchange name their channels through these, so a number is written in one place
// only. (The test peer keeps its own numbers on purpose; see tools/testserver.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace protocol::channel {

enum class Direction : uint8_t {
    kToServer,
    kFromServer,
    kBoth,  // the same number carries a request one way and its answer the other
};

struct Channel {
    uint8_t number;
    Direction direction;
    constexpr operator uint8_t() const { return number; }
};

// Sent and received: the request goes up, its result comes back on the same number.
inline constexpr Channel kCharacterLogin{2, Direction::kBoth};       // up: login; down: the character result
inline constexpr Channel kLostPassword{100, Direction::kBoth};       // up: the request; down: the mail result
// The same number carries the chat filter mask both ways (sub-code 'C' up, 'A' down).
inline constexpr Channel kChatFilterMask = kLostPassword;
inline constexpr Channel kChatLine{1, Direction::kBoth};             // up: typed text; down: a chat line
inline constexpr Channel kSectorNote{96, Direction::kBoth};          // up: the request; down: the note

// Client to server.
inline constexpr Channel kCharacterCreation{3, Direction::kToServer};
inline constexpr Channel kPositionReport{4, Direction::kToServer};
inline constexpr Channel kItemRequest{11, Direction::kToServer};
inline constexpr Channel kKeepAlive{22, Direction::kToServer};
inline constexpr Channel kMainMenuStart{41, Direction::kToServer};
inline constexpr Channel kChallengeReply{50, Direction::kToServer};
inline constexpr Channel kCountReport{52, Direction::kToServer};
inline constexpr Channel kAccount{99, Direction::kToServer};
inline constexpr Channel kDatagramPort{109, Direction::kToServer};
inline constexpr Channel kSectorRequest{92, Direction::kToServer};
inline constexpr Channel kUploadPayload{93, Direction::kToServer};     // the editor's sector upload, in order:
inline constexpr Channel kUploadEnd{94, Direction::kToServer};         //   95, 93, 94, 22 "PING!", 188
inline constexpr Channel kUploadAttributes{95, Direction::kToServer};
inline constexpr Channel kGroundReport{107, Direction::kToServer};
inline constexpr Channel kUploadHeader{188, Direction::kToServer};
inline constexpr Channel kDialogReply{110, Direction::kToServer};      // a server-described window's answer
inline constexpr Channel kDoorRequest{59, Direction::kToServer};       // asks for a door's state

// Server to client.
inline constexpr Channel kStatusLine{42, Direction::kFromServer};
inline constexpr Channel kPlayersOnline{56, Direction::kFromServer};
inline constexpr Channel kTemplatedMessage{65, Direction::kFromServer};
inline constexpr Channel kSpeech{66, Direction::kFromServer};
inline constexpr Channel kEmote{67, Direction::kFromServer};
inline constexpr Channel kTemplatedMessageScrambled{83, Direction::kFromServer};
inline constexpr Channel kHitReport{247, Direction::kFromServer};
inline constexpr Channel kServerDay{53, Direction::kFromServer};
inline constexpr Channel kBanUntil{54, Direction::kFromServer};
inline constexpr Channel kSynchronized{63, Direction::kFromServer};
inline constexpr Channel kDataFileCheck{64, Direction::kFromServer};
inline constexpr Channel kChallenge{82, Direction::kFromServer};
inline constexpr Channel kServerNotice{88, Direction::kFromServer};
inline constexpr Channel kDialogUpdate{98, Direction::kFromServer};    // changes a server-described window
inline constexpr Channel kDialogBuild{99, Direction::kFromServer};     // builds one (up, 99 is the account)
inline constexpr Channel kAccountResult{101, Direction::kFromServer};
inline constexpr Channel kDatagramPortAck{191, Direction::kFromServer};
inline constexpr Channel kServerFull{244, Direction::kFromServer};
inline constexpr Channel kBuilderFlag{81, Direction::kFromServer};
inline constexpr Channel kSectorTraffic{86, Direction::kFromServer};  // revision lists, sectors, requests
inline constexpr Channel kSectorTrafficAlternate{90, Direction::kFromServer};
// The sky and the map's moving parts.
inline constexpr Channel kTimeOfDay{9, Direction::kFromServer};
inline constexpr Channel kProjectiles{18, Direction::kFromServer};
inline constexpr Channel kScreenWave{34, Direction::kFromServer};
inline constexpr Channel kWeather{80, Direction::kFromServer};
inline constexpr Channel kAmbience{85, Direction::kFromServer};
inline constexpr Channel kDoorState{91, Direction::kFromServer};
inline constexpr Channel kProjectilesAlternate{93, Direction::kFromServer};  // up, 93 is the upload payload
inline constexpr Channel kScreenShake{171, Direction::kFromServer};
inline constexpr Channel kAreaEffects{194, Direction::kFromServer};

// The main panel, the own character's requests and the hotkeys.
inline constexpr Channel kVitals{5, Direction::kFromServer};
inline constexpr Channel kVitalsScrambled{72, Direction::kFromServer};
inline constexpr Channel kCharacterStats{13, Direction::kFromServer};
inline constexpr Channel kLevelAndExperience{33, Direction::kFromServer};
inline constexpr Channel kMinimapPing{151, Direction::kFromServer};
inline constexpr Channel kDamageRange{181, Direction::kFromServer};
inline constexpr Channel kRaiseStat{12, Direction::kToServer};
inline constexpr Channel kPartyRequest{21, Direction::kToServer};
inline constexpr Channel kRunStart{30, Direction::kToServer};
inline constexpr Channel kRunStop{31, Direction::kToServer};
inline constexpr Channel kGuildMessage{69, Direction::kBoth};
inline constexpr Channel kPlayerAttack{8, Direction::kToServer};  // a melee strike on a player, or a bow shot
inline constexpr Channel kMonsterAttack{10, Direction::kToServer};
inline constexpr Channel kMarkPlayer{32, Direction::kToServer};
inline constexpr Channel kTalkToMonster{46, Direction::kToServer};
inline constexpr Channel kPanelChannels[] = {
    kVitals, kVitalsScrambled, kCharacterStats, kLevelAndExperience, kMinimapPing, kDamageRange, kRaiseStat,
    kPartyRequest, kRunStart, kRunStop, kGuildMessage, kPlayerAttack, kMonsterAttack, kMarkPlayer, kTalkToMonster,
};

// Skills and magic: the levels, spoken words and the target prompt down; casts, skill uses and
// prompt answers up.
inline constexpr Channel kSpellLevels{17, Direction::kFromServer};
inline constexpr Channel kSkillLevels{22, Direction::kFromServer};
inline constexpr Channel kPlayerWords{23, Direction::kFromServer};
inline constexpr Channel kMonsterWords{28, Direction::kFromServer};
inline constexpr Channel kMonsterWordsScrambled{199, Direction::kFromServer};
inline constexpr Channel kTargetPrompt{183, Direction::kFromServer};
inline constexpr Channel kCastSpell{15, Direction::kToServer};
inline constexpr Channel kUseSkill{16, Direction::kToServer};
inline constexpr Channel kTargetAnswer{141, Direction::kToServer};
inline constexpr Channel kMagicChannels[] = {
    kSpellLevels, kSkillLevels, kPlayerWords, kMonsterWords, kMonsterWordsScrambled, kTargetPrompt,
    kCastSpell,   kUseSkill,    kTargetAnswer,
};
// Religion and the board game windows (the guild channel is the panel's kGuildMessage).
inline constexpr Channel kReligion{166, Direction::kFromServer};
inline constexpr Channel kReligionRequest{170, Direction::kToServer};
inline constexpr Channel kBoardWindow{241, Direction::kFromServer};   // opens and closes board windows
inline constexpr Channel kBoardMessage{242, Direction::kBoth};        // down: a board change; up: a move
inline constexpr Channel kReligionAndBoardChannels[] = {kReligion, kReligionRequest, kBoardWindow, kBoardMessage};

// The world's entities: players, monsters, ground items, decorations and their actions.
inline constexpr Channel kNameRequest{7, Direction::kToServer};
inline constexpr Channel kAppearanceRequest{51, Direction::kToServer};
inline constexpr Channel kMonsterAppearanceRequest{55, Direction::kToServer};
inline constexpr Channel kPlayerUpdate{3, Direction::kFromServer};
inline constexpr Channel kPlayerList{4, Direction::kFromServer};
inline constexpr Channel kMonsterUpdates{6, Direction::kFromServer};
inline constexpr Channel kMonsterUpdatesAlternate{84, Direction::kFromServer};
inline constexpr Channel kMonsterDeath{8, Direction::kFromServer};
inline constexpr Channel kMonsterDeathAlternate{94, Direction::kFromServer};
inline constexpr Channel kGroundItems{10, Direction::kFromServer};
inline constexpr Channel kCharacterDeath{12, Direction::kFromServer};
inline constexpr Channel kScriptedAnimations{21, Direction::kFromServer};
inline constexpr Channel kMapChange{24, Direction::kFromServer};
inline constexpr Channel kMapChangeAlternate{75, Direction::kFromServer};
inline constexpr Channel kFlash{26, Direction::kFromServer};
inline constexpr Channel kMonsterAction{27, Direction::kFromServer};
inline constexpr Channel kMonsterActionAlternate{95, Direction::kFromServer};
inline constexpr Channel kParalyzed{32, Direction::kFromServer};
inline constexpr Channel kCharacterStrike{44, Direction::kFromServer};
inline constexpr Channel kGuildHouse{47, Direction::kFromServer};
inline constexpr Channel kCorpse{55, Direction::kFromServer};
inline constexpr Channel kCharacterAction{68, Direction::kFromServer};
inline constexpr Channel kOwnTeleport{70, Direction::kFromServer};
inline constexpr Channel kCharacterUpdate{73, Direction::kFromServer};
inline constexpr Channel kCharacterEquipment{74, Direction::kFromServer};
inline constexpr Channel kMonsterAppearance{77, Direction::kFromServer};
inline constexpr Channel kDecorations{104, Direction::kFromServer};
inline constexpr Channel kDecorationsRemoved{105, Direction::kFromServer};
inline constexpr Channel kCharacterReset{108, Direction::kFromServer};
inline constexpr Channel kAttachedEffect{137, Direction::kFromServer};
inline constexpr Channel kCompactGroundItems{141, Direction::kFromServer};
inline constexpr Channel kBodyChange{144, Direction::kFromServer};
inline constexpr Channel kActionAtPlace{153, Direction::kFromServer};
inline constexpr Channel kStaticDecorations{156, Direction::kFromServer};
inline constexpr Channel kDecorationsGoing{157, Direction::kFromServer};

// The belongings and the keepers of goods: inventory, equipment, bank, shops, conversations.
inline constexpr Channel kInventory{150, Direction::kFromServer};
inline constexpr Channel kEquipment{71, Direction::kFromServer};
inline constexpr Channel kBank{38, Direction::kFromServer};
inline constexpr Channel kBankRequest{39, Direction::kToServer};
inline constexpr Channel kGoldRequest{17, Direction::kToServer};
inline constexpr Channel kShop{79, Direction::kFromServer};
inline constexpr Channel kShopDeal{57, Direction::kToServer};
inline constexpr Channel kConversation{78, Direction::kFromServer};
inline constexpr Channel kConversationChoice{56, Direction::kToServer};
inline constexpr Channel kItemList{49, Direction::kFromServer};
inline constexpr Channel kTrade{57, Direction::kFromServer};
// The trade window's requests travel on the skill-use channel (a trade starts as a skill use).
inline constexpr Channel kTradeRequest = kUseSkill;
// The market and the post: their requests go up on the number of the lost-password request (told
// apart by their first byte) and their answers come back on it; the server's word that the player is
// a citizen comes alone.
inline constexpr Channel kMarketAndMail = kLostPassword;
inline constexpr Channel kCitizenship{182, Direction::kFromServer};
inline constexpr Channel kItemChannels[] = {
    kInventory, kEquipment, kBank, kBankRequest, kGoldRequest, kShop, kShopDeal, kConversation, kConversationChoice,
    kItemList, kTrade, kTradeRequest,
};

// The party: the member list and the option state come down; the requests go up on kPartyRequest.
inline constexpr Channel kPartyMessage{37, Direction::kFromServer};
inline constexpr Channel kPartyOption{48, Direction::kFromServer};
inline constexpr Channel kPartyChannels[] = {kPartyMessage, kPartyOption};

inline constexpr Channel kAll[] = {
    kCharacterLogin, kLostPassword, kCharacterCreation, kPositionReport, kItemRequest, kKeepAlive,
    kMainMenuStart,  kChallengeReply, kCountReport,     kAccount,        kDatagramPort, kServerDay,
    kBanUntil,       kSynchronized, kDataFileCheck,     kChallenge,      kAccountResult, kDatagramPortAck,
    kServerFull,     kSectorNote,   kSectorRequest,     kUploadPayload,  kUploadEnd,     kUploadAttributes,
    kGroundReport,   kUploadHeader, kBuilderFlag,       kSectorTraffic,  kSectorTrafficAlternate,
    kDialogReply,    kServerNotice, kDialogUpdate,      kDialogBuild,
    kChatLine,       kStatusLine,   kPlayersOnline,     kTemplatedMessage, kSpeech,      kEmote,
    kTemplatedMessageScrambled,     kHitReport,
    kDoorRequest,    kTimeOfDay,    kProjectiles,       kScreenWave,     kWeather,       kAmbience,
    kDoorState,      kProjectilesAlternate,             kScreenShake,    kAreaEffects,
    // The world's entities.
    kNameRequest, kAppearanceRequest, kMonsterAppearanceRequest, kPlayerUpdate, kPlayerList, kMonsterUpdates,
    kMonsterUpdatesAlternate, kMonsterDeath, kMonsterDeathAlternate, kGroundItems, kCharacterDeath,
    kScriptedAnimations, kMapChange, kMapChangeAlternate, kFlash, kMonsterAction, kMonsterActionAlternate,
    kParalyzed, kCharacterStrike, kGuildHouse, kCorpse, kCharacterAction, kOwnTeleport, kCharacterUpdate,
    kCharacterEquipment, kMonsterAppearance, kDecorations, kDecorationsRemoved, kCharacterReset,
    kAttachedEffect, kCompactGroundItems, kBodyChange, kActionAtPlace, kStaticDecorations, kDecorationsGoing,
};

// A number named twice for one direction would let two exchanges claim one channel; the build stops
// instead. The two directions are separate: the server's build message shares its number with the
// client's account request.
constexpr bool SharesADirection(Direction a, Direction b) {
    return a == b || a == Direction::kBoth || b == Direction::kBoth;
}
constexpr bool EveryNumberOnce() {
    for (size_t i = 0; i < std::size(kAll); ++i)
        for (size_t j = i + 1; j < std::size(kAll); ++j)
            if (kAll[i].number == kAll[j].number && SharesADirection(kAll[i].direction, kAll[j].direction))
                return false;
    return true;
}
static_assert(EveryNumberOnce(), "a channel number is named twice for one direction in protocol/channels.h");

constexpr bool PanelNumbersOnce() {
    for (size_t i = 0; i < std::size(kPanelChannels); ++i) {
        for (size_t j = i + 1; j < std::size(kPanelChannels); ++j)
            if (kPanelChannels[i].number == kPanelChannels[j].number &&
                SharesADirection(kPanelChannels[i].direction, kPanelChannels[j].direction))
                return false;
        for (const Channel& other : kAll)
            if (kPanelChannels[i].number == other.number && SharesADirection(kPanelChannels[i].direction, other.direction))
                return false;
    }
    return true;
}
static_assert(PanelNumbersOnce(), "a panel channel number is named twice for one direction in protocol/channels.h");

constexpr bool MagicNumbersOnce() {
    for (size_t i = 0; i < std::size(kMagicChannels); ++i) {
        for (size_t j = i + 1; j < std::size(kMagicChannels); ++j)
            if (kMagicChannels[i].number == kMagicChannels[j].number &&
                SharesADirection(kMagicChannels[i].direction, kMagicChannels[j].direction))
                return false;
        for (const Channel& other : kAll)
            if (kMagicChannels[i].number == other.number && SharesADirection(kMagicChannels[i].direction, other.direction))
                return false;
        for (const Channel& other : kPanelChannels)
            if (kMagicChannels[i].number == other.number && SharesADirection(kMagicChannels[i].direction, other.direction))
                return false;
    }
    return true;
}
static_assert(MagicNumbersOnce(), "a magic channel number is named twice for one direction in protocol/channels.h");

constexpr bool ItemNumbersOnce() {
    for (size_t i = 0; i < std::size(kItemChannels); ++i) {
        for (size_t j = i + 1; j < std::size(kItemChannels); ++j)
            if (kItemChannels[i].number == kItemChannels[j].number &&
                SharesADirection(kItemChannels[i].direction, kItemChannels[j].direction))
                return false;
        for (const Channel& other : kAll)
            if (kItemChannels[i].number == other.number && SharesADirection(kItemChannels[i].direction, other.direction))
                return false;
        for (const Channel& other : kPanelChannels)
            if (kItemChannels[i].number == other.number && SharesADirection(kItemChannels[i].direction, other.direction))
                return false;
    }
    return true;
}
static_assert(ItemNumbersOnce(), "an item channel number is named twice for one direction in protocol/channels.h");

// The magic and item channels never share a number in one direction either, but for the skill-use
// channel that the trade window's requests share on purpose.
constexpr bool MagicAndItemNumbersApart() {
    for (const Channel& magic : kMagicChannels)
        for (const Channel& item : kItemChannels) {
            const bool sharedOnPurpose = magic.number == kUseSkill.number && item.number == kUseSkill.number &&
                                         magic.direction == item.direction;
            if (magic.number == item.number && SharesADirection(magic.direction, item.direction) && !sharedOnPurpose)
                return false;
        }
    return true;
}
static_assert(MagicAndItemNumbersApart(), "a magic and an item channel share a number in one direction");

// The religion and board channels share no direction with any other.
constexpr bool ReligionAndBoardNumbersOnce() {
    for (const Channel& mine : kReligionAndBoardChannels) {
        for (const Channel& other : kAll)
            if (mine.number == other.number && SharesADirection(mine.direction, other.direction)) return false;
        for (const Channel& other : kPanelChannels)
            if (mine.number == other.number && SharesADirection(mine.direction, other.direction)) return false;
    }
    return true;
}
static_assert(ReligionAndBoardNumbersOnce(), "a religion or board channel number is named twice in protocol/channels.h");

// The spawn and script editors of builders.
inline constexpr Channel kSpawnRequest{28, Direction::kToServer};
inline constexpr Channel kSpawnSave{29, Direction::kToServer};
inline constexpr Channel kSpawnEntry{45, Direction::kFromServer};
inline constexpr Channel kScriptSubmit{53, Direction::kToServer};
inline constexpr Channel kScriptLoad{54, Direction::kToServer};
inline constexpr Channel kScriptRecord{76, Direction::kFromServer};
inline constexpr Channel kEditorChannels[] = {kSpawnRequest, kSpawnSave, kSpawnEntry, kScriptSubmit, kScriptLoad, kScriptRecord};

// True when no channel of `mine` shares a number and a direction with one of `others`.
template <size_t N, size_t M>
constexpr bool ShareNoNumber(const Channel (&mine)[N], const Channel (&others)[M]) {
    for (const Channel& a : mine)
        for (const Channel& b : others)
            if (a.number == b.number && SharesADirection(a.direction, b.direction)) return false;
    return true;
}
// A family's channels against every other list.
template <size_t N>
constexpr bool FamilyNumbersOnce(const Channel (&mine)[N]) {
    return ShareNoNumber(mine, kAll) && ShareNoNumber(mine, kPanelChannels) && ShareNoNumber(mine, kMagicChannels) &&
           ShareNoNumber(mine, kItemChannels) && ShareNoNumber(mine, kReligionAndBoardChannels);
}
static_assert(FamilyNumbersOnce(kEditorChannels), "an editor channel number is named twice for one direction in protocol/channels.h");
// The party's channels share no direction with any other, nor with each other.
static_assert(FamilyNumbersOnce(kPartyChannels) && ShareNoNumber(kPartyChannels, kEditorChannels) &&
                  kPartyChannels[0].number != kPartyChannels[1].number,
              "a party channel number is named twice for one direction in protocol/channels.h");
// The citizen flag shares its number with no other channel.
constexpr bool CitizenshipNumberOnce() {
    for (const Channel& other : kAll)
        if (other.number == kCitizenship.number) return false;
    for (const Channel& other : kItemChannels)
        if (other.number == kCitizenship.number) return false;
    return true;
}
static_assert(CitizenshipNumberOnce(), "the citizen flag's channel number is named twice in protocol/channels.h");

}  // namespace protocol::channel
