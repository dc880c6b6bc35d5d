// The players-online window: the names the server listed, filtered by the ticked groups; a right
// click on a name puts it into the chat entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/scroll.h"
#include "ui/text_list.h"

namespace chat {

inline const ui::Region kPlayersOnlineArea(254, 385, 43, 278);
inline const ui::Region kNamesPaneWithFilter(9, 122, 150, 209);
inline const ui::Region kNamesPaneAlone(9, 122, 52, 209);
inline const ui::Region kGroupPaneArea(9, 122, 44, 143);
inline constexpr int32_t kNamesWidth = 103;
inline const ui::Region kGroupToggleArea(107, 122, 28, 41);
inline const ui::Region kPlayersCloseArea(77, 121, 212, 229);
inline constexpr int32_t kGroupToggleBank = 0;
inline constexpr int32_t kGroupTogglePictureShown = 175;
inline constexpr int32_t kGroupTogglePictureHidden = 176;
inline constexpr const char* kPlayersOnlineTitle = "Players Online";
// Every list the server sends opens a window of its own; past this many open lists the oldest gives
// way, so a server that answers over and over cannot pile up windows without end.
inline constexpr size_t kMostPlayersOnlineWindows = 4;

inline constexpr uint8_t kCitizenFlag = 1, kOwnGuildFlag = 2, kBelieverFlag = 4;
inline constexpr const char* kGroupLines[] = {"Everyone",       " - Peasants",  " - Citizens", " - Your Guild",
                                              " - Other Guilds", " - Believers", " - Pagans"};
inline constexpr int32_t kGroupCount = 6;  // the lines after "Everyone"

struct OnlinePlayer {
    std::string name;
    uint8_t flags = 0;
};

// The entries of channel 56, sorted by name; an entry cut off by the end is dropped.
std::vector<OnlinePlayer> ReadOnlinePlayers(const uint8_t* payload, size_t length);
// Whether a player belongs to group g (0 peasants ... 5 pagans).
bool InGroup(const OnlinePlayer& player, int32_t group);

class PlayersOnlineWindow;

class GroupList : public ui::TextList {
public:
    GroupList(ui::Window* parent, const ui::Region& rectangle, PlayersOnlineWindow* owner);
    bool CanTick(int32_t index, bool state) override;
    PlayersOnlineWindow* owner;
};

class NameList : public ui::TextList {
public:
    using ui::TextList::TextList;
    void OnOtherButton(int32_t button) override;
};

class PlayersOnlineWindow : public ui::FrameWindow {
public:
    PlayersOnlineWindow(ui::Window* parent, std::vector<OnlinePlayer> players);
    ~PlayersOnlineWindow() override;
    void Draw() override;
    void ShowGroups(bool shown);
    // Fills the names list with the players of any ticked group.
    void RebuildNames();

    std::vector<OnlinePlayer> players;
    ui::ScrollPane* namesPane = nullptr;
    NameList* names = nullptr;
    ui::ScrollPane* groupPane = nullptr;
    GroupList* groups = nullptr;
    bool groupsShown = false;
};

// Opens a window for the list; the oldest open one closes when kMostPlayersOnlineWindows are open.
PlayersOnlineWindow* OpenPlayersOnline(ui::Window* parent, const uint8_t* payload, size_t length);
// The open lists (not closing), oldest first.
std::vector<PlayersOnlineWindow*> OpenPlayersOnlineWindows();

}  // namespace chat
