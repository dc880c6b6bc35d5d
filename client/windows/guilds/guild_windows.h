// The guild windows: the guild list, the creation window, the guild window in its member and officer
// layouts, the member request list, the hall list, the relation window and the title window. The
// server opens and fills them on the guild channel; their buttons send the guild requests.
//
// Guild ids are 16 bits where a record carries them as le16 (the guild list, the relation window,
// the requests), but only 8 bits in the guild window's relations rows and in the "end relation"
// request: the server numbers guilds so that both fit. Requests write ids with the client's shared
// le16 writer, which keeps 15 bits; ids above 32767 cannot be sent, and none are given out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/edit_box.h"
#include "ui/scroll.h"
#include "ui/text_list.h"

namespace guilds {

inline constexpr int32_t kGuildBank = 0;

// Sub-codes of the guild channel from the server.
inline constexpr uint8_t kGuildListCode = 0, kGuildInformationCode = 1, kMemberRequestsCode = 4,
                         kCreationResultCode = 8, kHallListCode = 9, kNoGoldForHallCode = 15, kHallBoughtCode = 16,
                         kHallSoldCode = 17, kHallOwnedCode = 18, kRelationWindowCode = 110;
// First bytes of the requests.
inline constexpr uint8_t kListRequest = 0, kJoinRequest = 1, kInfoRequest = 2, kMemberRequest = 4, kTitleRequest = 5,
                         kRelationRequest = 6, kLeaveRequest = 7, kCreateRequest = 8, kHallRequest = 9;

// Guild information record kinds.
inline constexpr uint8_t kNameKind = 0, kSecondLabelKind = 1, kRelationsKind = 2, kMembersKind = 3,
                         kMemberLayoutKind = 4, kOfficerLayoutKind = 5;

inline constexpr size_t kShortestGuildName = 3;
inline constexpr size_t kLongestGuildName = 32;
inline constexpr const char* kNameTooShort = "Guild name too short.";
inline constexpr const char* kNameTooLong = "Guild name too long.";
inline constexpr const char* kCreationResults[] = {
    "Your new guild has been formed.", "There are already too many active guilds.", "You are already in a guild.",
    "You must have 100 gold to form a guild."};
inline constexpr const char* kNoGoldForHall = "You do not have enough gold in the bank to buy this hall.";
inline constexpr const char* kHallBought = "You have purchased the guild hall.";
inline constexpr const char* kHallSold = "You have sold the guild hall.";
inline constexpr const char* kHallOwned = "You already own a guild hall.";
inline constexpr const char* kRentSuffix = " gp/day";

// The title window lists these in this order; it sends the row + 1, which is not the numbering of
// TitleName (the server reads the row).
inline constexpr const char* kTitleRows[] = {"King", "Count", "Baron", "Sorcerer", "Knight", "Merchant", "Serf"};
inline constexpr int32_t kTitleRowCount = 7;

// "King" .. "Serf" for 1 .. 11, "Unknown" otherwise.
const char* TitleName(int32_t title);
// "War" for 1, "Peace" for 2, "Unknown" otherwise.
const char* RelationName(int32_t relation);

// Windows, pictures and places (window rectangles on the screen, the rest inside the window).
inline const ui::Region kGuildListRectangle(206, 434, 66, 254);
inline const ui::Region kCreationRectangle(206, 430, 125, 196);
inline const ui::Region kMemberLayoutRectangle(147, 520, 55, 265);
inline const ui::Region kOfficerLayoutRectangle(146, 522, 41, 279);
inline const ui::Region kMemberRequestsRectangle(234, 405, 93, 228);
inline const ui::Region kHallListRectangle(208, 432, 95, 226);
inline const ui::Region kRelationRectangle(234, 405, 84, 237);
inline const ui::Region kTitleRectangle(235, 406, 84, 236);
inline constexpr int32_t kGuildListPicture = 200, kCreationPicture = 201, kMemberLayoutPicture = 202,
                         kOfficerLayoutPicture = 203, kMemberRequestsPicture = 204, kHallListPicture = 205,
                         kRelationPicture = 206, kTitlePicture = 207;

// One row of a list with the id the server gave it.
struct GuildRow {
    uint16_t id = 0;
    std::string name;
    std::string right;  // drawn right-aligned: a relation, a title or a rent
};

// A list in a scroll pane holding rows and their ids.
class RowList {
public:
    RowList(ui::Window* parent, const ui::Region& pane, int32_t textWidth);
    // Empties the list and adds the rows sorted by name (equal names keep their order).
    void Fill(std::vector<GuildRow> rows);
    // The selected row, or nullptr.
    const GuildRow* Selected() const;

    ui::ScrollPane* pane = nullptr;
    ui::TextList* list = nullptr;
    std::vector<GuildRow> rows;
};

class GuildListWindow : public ui::FrameWindow {
public:
    explicit GuildListWindow(ui::Window* parent);
    ~GuildListWindow() override;
    void Join();      // button 0
    void Inform();    // button 1
    void Create();    // button 2
    RowList rows;
};

class GuildCreationWindow : public ui::FrameWindow {
public:
    explicit GuildCreationWindow(ui::Window* parent);
    ~GuildCreationWindow() override;
    void Confirm();
    ui::EditBox* name = nullptr;
};

class GuildWindow : public ui::FrameWindow {
public:
    GuildWindow(ui::Window* parent, bool officer);
    ~GuildWindow() override;
    void Press(int32_t button);
    bool officer = false;
    ui::Label* nameLabel = nullptr;
    ui::Label* secondLabel = nullptr;
    RowList relations;
    RowList members;
};

class MemberRequestWindow : public ui::FrameWindow {
public:
    explicit MemberRequestWindow(ui::Window* parent);
    ~MemberRequestWindow() override;
    void Decide(uint8_t decision);
    RowList rows;
};

class HallListWindow : public ui::FrameWindow {
public:
    explicit HallListWindow(ui::Window* parent);
    ~HallListWindow() override;
    void Confirm();
    RowList rows;
};

class RelationWindow : public ui::FrameWindow {
public:
    explicit RelationWindow(ui::Window* parent);
    ~RelationWindow() override;
    // Ticks one of the pair and clears the other.
    void Choose(bool peace);
    void Confirm();
    RowList rows;
    ui::CheckButton* war = nullptr;
    ui::CheckButton* peace = nullptr;
};

class TitleWindow : public ui::FrameWindow {
public:
    TitleWindow(ui::Window* parent, uint8_t memberId);
    ~TitleWindow() override;
    void Confirm();
    uint8_t memberId = 0;
    ui::TextList* titles = nullptr;
    ui::CheckButton* firstFlag = nullptr;
    ui::CheckButton* secondFlag = nullptr;
};

// The open windows (each at most once), or nullptr.
GuildListWindow* CurrentGuildList();
GuildCreationWindow* CurrentGuildCreation();
GuildWindow* CurrentGuildWindow();
MemberRequestWindow* CurrentMemberRequests();
HallListWindow* CurrentHallList();
RelationWindow* CurrentRelationWindow();
TitleWindow* CurrentTitleWindow();

// The guild the requests name, set from the guild list.
uint16_t SelectedGuild();
void SetSelectedGuild(uint16_t guild);

// Opens the title window for a member, closing an open one first.
TitleWindow* OpenTitleWindow(uint8_t memberId);
// Opens the creation window unless one is open.
GuildCreationWindow* OpenGuildCreation();

// The guild channel from the server; reads nothing past the payload.
void HandleGuildMessage(uint8_t* payload, size_t length);
// Asks for the list of guilds.
void RequestGuildList();
// Registers the guild and religion channels.
void RegisterGuildChannels();
// Back to a fresh process's state: no selected guild, religion all 0 (the windows close with the desktop).
void ResetGuildState();

}  // namespace guilds
