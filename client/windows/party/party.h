// The party: the join-party window that asks the server to join another player's party, and the
// party window that lists the members the server names, with its option tick and its two layouts
// (collapsed to a bar, or expanded with the member list). The member rows and the option rule are
// plain records here so that they can be driven without any window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/edit_box.h"
#include "ui/scroll.h"
#include "ui/text_list.h"

namespace party {

// ---- Requests (channel 21).
inline constexpr uint8_t kJoinCode = 'J', kLeaveCode = 'L', kOptionTicked = 'F', kOptionCleared = 'E';

// ---- Party messages (channel 37), by their first byte.
inline constexpr uint8_t kPartyFormed = '+', kMemberJoined = '!', kMemberLeft = '@', kPartyEnded = '-';
// An option payload starting with these two characters clears the option; anything else sets it.
inline constexpr char kOptionOffLead[2] = {'D', 'e'};

inline constexpr const char* kPlayerNotOnline = "That player is not online.";

// ---- The join-party window.
inline const ui::Region kJoinRectangle(219, 421, 126, 194);
inline constexpr int32_t kJoinPicture = 158;
inline const ui::Region kJoinNameBox(85, 194, 23, 41);
inline const ui::Region kJoinOkButton(153, 195, 44, 61);
inline const ui::Region kJoinCloseButton(7, 52, 44, 61);
// Longer names than the player-name table holds cannot match anyone.
inline constexpr int32_t kJoinNameLength = 32;

// ---- The party window: its bottom edge stays put, its top moves with the layout.
inline constexpr int32_t kPartyLeft = 0, kPartyRight = 182, kPartyTop = 301, kPartyBottom = 330;
inline constexpr int32_t kCollapsedHeight = 29, kExpandedHeight = 144;
inline constexpr int32_t kCollapsedPicture = 192, kExpandedPicture = 193;
inline const ui::Region kMemberPane(9, 173, 25, 117);
inline constexpr int32_t kMemberListWidth = 154;
inline const ui::Region kOptionList(160, 172, 7, 22);
inline const ui::Region kCollapsedLabel(9, 154, 5, 23), kCollapsedSizeButton(157, 175, 5, 23);
inline const ui::Region kExpandedLabel(9, 154, 120, 138), kExpandedSizeButton(157, 175, 120, 138);
// A server that keeps naming new players cannot grow the roster without bound.
inline constexpr size_t kMostRows = 256;

// ---- The member rows: a row holds a player slot and its name, or is free (slot -1).
struct MemberRow {
    int32_t slot = -1;
    std::string name;
};

class Roster {
public:
    // A player joins: the first free row takes the slot, else a new row is appended. A slot that a
    // row already holds is not listed twice, and past kMostRows rows nobody more is added. False
    // when nothing changed.
    bool Join(int32_t slot, const std::string& name);
    // Every row holding the slot becomes free. False when no row held it.
    bool Leave(int32_t slot);
    // The names of the rows that are not free, in row order.
    std::vector<std::string> ShownNames() const;
    const std::vector<MemberRow>& Rows() const { return rows_; }

private:
    std::vector<MemberRow> rows_;
};

// The option tick beside the member list. The server's last word and the tick are kept apart: a
// change by hand is only reported when it differs from what the server last said.
struct OptionTick {
    bool ticked = false;
    bool serverTicked = true;

    // The server's option message.
    void FromServer(const uint8_t* payload, size_t length);
    // The player toggles the tick: the request code to send, if any.
    std::optional<uint8_t> Toggle();
};

// ---- Windows.
class JoinPartyWindow;
class PartyWindow;

// Opens the join-party window with its name box focused; while one is open it is returned as is.
JoinPartyWindow* OpenJoinParty();
JoinPartyWindow* CurrentJoinPartyWindow();
PartyWindow* CurrentPartyWindow();
bool PartyWindowExists();

class JoinPartyWindow : public ui::FrameWindow {
public:
    explicit JoinPartyWindow(ui::Window* desktop);
    ~JoinPartyWindow() override;
    // OK: looks the typed name up among the players; found, asks to join and closes; not found, says
    // so in the status lines and stays.
    void Join();

    ui::EditBox* name = nullptr;
};


class PartyWindow : public ui::FrameWindow {
public:
    explicit PartyWindow(ui::Window* desktop);
    ~PartyWindow() override;
    void Tick(float seconds) override;

    bool Expanded() const { return Height() != kCollapsedHeight; }
    // The size button: asks for the other layout, which the next tick applies.
    void ToggleSize();
    // Applies the requested layout now (the tick does it every frame).
    void ApplyLayout();
    // Rebuilds the shown member list from the rows.
    void ShowMembers();

    Roster roster;
    OptionTick option;
    bool wantExpanded = false;
    ui::ScrollPane* memberPane = nullptr;
    ui::TextList* members = nullptr;
    ui::TextList* optionList = nullptr;  // one line " " with the tick box
    ui::Label* label = nullptr;
    ui::ActionButton* sizeButton = nullptr;
};

// The channel handlers and their registration.
void OnPartyMessage(uint8_t* payload, size_t length);
void OnPartyOption(uint8_t* payload, size_t length);
void RegisterPartyChannels();

}  // namespace party
