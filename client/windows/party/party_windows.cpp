/*
 * Drives the party windows from the server's party channels and from clicks. A party message
 * starting with '+' opens the party window when none exists; later messages add or free roster
 * rows and redraw the member list, and '-' closes the window. The option channel sets the tick
 * through OptionTick. The join window finds a typed name among the player slots and sends a join
 * request for that slot. Both windows register in file-level pointers that the Current functions
 * read, and those functions treat a window marked for closing as absent.
 */
#include <algorithm>

#include "protocol/channels.h"
#include "protocol/dispatch_table.h"
#include "protocol/player_reports.h"
#include "protocol/send_path.h"
#include "ui/desktop.h"
#include "windows/party/party.h"
#include "world/entities/entity_list.h"

namespace party {

namespace {

// Each constructor sets its pointer, and the destructor clears it only if it still points at that
// window, because a new window may replace one that is still closing.
JoinPartyWindow* joinWindow = nullptr;
PartyWindow* partyWindow = nullptr;

void SendPartyRequest(const uint8_t* bytes, size_t length) {
    protocol::SendPacket(protocol::channel::kPartyRequest, length, bytes);
}

// The last slot whose name is exactly `name`, or -1.
int32_t SlotNamed(const std::string& name) {
    // The loop runs through every slot without stopping, so if two slots carry the same name the
    // higher slot wins. It stays -1 when no slot matches.
    int32_t found = -1;
    const world::PlayerNames& names = world::ThePlayerNames();
    for (int32_t slot = 0; slot < world::kPlayerSlotCount; ++slot) {
        const std::optional<std::string>& known = names.Name(slot);
        if (known.has_value() && *known == name) found = slot;
    }
    return found;
}

std::string NameOf(int32_t slot) {
    const std::optional<std::string>& known = world::ThePlayerNames().Name(slot);
    return known.has_value() ? *known : std::string();
}

// Enter in the name box is the OK button.
class JoinNameBox : public ui::EditBox {
public:
    JoinNameBox(JoinPartyWindow* window, const ui::Region& rectangle)
        : ui::EditBox(window, rectangle, kJoinNameLength), window(window) {}
    void OnEnter() override { window->Join(); }

    JoinPartyWindow* window;
};

}  // namespace

// ---- The member rows.

bool Roster::Join(int32_t slot, const std::string& name) {
    // A slot already on a row is refused before free rows are looked at, so joining with a listed
    // slot changes nothing and returns false.
    if (std::any_of(rows_.begin(), rows_.end(), [slot](const MemberRow& row) { return row.slot == slot; })) return false;
    const auto free = std::find_if(rows_.begin(), rows_.end(), [](const MemberRow& row) { return row.slot < 0; });
    if (free != rows_.end()) {
        *free = MemberRow{slot, name};
        return true;
    }
    // Only appending is capped. With 256 rows a join can still fill a freed row, but a roster with
    // no freed row refuses the join.
    if (rows_.size() >= kMostRows) return false;
    rows_.push_back(MemberRow{slot, name});
    return true;
}

bool Roster::Leave(int32_t slot) {
    bool changed = false;
    for (MemberRow& row : rows_)
        if (row.slot == slot) {
            // A freed row keeps its place, so the other rows keep their order and the next Join
            // reuses the first freed row.
            row = MemberRow();
            changed = true;
        }
    return changed;
}

std::vector<std::string> Roster::ShownNames() const {
    std::vector<std::string> names;
    for (const MemberRow& row : rows_)
        if (row.slot >= 0) names.push_back(row.name);
    return names;
}

void OptionTick::FromServer(const uint8_t* payload, size_t length) {
    // The option is off only when there are at least two bytes and they are 'D' then 'e'; an empty
    // or one-byte payload turns it on. Both fields follow the server, so the next toggle by hand
    // is reported.
    const bool off = length >= 2 && payload[0] == static_cast<uint8_t>(kOptionOffLead[0]) &&
                     payload[1] == static_cast<uint8_t>(kOptionOffLead[1]);
    ticked = serverTicked = !off;
}

std::optional<uint8_t> OptionTick::Toggle() {
    ticked = !ticked;
    // Starting from ticked false and serverTicked true, the first toggle makes ticked true, which
    // matches the server, so nothing is sent. Toggling back then returns the cleared code.
    if (ticked == serverTicked) return std::nullopt;
    return ticked ? kOptionTicked : kOptionCleared;
}

// ---- The join-party window.

JoinPartyWindow::JoinPartyWindow(ui::Window* desktop) : ui::FrameWindow(desktop, kJoinRectangle, 0, kJoinPicture) {
    joinWindow = this;
    keepAboveBar = true;
    name = new JoinNameBox(this, kJoinNameBox);
    new ui::ActionButton(this, kJoinOkButton, [this] { Join(); });
    new ui::ActionButton(this, kJoinCloseButton, [this] { ui::Close(this); });
    ui::Activate(name);
}

JoinPartyWindow::~JoinPartyWindow() {
    if (joinWindow == this) joinWindow = nullptr;
}

void JoinPartyWindow::Join() {
    // Once Close has marked the window, another Enter or OK press sends no second join request.
    if (closePending) return;
    const int32_t slot = SlotNamed(name->GetText());
    if (slot < 0) {
        protocol::AddStatusLine(kPlayerNotOnline);
        return;
    }
    const uint8_t request[2] = {kJoinCode, static_cast<uint8_t>(slot)};
    SendPartyRequest(request, sizeof request);
    ui::Close(this);
}

JoinPartyWindow* OpenJoinParty() {
    // A window marked for closing is as good as gone: a new one may open beside it.
    if (joinWindow != nullptr && !joinWindow->closePending) return joinWindow;
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return nullptr;
    return new JoinPartyWindow(desktop);
}

JoinPartyWindow* CurrentJoinPartyWindow() { return joinWindow != nullptr && !joinWindow->closePending ? joinWindow : nullptr; }

// ---- The party window.

// The one-line list with the option's tick box; only a click on the box changes it.
namespace {

class PartyOptionList : public ui::TextList {
public:
    PartyOptionList(PartyWindow* window, const ui::Region& rectangle) : ui::TextList(window, rectangle), window(window) {
        tickBoxes = true;
        selectable = false;
        selectionColour = defaultColour;
        AddLine(" ");
    }
    bool CanTick(int32_t, bool) override {
        // The shown box is reset from option.ticked and false is returned, so the box only shows
        // what OptionTick holds. A request goes out only when Toggle returns a code.
        if (std::optional<uint8_t> code = window->option.Toggle()) SendPartyRequest(&*code, 1);
        SetTicked(0, window->option.ticked);
        return false;
    }

    PartyWindow* window;
};

}  // namespace

PartyWindow::PartyWindow(ui::Window* desktop)
    : ui::FrameWindow(desktop, ui::Region(kPartyLeft, kPartyRight, kPartyTop, kPartyBottom), 0, kCollapsedPicture) {
    partyWindow = this;
    memberPane = new ui::ScrollPane(this, kMemberPane);
    members = new ui::TextList(memberPane, ui::Region(0, kMemberListWidth, 0, 0));
    members->selectable = false;
    optionList = new PartyOptionList(this, kOptionList);
    // The tick starts cleared while serverTicked starts true, so a first click before any option
    // message sends nothing.
    optionList->SetTicked(0, option.ticked);
    label = new ui::Label(this, kCollapsedLabel, "");
    sizeButton = new ui::ActionButton(this, kCollapsedSizeButton, [this] { ToggleSize(); });
    ApplyLayout();
}

PartyWindow::~PartyWindow() {
    if (partyWindow == this) partyWindow = nullptr;
}

void PartyWindow::Tick(float seconds) {
    ui::FrameWindow::Tick(seconds);
    // Applying the layout every frame means a size-button press takes effect on the next tick, not
    // inside the button's handler.
    ApplyLayout();
}

void PartyWindow::ToggleSize() { wantExpanded = Height() == kCollapsedHeight; }

void PartyWindow::ApplyLayout() {
    const int32_t height = wantExpanded ? kExpandedHeight : kCollapsedHeight;
    // The bottom stays fixed and the top moves. Collapsed, the window spans 301 to 330; expanded,
    // the top becomes 330 - 144 = 186.
    if (Height() != height) SetRectangle(ui::Region(left, right, bottom - height, bottom));
    backgroundPicture = wantExpanded ? kExpandedPicture : kCollapsedPicture;
    memberPane->visible = wantExpanded;
    optionList->visible = wantExpanded;
    label->SetRectangle(wantExpanded ? kExpandedLabel : kCollapsedLabel);
    sizeButton->SetRectangle(wantExpanded ? kExpandedSizeButton : kCollapsedSizeButton);
}

void PartyWindow::ShowMembers() {
    members->Clear();
    for (const std::string& name : roster.ShownNames()) members->AddLine(name);
}

PartyWindow* CurrentPartyWindow() { return partyWindow != nullptr && !partyWindow->closePending ? partyWindow : nullptr; }

bool PartyWindowExists() { return CurrentPartyWindow() != nullptr; }

// ---- The channels.

void OnPartyMessage(uint8_t* payload, size_t length) {
    if (length == 0) return;
    PartyWindow* window = CurrentPartyWindow();
    if (window == nullptr) {
        // With no window open, only a formed message matters: it opens an empty window, and any
        // other message is dropped.
        if (payload[0] != kPartyFormed) return;
        ui::Window* desktop = ui::GetDesktop();
        if (desktop != nullptr) new PartyWindow(desktop);
        return;
    }
    switch (payload[0]) {
        case kPartyFormed:
            window->members->Clear();
            break;
        case kMemberJoined:
            if (length < 2) return;  // no slot: nobody to list
            window->roster.Join(payload[1], NameOf(payload[1]));
            window->ShowMembers();
            break;
        case kMemberLeft:
            if (length < 2) return;
            window->roster.Leave(payload[1]);
            window->ShowMembers();
            break;
        case kPartyEnded:
            ui::Close(window);
            break;
        default:
            break;
    }
}

void OnPartyOption(uint8_t* payload, size_t length) {
    PartyWindow* window = CurrentPartyWindow();
    if (window == nullptr) return;
    window->option.FromServer(payload, length);
    window->optionList->SetTicked(0, window->option.ticked);
}

void RegisterPartyChannels() {
    protocol::RegisterChannelHandler(protocol::channel::kPartyMessage, OnPartyMessage);
    protocol::RegisterChannelHandler(protocol::channel::kPartyOption, OnPartyOption);
}

}  // namespace party
