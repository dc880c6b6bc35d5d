/*
 * Builds the players-online window from a channel payload and keeps its names list in step with
 * the group tick boxes. ReadOnlinePlayers decodes and sorts the entries, and each
 * PlayersOnlineWindow keeps its own copy beside a close button, a toggle that shows or hides the
 * groups, a GroupList and a NameList. Ticking a group calls back into the window's RebuildNames,
 * which lists every player who belongs to any ticked group. A static list of live windows lets
 * OpenPlayersOnline close the oldest open window before adding a new one once the limit is
 * reached.
 */
#include "windows/chat/players_online.h"

#include <algorithm>

#include "core/client_state.h"
#include "ui/draw_context.h"
#include "windows/chat/chat_page.h"

namespace chat {
namespace {

// The picture is chosen from the owner's flag at every draw, so it follows each ShowGroups call.
class GroupToggle : public ui::Button {
public:
    GroupToggle(ui::Window* parent, const ui::Region& rectangle, PlayersOnlineWindow* owner)
        : ui::Button(parent, rectangle), owner(owner) {}
    void OnClick() override { owner->ShowGroups(!owner->groupsShown); }
    void Draw() override {
        ui::Button::Draw();
        ui::DrawBlit(0, 0, Width(), Height(), 0, 0, kGroupToggleBank,
                     owner->groupsShown ? kGroupTogglePictureShown : kGroupTogglePictureHidden, ui::kBlitKeyed, 0);
    }
    PlayersOnlineWindow* owner;
};

// The constructor is passed the window itself as `owner`, so a click closes the whole
// players-online window.
class CloseButton : public ui::Button {
public:
    CloseButton(ui::Window* parent, const ui::Region& rectangle, ui::Window* owner) : ui::Button(parent, rectangle), owner(owner) {}
    void OnClick() override { ui::Close(owner); }
    void Draw() override {
        ui::Button::Draw();
        ui::DrawBevel(0, 0, Width(), Height());
        ui::TextStyle style;
        style.font = client::g_client.fonts.normal;
        style.horizontalAlignment = ui::kTextAlignCentre;
        style.verticalAlignment = ui::kTextAlignCentre;
        style.wordWrap = false;
        ui::DrawText("Close", ui::Region(0, Width(), 0, Height()), style);
    }
    ui::Window* owner;
};

}  // namespace

// In each entry's first byte, the high four bits give the name length (0 to 15) and the low four
// bits give the flags. Example: 0x35 is followed by a 3-byte name with flags 5 (citizen and
// believer).
std::vector<OnlinePlayer> ReadOnlinePlayers(const uint8_t* payload, size_t length) {
    std::vector<OnlinePlayer> players;
    size_t at = 0;
    while (at < length) {
        const size_t count = payload[at] >> 4;
        const uint8_t flags = payload[at] & 0x0F;
        // at < length here, so length - at - 1 cannot wrap. An entry whose name runs past the end
        // is dropped and ends the list.
        if (length - at - 1 < count) break;
        players.push_back({std::string(payload + at + 1, payload + at + 1 + count), flags});
        at += 1 + count;
    }
    // The stable sort keeps the server's order among players with equal names.
    std::stable_sort(players.begin(), players.end(),
                     [](const OnlinePlayer& a, const OnlinePlayer& b) { return a.name < b.name; });
    return players;
}

// The six groups form three pairs, each split by one flag, so every player is in exactly one group
// of each pair. Group g is shown by line g + 1 of the group list.
bool InGroup(const OnlinePlayer& player, int32_t group) {
    switch (group) {
        case 0: return (player.flags & kCitizenFlag) == 0;
        case 1: return (player.flags & kCitizenFlag) != 0;
        case 2: return (player.flags & kOwnGuildFlag) != 0;
        case 3: return (player.flags & kOwnGuildFlag) == 0;
        case 4: return (player.flags & kBelieverFlag) != 0;
        case 5: return (player.flags & kBelieverFlag) == 0;
        default: return false;
    }
}

GroupList::GroupList(ui::Window* parent, const ui::Region& rectangle, PlayersOnlineWindow* window)
    : ui::TextList(parent, rectangle, client::g_client.fonts.normal), owner(window) {
    tickBoxes = true;
    // All lines start ticked, so a new window lists every player.
    for (const char* line : kGroupLines) SetTicked(AddLine(line), true);
}

bool GroupList::CanTick(int32_t index, bool state) {
    SetTicked(index, state);
    if (index == 0)
        for (int32_t group = 1; group <= kGroupCount; ++group) SetTicked(group, state);
    else
        SetTicked(0, [&] {
            for (int32_t group = 1; group <= kGroupCount; ++group)
                if (!IsTicked(group)) return false;
            return true;
        }());
    owner->RebuildNames();
    return true;
}

void NameList::OnOtherButton(int32_t button) {
    // Only a right click with a selection that is still in range passes the name on.
    if (button == ui::kRightButton && selected >= 0 && selected < Count()) AppendToChatEntry(Entry(selected).text);
}

namespace {

// Every players-online window alive, oldest first (closing ones too, until they are deleted).
std::vector<PlayersOnlineWindow*>& LiveLists() {
    // Created on first use; each window adds itself on construction and removes itself in its
    // destructor.
    static std::vector<PlayersOnlineWindow*> lists;
    return lists;
}

}  // namespace

// The window registers itself before building its children. RebuildNames runs last because it
// needs both `groups` and `names`.
PlayersOnlineWindow::PlayersOnlineWindow(ui::Window* parent, std::vector<OnlinePlayer> list)
    : ui::FrameWindow(parent, kPlayersOnlineArea), players(std::move(list)) {
    LiveLists().push_back(this);
    new CloseButton(this, kPlayersCloseArea, this);
    new GroupToggle(this, kGroupToggleArea, this);
    groupPane = new ui::ScrollPane(this, kGroupPaneArea);
    groups = new GroupList(groupPane, ui::Region(0, kGroupPaneArea.right - kGroupPaneArea.left - 10, 0, 1), this);
    namesPane = new ui::ScrollPane(this, kNamesPaneAlone);
    names = new NameList(namesPane, ui::Region(0, kNamesWidth, 0, 1), client::g_client.fonts.normal);
    ShowGroups(false);
    RebuildNames();
}

void PlayersOnlineWindow::Draw() {
    ui::FrameWindow::Draw();
    ui::DrawPanel(0, 0, Width(), Height());
    ui::TextStyle style;
    style.font = client::g_client.fonts.bold;
    style.wordWrap = false;
    ui::DrawText(kPlayersOnlineTitle, ui::Region(9, 105, 12, 30), style);
}

void PlayersOnlineWindow::ShowGroups(bool shown) {
    groupsShown = shown;
    groupPane->visible = shown;
    // With the groups shown the names move below them.
    namesPane->SetRectangle(shown ? kNamesPaneWithFilter : kNamesPaneAlone);
    // The names pane changes size with the layout, so its vertical bar is reset to 0.
    namesPane->verticalBar->SetTarget(0.0f);
}

void PlayersOnlineWindow::RebuildNames() {
    names->Clear();
    for (const OnlinePlayer& player : players) {
        bool shown = false;
        for (int32_t group = 0; group < kGroupCount && !shown; ++group)
            shown = groups->IsTicked(group + 1) && InGroup(player, group);
        if (shown) names->AddLine(player.name);
    }
}

PlayersOnlineWindow::~PlayersOnlineWindow() { std::erase(LiveLists(), this); }

// Windows already closing are left out, so OpenPlayersOnline neither counts them nor closes them a
// second time.
std::vector<PlayersOnlineWindow*> OpenPlayersOnlineWindows() {
    std::vector<PlayersOnlineWindow*> open;
    for (PlayersOnlineWindow* window : LiveLists())
        if (!window->closePending) open.push_back(window);
    return open;
}

PlayersOnlineWindow* OpenPlayersOnline(ui::Window* parent, const uint8_t* payload, size_t length) {
    const std::vector<PlayersOnlineWindow*> open = OpenPlayersOnlineWindows();
    // Only one window is closed before the new one opens, so while the limit is never exceeded the
    // count stays at most kMostPlayersOnlineWindows.
    if (open.size() >= kMostPlayersOnlineWindows) ui::Close(open.front());
    return new PlayersOnlineWindow(parent, ReadOnlinePlayers(payload, length));
}

}  // namespace chat
