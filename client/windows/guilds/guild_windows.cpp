/*
 * Runs the client's guild windows over one packet channel, where the first payload byte picks the
 * request or answer. HandleGuildMessage reads a server message and opens or refreshes the matching
 * window. Each window's buttons build requests, many through SendForGuild using the guild
 * remembered in selectedGuild. Each window kind has one file-scope pointer: Dismiss closes and
 * nulls it, and each destructor clears it through Forget only while it still names that window.
 * RegisterGuildChannels must run for answers to reach the handler, and ResetGuildState clears the
 * remembered guild.
 */
#include "windows/guilds/guild_windows.h"

#include <algorithm>

#include "core/client_state.h"
#include "protocol/channels.h"
#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "protocol/payload_reader.h"
#include "protocol/player_reports.h"
#include "protocol/send_path.h"
#include "ui/desktop.h"
#include "ui/notice_window.h"
#include "windows/guilds/religion.h"
#include "windows/guilds/upward_slots.h"

namespace guilds {
namespace {

namespace channel = protocol::channel;

// At most one tracked window of each kind. Each pointer is null when none is open, and the Current
// functions return them.
GuildListWindow* guildList = nullptr;
GuildCreationWindow* guildCreation = nullptr;
GuildWindow* guildWindow = nullptr;
MemberRequestWindow* memberRequests = nullptr;
HallListWindow* hallList = nullptr;
RelationWindow* relationWindow = nullptr;
TitleWindow* titleWindow = nullptr;
// Set by Join and Inform in the guild list, named by the officer requests, and returned to 0 by
// ResetGuildState.
uint16_t selectedGuild = 0;

// Places inside the windows.
const ui::Region kGuildListPane(9, 219, 25, 160);
constexpr int32_t kGuildListWidth = 200;
const ui::Region kGuildListButtons[3] = {ui::Region(10, 58, 166, 178), ui::Region(63, 111, 166, 178),
                                         ui::Region(116, 164, 166, 178)};
const ui::Region kGuildListClose(169, 217, 166, 178);
const ui::Region kCreationEdit(63, 217, 27, 42);
const ui::Region kCreationOk(10, 58, 49, 60);
const ui::Region kCreationClose(169, 217, 49, 60);
const ui::Region kNameLabel(150, 364, 9, 30);
const ui::Region kSecondLabel(39, 197, 33, 51);
const ui::Region kMemberRelationsPane(9, 192, 76, 199), kOfficerRelationsPane(9, 192, 96, 210);
const ui::Region kMemberMembersPane(204, 361, 56, 182), kOfficerMembersPane(204, 361, 56, 190);
constexpr int32_t kRelationsWidth = 173, kMembersWidth = 147;
const ui::Region kMemberLeave(204, 257, 188, 200), kOfficerLeave(204, 257, 216, 228);
const ui::Region kMemberClose(311, 363, 188, 200), kOfficerClose(311, 363, 216, 228);
// Officer buttons 1 to 7.
const ui::Region kOfficerButtons[7] = {ui::Region(9, 96, 56, 68),    ui::Region(102, 195, 56, 68),
                                       ui::Region(9, 96, 216, 228),  ui::Region(102, 195, 216, 228),
                                       ui::Region(311, 363, 198, 209), ui::Region(204, 256, 198, 209),
                                       ui::Region(263, 304, 198, 209)};
const ui::Region kRequestsPane(8, 163, 25, 107);
constexpr int32_t kRequestsWidth = 145;
const ui::Region kRequestsButtons[2] = {ui::Region(10, 56, 113, 125), ui::Region(62, 109, 113, 125)};
const ui::Region kRequestsClose(116, 162, 113, 125);
const ui::Region kHallPane(8, 214, 25, 103);
constexpr int32_t kHallWidth = 196;
const ui::Region kHallOk(10, 56, 110, 121);
const ui::Region kHallClose(167, 213, 110, 121);
const ui::Region kRelationPane(7, 163, 25, 103);
constexpr int32_t kRelationWidth = 146;
const ui::Region kWarBox(7, 17, 108, 118), kWarLabel(17, 85, 108, 118);
const ui::Region kPeaceBox(85, 95, 108, 118), kPeaceLabel(95, 163, 108, 118);
const ui::Region kSmallOk(10, 56, 131, 143);
const ui::Region kSmallClose(116, 162, 131, 143);
const ui::Region kTitlePane(7, 163, 43, 124);
constexpr int32_t kTitleWidth = 146;
const ui::Region kFirstFlagBox(10, 20, 29, 39), kSecondFlagBox(94, 104, 29, 39);
// These are the title flag bits: the first box adds 2 and the second adds 1, so both ticked send
// 3.
constexpr uint8_t kFirstFlag = 2, kSecondFlag = 1;
// Relation codes, used in relation requests and to name relation values read from guild
// information.
constexpr uint8_t kWar = 1, kPeace = 2;
constexpr uint32_t kLabelWhite = 0xFFFFFF;

// Example: a join for guild 300 is the join code followed by 0x2C, 0x01, with an empty tail.
void Send(std::initializer_list<uint8_t> head, uint16_t guild, std::initializer_list<uint8_t> tail) {
    std::vector<uint8_t> bytes(head);
    uint8_t id[protocol::kLe16Bytes];
    protocol::WriteLe16(guild, id);
    bytes.insert(bytes.end(), id, id + protocol::kLe16Bytes);
    bytes.insert(bytes.end(), tail);
    protocol::SendPacket(channel::kGuildMessage, bytes.size(), bytes.data());
}

// Requests that name the selected guild: the first byte, the guild, the rest.
void SendForGuild(uint8_t request, std::initializer_list<uint8_t> tail) { Send({request}, selectedGuild, tail); }

// Closes a window now for the pointer that names it: a window opened in its place right after is
// the one the pointer then refers to.
template <typename W>
void Dismiss(W*& pointer) {
    if (pointer == nullptr) return;
    ui::Close(pointer);
    pointer = nullptr;
}

template <typename W>
void Forget(W*& pointer, W* window) {
    // Destructors call this. The pointer is cleared only if it still names the window being
    // destroyed, so tearing down a replaced window leaves its successor tracked.
    if (pointer == window) pointer = nullptr;
}

ui::Label* WhiteLabel(ui::Window* parent, const ui::Region& area, const char* text) {
    ui::TextStyle style;
    style.colour = kLabelWhite;
    style.wordWrap = false;
    return new ui::Label(parent, area, text, style);
}

using Reader = protocol::PayloadReader;

// Example: "  Ravens " gives "Ravens", and an all-space name gives "".
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Runs of (id, name) records until the payload ends; a record cut off by the end ends the run.
std::vector<GuildRow> ReadNamedRecords(Reader& in, bool wideId, bool trim) {
    // wideId picks a 16-bit id for the guild and relation lists, or a one-byte id for member
    // requests. Only the guild list trims names.
    std::vector<GuildRow> rows;
    while (!in.AtEnd()) {
        GuildRow row;
        uint8_t narrow = 0;
        if (wideId ? !in.Le16(&row.id) : !in.Byte(&narrow)) break;
        if (!wideId) row.id = narrow;
        if (!in.ShortText(&row.name)) break;
        if (trim) row.name = Trimmed(row.name);
        rows.push_back(std::move(row));
    }
    return rows;
}

// A counted run of (id, value, name) entries of the guild window; false when it was cut off (the
// entries read so far are kept).
bool ReadCountedEntries(Reader& in, bool relations, std::vector<GuildRow>* rows) {
    // Each entry's value byte becomes the right-hand column: a relation name in the relations
    // list, otherwise a title name.
    uint8_t count = 0;
    if (!in.Byte(&count)) return false;
    for (uint8_t i = 0; i < count; ++i) {
        uint8_t id = 0, value = 0;
        GuildRow row;
        if (!in.Byte(&id) || !in.Byte(&value) || !in.ShortText(&row.name)) return false;
        row.id = id;
        row.right = relations ? RelationName(value) : TitleName(value);
        rows->push_back(std::move(row));
    }
    return true;
}

// Reads tagged sections until the payload ends. A layout section replaces the guild window, so
// names or lists placed before it in the same message land in the window it then closes. With no
// guild window open, sections are still read, so later sections stay in step.
void ApplyGuildInformation(Reader in) {
    while (!in.AtEnd()) {
        uint8_t kind = 0;
        // The AtEnd check above leaves at least one byte to read here.
        in.Byte(&kind);
        switch (kind) {
            case kNameKind:
            case kSecondLabelKind: {
                std::string text;
                if (!in.ShortText(&text)) return;
                if (guildWindow != nullptr) (kind == kNameKind ? guildWindow->nameLabel : guildWindow->secondLabel)->text = text;
                break;
            }
            case kRelationsKind:
            case kMembersKind: {
                std::vector<GuildRow> rows;
                const bool whole = ReadCountedEntries(in, kind == kRelationsKind, &rows);
                // Rows of a cut-off run are still shown, then reading stops.
                if (guildWindow != nullptr) (kind == kRelationsKind ? guildWindow->relations : guildWindow->members).Fill(std::move(rows));
                if (!whole) return;
                break;
            }
            case kMemberLayoutKind:
            case kOfficerLayoutKind: {
                uint8_t ignored = 0;
                // The officer layout carries one extra byte, which is read and not used.
                if (kind == kOfficerLayoutKind && !in.Byte(&ignored)) return;
                ui::Window* desktop = ui::GetDesktop();
                if (desktop == nullptr) return;
                Dismiss(guildWindow);
                guildWindow = new GuildWindow(desktop, kind == kOfficerLayoutKind);
                break;
            }
            default:
                // Its length is unknown: nothing after it can be read.
                return;
        }
    }
}

// Reuses an open list and replaces its rows.
void OpenGuildList(Reader in) {
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return;
    if (guildList == nullptr) guildList = new GuildListWindow(desktop);
    guildList->rows.Fill(ReadNamedRecords(in, true, true));
}

void OpenMemberRequests(Reader in) {
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return;
    if (memberRequests == nullptr) memberRequests = new MemberRequestWindow(desktop);
    memberRequests->rows.Fill(ReadNamedRecords(in, false, false));
}

// A hall is an id byte, a name and a rent value. A cut-off hall ends the list with the halls read
// so far. The window still opens with an empty list when even the count is missing.
void OpenHallList(Reader in) {
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return;
    std::vector<GuildRow> rows;
    uint8_t count = 0;
    if (in.Byte(&count)) {
        for (uint8_t i = 0; i < count; ++i) {
            uint8_t id = 0;
            uint32_t rent = 0;
            GuildRow row;
            if (!in.Byte(&id) || !in.ShortText(&row.name) || !in.Packed23(&rent)) break;
            row.id = id;
            row.right = std::to_string(rent) + kRentSuffix;
            rows.push_back(std::move(row));
        }
    }
    if (hallList == nullptr) hallList = new HallListWindow(desktop);
    hallList->rows.Fill(std::move(rows));
}

void OpenRelationWindow(Reader in) {
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return;
    if (relationWindow == nullptr) relationWindow = new RelationWindow(desktop);
    relationWindow->rows.Fill(ReadNamedRecords(in, true, false));
}

// This adapter gives HandleGuildMessage the signature the dispatch table registers.
void GuildChannel(uint8_t* payload, size_t length) { HandleGuildMessage(payload, length); }

}  // namespace

// Numbers 1 to 11 pick a name, so 3 gives Count. Anything else, 0 included, gives "Unknown".
const char* TitleName(int32_t title) {
    static const char* const kNames[] = {"King",     "Queen",     "Count",  "Countess", "Baron", "Baroness",
                                         "Sorcerer", "Sorceress", "Knight", "Merchant", "Serf"};
    return title >= 1 && title <= 11 ? kNames[title - 1] : "Unknown";
}

const char* RelationName(int32_t relation) {
    return relation == kWar ? "War" : relation == kPeace ? "Peace" : "Unknown";
}

RowList::RowList(ui::Window* parent, const ui::Region& area, int32_t textWidth) {
    pane = new ui::ScrollPane(parent, area);
    list = new ui::TextList(pane, ui::Region(0, textWidth, 0, 1), client::g_client.fonts.normal, ui::kTextWhite,
                            ui::kTextRed);
}

// stable_sort keeps equal names in the server's order. Afterwards rows and list lines share
// indices, which Selected relies on. The old selection is dropped because its index no longer
// matches.
void RowList::Fill(std::vector<GuildRow> fresh) {
    std::stable_sort(fresh.begin(), fresh.end(), [](const GuildRow& a, const GuildRow& b) { return a.name < b.name; });
    rows = std::move(fresh);
    list->Clear();
    list->selected = ui::kNoSelection;
    for (const GuildRow& row : rows) list->AddLine(row.name, ui::kDefaultColour, row.right);
}

// Returns null when nothing is selected or the index falls outside rows.
const GuildRow* RowList::Selected() const {
    const int32_t index = list->selected;
    if (index < 0 || static_cast<size_t>(index) >= rows.size()) return nullptr;
    return &rows[static_cast<size_t>(index)];
}

GuildListWindow::GuildListWindow(ui::Window* parent)
    : ui::FrameWindow(parent, kGuildListRectangle, kGuildBank, kGuildListPicture),
      rows(this, kGuildListPane, kGuildListWidth) {
    new ui::ActionButton(this, kGuildListButtons[0], [this] { Join(); });
    new ui::ActionButton(this, kGuildListButtons[1], [this] { Inform(); });
    new ui::ActionButton(this, kGuildListButtons[2], [this] { Create(); });
    new ui::ActionButton(this, kGuildListClose, [] { Dismiss(guildList); });
}
GuildListWindow::~GuildListWindow() { Forget(guildList, this); }

// Remembers the guild and asks to join, then closes the list and any open guild window.
void GuildListWindow::Join() {
    const GuildRow* row = rows.Selected();
    if (row == nullptr) return;
    selectedGuild = row->id;
    Send({kJoinRequest}, row->id, {});
    Dismiss(guildList);
    Dismiss(guildWindow);
}

// Asks about the selected guild and closes the list. selectedGuild keeps that guild for the guild
// window's later requests.
void GuildListWindow::Inform() {
    const GuildRow* row = rows.Selected();
    if (row == nullptr) return;
    selectedGuild = row->id;
    Send({kInfoRequest}, row->id, {});
    Dismiss(guildList);
}

// Creation is opened before the list closes, and an existing creation window is reused.
void GuildListWindow::Create() {
    OpenGuildCreation();
    Dismiss(guildList);
}

namespace {
class GuildNameBox : public ui::EditBox {
public:
    GuildNameBox(GuildCreationWindow* owner, const ui::Region& area) : ui::EditBox(owner, area), owner(owner) {
        style.colour = kLabelWhite;
    }
    // Enter in the name box confirms, just like the OK button.
    void OnEnter() override { owner->Confirm(); }
    GuildCreationWindow* owner;
};
}  // namespace

GuildCreationWindow::GuildCreationWindow(ui::Window* parent)
    : ui::FrameWindow(parent, kCreationRectangle, kGuildBank, kCreationPicture) {
    new ui::ActionButton(this, kCreationOk, [this] { Confirm(); });
    new ui::ActionButton(this, kCreationClose, [] { Dismiss(guildCreation); });
    name = new GuildNameBox(this, kCreationEdit);
    // The name box takes focus as soon as the window opens.
    ui::Activate(name);
}
GuildCreationWindow::~GuildCreationWindow() { Forget(guildCreation, this); }

// The name must be between kShortestGuildName and kLongestGuildName bytes. It goes out raw after
// the request code, with no length or terminator, so the payload's length marks its end.
void GuildCreationWindow::Confirm() {
    const std::string& text = name->GetText();
    if (text.size() < kShortestGuildName) {
        protocol::AddStatusLine(kNameTooShort);
        return;
    }
    if (text.size() > kLongestGuildName) {
        protocol::AddStatusLine(kNameTooLong);
        return;
    }
    std::vector<uint8_t> bytes{kCreateRequest};
    bytes.insert(bytes.end(), text.begin(), text.end());
    protocol::SendPacket(channel::kGuildMessage, bytes.size(), bytes.data());
    if (guildCreation == this) Dismiss(guildCreation);
}

// Officers get a different frame, different pane places and seven extra buttons. Both labels show
// "-" until guild information fills them.
GuildWindow::GuildWindow(ui::Window* parent, bool isOfficer)
    : ui::FrameWindow(parent, isOfficer ? kOfficerLayoutRectangle : kMemberLayoutRectangle, kGuildBank,
                      isOfficer ? kOfficerLayoutPicture : kMemberLayoutPicture),
      officer(isOfficer),
      relations(this, isOfficer ? kOfficerRelationsPane : kMemberRelationsPane, kRelationsWidth),
      members(this, isOfficer ? kOfficerMembersPane : kMemberMembersPane, kMembersWidth) {
    nameLabel = WhiteLabel(this, kNameLabel, "-");
    secondLabel = WhiteLabel(this, kSecondLabel, "-");
    new ui::ActionButton(this, isOfficer ? kOfficerLeave : kMemberLeave, [this] { Press(0); });
    new ui::ActionButton(this, isOfficer ? kOfficerClose : kMemberClose, [] { Dismiss(guildWindow); });
    if (isOfficer)
        for (int32_t button = 1; button <= 7; ++button)
            new ui::ActionButton(this, kOfficerButtons[button - 1], [this, button] { Press(button); });
}
GuildWindow::~GuildWindow() { Forget(guildWindow, this); }

// Button 0 leaves. Buttons 1 and 2 send a hall request with tail 0 or 2, 3 a relation request with
// 2, and 7 a member request with 2. Buttons 4 and 5 add the selected relation or member id cut to
// one byte, and 6 opens the title window for the selected member. Buttons that need a selection do
// nothing without one.
void GuildWindow::Press(int32_t button) {
    switch (button) {
        case 0: {
            const uint8_t leave = kLeaveRequest;
            protocol::SendPacket(channel::kGuildMessage, 1, &leave);
            // A window that is no longer tracked is closed directly, so the tracked one stays
            // open.
            if (guildWindow == this) Dismiss(guildWindow);
            else ui::Close(this);
            break;
        }
        case 1: SendForGuild(kHallRequest, {0}); break;
        case 2: SendForGuild(kHallRequest, {2}); break;
        case 3: SendForGuild(kRelationRequest, {2}); break;
        case 4:
            if (const GuildRow* row = relations.Selected())
                SendForGuild(kRelationRequest, {1, static_cast<uint8_t>(row->id)});
            break;
        case 5:
            if (const GuildRow* row = members.Selected()) SendForGuild(kTitleRequest, {1, static_cast<uint8_t>(row->id)});
            break;
        case 6:
            if (const GuildRow* row = members.Selected()) OpenTitleWindow(static_cast<uint8_t>(row->id));
            break;
        case 7: SendForGuild(kMemberRequest, {2}); break;
        default: break;
    }
}

MemberRequestWindow::MemberRequestWindow(ui::Window* parent)
    : ui::FrameWindow(parent, kMemberRequestsRectangle, kGuildBank, kMemberRequestsPicture),
      rows(this, kRequestsPane, kRequestsWidth) {
    new ui::ActionButton(this, kRequestsButtons[0], [this] { Decide(0); });
    new ui::ActionButton(this, kRequestsButtons[1], [this] { Decide(1); });
    new ui::ActionButton(this, kRequestsClose, [] { Dismiss(memberRequests); });
}
MemberRequestWindow::~MemberRequestWindow() { Forget(memberRequests, this); }

// The two buttons send 0 and 1, each followed by the selected member's one-byte id.
void MemberRequestWindow::Decide(uint8_t decision) {
    if (const GuildRow* row = rows.Selected())
        SendForGuild(kMemberRequest, {decision, static_cast<uint8_t>(row->id)});
}

HallListWindow::HallListWindow(ui::Window* parent)
    : ui::FrameWindow(parent, kHallListRectangle, kGuildBank, kHallListPicture), rows(this, kHallPane, kHallWidth) {
    new ui::ActionButton(this, kHallOk, [this] { Confirm(); });
    new ui::ActionButton(this, kHallClose, [] { Dismiss(hallList); });
}
HallListWindow::~HallListWindow() { Forget(hallList, this); }

// Sends sub-code 1 with the chosen hall's id, then closes the window if it is still tracked.
void HallListWindow::Confirm() {
    const GuildRow* row = rows.Selected();
    if (row == nullptr) return;
    SendForGuild(kHallRequest, {1, static_cast<uint8_t>(row->id)});
    if (hallList == this) Dismiss(hallList);
}

namespace {
class RadioBox : public ui::CheckButton {
public:
    RadioBox(RelationWindow* owner, const ui::Region& area, bool ticked, bool isPeace)
        : ui::CheckButton(owner, area, ticked), owner(owner), isPeace(isPeace) {}
    // A click toggles this box; the other always shows the opposite.
    bool CanChange(bool newState) override {
        // Refusing the change stops the box from flipping itself, and Choose sets both boxes.
        // Clicking the unticked peace box gives newState true and picks peace. Clicking the ticked
        // war box gives false, which also picks peace.
        owner->Choose(newState == isPeace);
        return false;
    }
    RelationWindow* owner;
    bool isPeace;
};
}  // namespace

RelationWindow::RelationWindow(ui::Window* parent)
    : ui::FrameWindow(parent, kRelationRectangle, kGuildBank, kRelationPicture),
      rows(this, kRelationPane, kRelationWidth) {
    // War starts ticked and peace unticked.
    war = new RadioBox(this, kWarBox, true, false);
    WhiteLabel(this, kWarLabel, RelationName(kWar));
    peace = new RadioBox(this, kPeaceBox, false, true);
    WhiteLabel(this, kPeaceLabel, RelationName(kPeace));
    new ui::ActionButton(this, kSmallOk, [this] { Confirm(); });
    new ui::ActionButton(this, kSmallClose, [] { Dismiss(relationWindow); });
}
RelationWindow::~RelationWindow() { Forget(relationWindow, this); }

void RelationWindow::Choose(bool isPeace) {
    peace->ticked = isPeace ? 1 : 0;
    war->ticked = isPeace ? 0 : 1;
}

// Both guilds go out as 16 bits here, unlike the one-byte ids in the other requests, so the whole
// payload is seven bytes.
void RelationWindow::Confirm() {
    const GuildRow* row = rows.Selected();
    if (row == nullptr) return;
    // The request's tail: 0, the relation, then the other guild as le16.
    std::vector<uint8_t> bytes{kRelationRequest};
    uint8_t id[protocol::kLe16Bytes];
    protocol::WriteLe16(selectedGuild, id);
    bytes.insert(bytes.end(), id, id + 2);
    bytes.push_back(0);
    bytes.push_back(peace->ticked != 0 ? kPeace : kWar);
    protocol::WriteLe16(row->id, id);
    bytes.insert(bytes.end(), id, id + 2);
    protocol::SendPacket(channel::kGuildMessage, bytes.size(), bytes.data());
    if (relationWindow == this) Dismiss(relationWindow);
}

TitleWindow::TitleWindow(ui::Window* parent, uint8_t member)
    : ui::FrameWindow(parent, kTitleRectangle, kGuildBank, kTitlePicture), memberId(member) {
    ui::ScrollPane* pane = new ui::ScrollPane(this, kTitlePane);
    titles = new ui::TextList(pane, ui::Region(0, kTitleWidth, 0, 1), client::g_client.fonts.normal, ui::kTextWhite,
                              ui::kTextRed);
    for (const char* title : kTitleRows) titles->AddLine(title);
    firstFlag = new ui::CheckButton(this, kFirstFlagBox);
    secondFlag = new ui::CheckButton(this, kSecondFlagBox);
    new ui::ActionButton(this, kSmallOk, [this] { Confirm(); });
    new ui::ActionButton(this, kSmallClose, [] { Dismiss(titleWindow); });
}
TitleWindow::~TitleWindow() { Forget(titleWindow, this); }

// A selection outside the title rows, no selection included, sends nothing and keeps the window
// open.
void TitleWindow::Confirm() {
    const int32_t row = titles->selected;
    if (row < 0 || row >= kTitleRowCount) return;
    const uint8_t flags = static_cast<uint8_t>((firstFlag->ticked != 0 ? kFirstFlag : 0) |
                                               (secondFlag->ticked != 0 ? kSecondFlag : 0));
    // The server takes the row + 1 (King 1, Count 2 ... Serf 7), not TitleName's numbering; it
    // relies on this, so the numbering stays.
    SendForGuild(kTitleRequest, {0, memberId, flags, static_cast<uint8_t>(row + 1)});
    if (titleWindow == this) Dismiss(titleWindow);
}

// Each returns null while that window is not open.
GuildListWindow* CurrentGuildList() { return guildList; }
GuildCreationWindow* CurrentGuildCreation() { return guildCreation; }
GuildWindow* CurrentGuildWindow() { return guildWindow; }
MemberRequestWindow* CurrentMemberRequests() { return memberRequests; }
HallListWindow* CurrentHallList() { return hallList; }
RelationWindow* CurrentRelationWindow() { return relationWindow; }
TitleWindow* CurrentTitleWindow() { return titleWindow; }

uint16_t SelectedGuild() { return selectedGuild; }
void SetSelectedGuild(uint16_t guild) { selectedGuild = guild; }

// Any open title window is replaced, so the new one names the newly chosen member.
TitleWindow* OpenTitleWindow(uint8_t memberId) {
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return nullptr;
    Dismiss(titleWindow);
    titleWindow = new TitleWindow(desktop, memberId);
    return titleWindow;
}

// Returns the open creation window instead of making a second one. Without one and without a
// desktop, it returns null.
GuildCreationWindow* OpenGuildCreation() {
    if (guildCreation != nullptr) return guildCreation;
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return nullptr;
    guildCreation = new GuildCreationWindow(desktop);
    return guildCreation;
}

// The first byte picks the message, and the reader gets the rest. A creation result needs its
// second byte to be an index inside kCreationResults. Empty payloads and unknown codes are
// ignored.
void HandleGuildMessage(uint8_t* payload, size_t length) {
    if (length == 0) return;
    Reader rest{payload + 1, length - 1};
    switch (payload[0]) {
        case kGuildListCode: OpenGuildList(rest); break;
        case kGuildInformationCode: ApplyGuildInformation(rest); break;
        case kMemberRequestsCode: OpenMemberRequests(rest); break;
        case kCreationResultCode:
            if (length >= 2 && payload[1] < std::size(kCreationResults)) ui::ShowNotice(kCreationResults[payload[1]]);
            break;
        case kHallListCode: OpenHallList(rest); break;
        case kNoGoldForHallCode: ui::ShowNotice(kNoGoldForHall); break;
        case kHallBoughtCode: ui::ShowNotice(kHallBought); break;
        case kHallSoldCode: ui::ShowNotice(kHallSold); break;
        case kHallOwnedCode: ui::ShowNotice(kHallOwned); break;
        case kRelationWindowCode: OpenRelationWindow(rest); break;
        default: break;
    }
}

// The whole request is the single list code.
void RequestGuildList() {
    const uint8_t request = kListRequest;
    protocol::SendPacket(channel::kGuildMessage, 1, &request);
}

// Routes the guild channel to HandleGuildMessage and registers the religion channel as well.
void RegisterGuildChannels() {
    protocol::RegisterChannelHandler(channel::kGuildMessage, GuildChannel);
    RegisterReligionChannel();
}

// Clears the remembered guild, then resets the religion state.
void ResetGuildState() {
    selectedGuild = 0;
    ResetReligion();
}

// The slots are a function-local static, built on the first call and shared by every later caller.
GuildSlots& GuildSlotsFor() {
    static GuildSlots slots;
    return slots;
}

}  // namespace guilds
