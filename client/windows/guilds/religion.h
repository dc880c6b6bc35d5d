// The player's religion: the faith state and the two numbers the server keeps for it, the religion
// page of the main panel with its rank words, and the religion requests (leave, bless a player,
// tithe).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/controls.h"
#include "ui/edit_box.h"

namespace guilds {

struct ReligionState {
    uint8_t faith = 0;    // 0 none, 1 initiate, 2 believer
    uint32_t devotion = 0;  // "A": the devotion the ranks are counted in
    uint32_t second = 0;    // "B"
};
ReligionState& TheReligion();
void ResetReligion();

struct RankWords {
    const char* current;
    const char* next;
};
// The rank words for a faith state, a character level and the devotion; current is nullptr for a
// state that has none (the page then keeps its words).
RankWords ReligionRanks(uint8_t faith, int32_t level, uint32_t devotion);

inline constexpr uint8_t kFaithCode = ']', kDevotionCode = '-', kSecondCode = '=';
inline constexpr uint8_t kReligionLeave = 0, kReligionBless = 1, kReligionTithe = 2;
inline constexpr uint32_t kLowestTithe = 1, kHighestTithe = 7000000;
inline constexpr const char* kPlayerNotOnline = "That player is not online.";
inline constexpr const char* kEnterAmount = "Please enter an amount of gold.";
inline constexpr const char* kTitheBounds = "Amounts to tithe must be between 1 and 7,000,000.";

inline constexpr int32_t kReligionPicture = 217;
inline constexpr int32_t kReligionSourceY = 40;
inline const ui::Region kDevotionLabel(204, 311, 21, 36);
inline const ui::Region kCurrentRankLabel(204, 311, 44, 58);
inline const ui::Region kNextRankLabel(223, 311, 65, 80);
inline const ui::Region kSecondLabelArea(244, 311, 87, 101);
inline const ui::Region kPlayerNameBox(353, 433, 60, 73);
inline const ui::Region kGoldBox(353, 433, 89, 102);
inline const ui::Region kLeaveButton(319, 464, 19, 44);  // button 2
inline const ui::Region kBlessButton(319, 464, 49, 60);  // button 0
inline const ui::Region kTitheButton(319, 464, 78, 89);  // button 1
// Digits only; room for a few more than the highest tithe so a too-large amount reaches the check.
inline constexpr int32_t kGoldDigits = 9;
inline constexpr int32_t kPlayerNameLength = 32;

class ReligionPage : public ui::Window {
public:
    ReligionPage(ui::Window* panel, const ui::Region& area);
    ~ReligionPage() override;
    void Draw() override;
    void Press(int32_t button);

    ui::Label* devotion = nullptr;
    ui::Label* currentRank = nullptr;
    ui::Label* nextRank = nullptr;
    ui::Label* second = nullptr;
    ui::EditBox* playerName = nullptr;
    ui::EditBox* gold = nullptr;
};

// Builds the page on the panel (the panel's page area) and fills it; the page there now, if any.
ReligionPage* OpenReligionPage(ui::Window* panel, const ui::Region& area);
ReligionPage* CurrentReligionPage();
// Rewrites the page's labels; nothing until the page exists.
void RefreshReligionPage();

// Channel 166; short messages and unknown first bytes change nothing.
void HandleReligionMessage(const uint8_t* payload, size_t length);
void RegisterReligionChannel();

// The tithe box's text checked: the refusal to show, or empty with the amount.
std::string CheckTithe(const std::string& text, uint32_t* amount);

}  // namespace guilds
