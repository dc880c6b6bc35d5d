// The main panel over the bottom 150 rows of the screen: the three vital gauges and the minimap on
// the left, the tab bar with the page area under it in the middle, the right strip with the quick
// bar. Built once when the game screen starts; the pages of other window families plug into its
// page area through SetPage.
#pragma once

#include <cstdint>
#include <string>

#include "ui/controls.h"
#include "ui/icon_slot.h"
#include "ui/scroll.h"

namespace panel {

inline const ui::Region kPanelRectangle(0, 640, 330, 480);
inline constexpr int32_t kPanelBank = 0;

// Children, relative to the panel.
inline const ui::Region kHealthGaugeArea(0, 96, 0, 22);
inline const ui::Region kManaGaugeArea(0, 96, 22, 37);
inline const ui::Region kStaminaGaugeArea(0, 96, 37, 50);
inline const ui::Region kMinimapFrameArea(0, 96, 50, 150);
inline const ui::Region kTabBarArea(96, 565, 0, 40);
inline const ui::Region kPageArea(96, 565, 40, 150);
inline const ui::Region kRightStripArea(565, 640, 0, 150);
inline constexpr int32_t kGaugeRange = 1000;
inline constexpr int32_t kGaugeStart = 500;
inline constexpr int32_t kGaugeFullPicture = 110;
inline constexpr int32_t kGaugeEmptyPicture = 113;
inline constexpr int32_t kGaugeBlendMode = 1;
inline constexpr int32_t kMinimapFramePicture = 114;
inline constexpr int32_t kRightStripPicture = 112;
inline constexpr int32_t kPageSourceY = 40;

// The panel's opaque shape: the top edge between the gauges and the right strip lets clicks
// through to the world.
inline constexpr int32_t kGaugeColumnRight = 98;
inline constexpr int32_t kGaugeColumnTop = 4;
inline constexpr int32_t kTabRowTop = 14;
inline constexpr int32_t kStripLeft = 563;
// While the equipment window stands over the inventory page the panel also owns its area.
inline constexpr int32_t kEquipmentLeft = 454, kEquipmentTop = -130, kEquipmentBottom = 150;
inline constexpr int32_t kEquipmentNotchLeft = 568, kEquipmentNotchTop = 11;
inline constexpr int32_t kTabBarEquipmentRight = 358;

enum Tab : int32_t { kChatTab, kInventoryTab, kSpellsTab, kSkillsTab, kReligionTab, kCharacterTab, kOptionsTab, kTabCount };
// Each page's picture; the tab bar shows its top 40 rows.
inline constexpr int32_t kPagePictures[kTabCount] = {111, 117, 121, 122, 217, 124, 128};
inline constexpr int32_t kOptionsInPartyPicture = 129;
inline constexpr int32_t kTabTop = 19, kTabBottom = 36;
inline constexpr int32_t kTabLefts[kTabCount] = {3, 69, 135, 202, 269, 336, 402};
inline constexpr int32_t kTabRights[kTabCount] = {66, 132, 198, 265, 330, 396, 466};

// The quick bar: eight slots in two columns of the right strip.
inline constexpr int32_t kQuickSlotCount = 8;
inline constexpr int32_t kQuickSlotColumns[2] = {3, 39};
inline constexpr int32_t kQuickSlotSize = 32;
inline constexpr int32_t kQuickSlotTop = 5;
inline constexpr int32_t kQuickSlotRowStep = 36;
ui::Region QuickSlotArea(int32_t index);

// The minimap.
inline const ui::Region kMinimapPaneArea(5, 95, 5, 95);
inline constexpr int32_t kMinimapPictureBase = 40;
inline constexpr uint32_t kOwnMarkerColour = 0xFF0000;
inline constexpr uint32_t kPingColourA = 0x003FFF;
inline constexpr uint32_t kPingColourB = 0xFFFFFF;

// The exit window.
inline const ui::Region kExitWindowRectangle(235, 405, 121, 198);
inline constexpr int32_t kExitWindowPicture = 240;
inline const ui::Region kExitStayButton(6, 44, 55, 72);
inline const ui::Region kExitQuitButton(127, 165, 55, 72);

// The options page's buttons and tutorials.
inline const ui::Region kOptionButtons[7] = {
    ui::Region(10, 151, 6, 43),    ui::Region(10, 151, 61, 98),  ui::Region(169, 310, 6, 43), ui::Region(169, 310, 61, 98),
    ui::Region(319, 466, 21, 48), ui::Region(319, 466, 48, 75), ui::Region(319, 466, 75, 104)};
inline constexpr const char* kTutorialFiles[3] = {"menu.tut", "commands.tut", "battle.tut"};
inline constexpr uint8_t kLeavePartyCode = 'L';

// The character page's labels (white) and raise buttons.
inline const ui::Region kLevelLabel(57, 93, 3, 14);
inline const ui::Region kExperienceLabel(185, 267, 3, 14);
inline const ui::Region kNextLevelLabel(377, 462, 3, 14);
inline const ui::Region kMaximumHealthLabel(235, 291, 26, 36);
inline const ui::Region kMaximumManaLabel(235, 291, 47, 57);
inline const ui::Region kMaximumStaminaLabel(235, 291, 68, 78);
inline const ui::Region kValueFLabel(254, 291, 89, 99);
inline const ui::Region kDamageLabel(409, 462, 25, 40);
inline const ui::Region kAttackRateLabel(409, 462, 54, 69);
inline const ui::Region kArmourLabel(409, 462, 83, 98);
ui::Region StatRowLabel(int32_t row);
ui::Region RaiseButtonArea(int32_t row);

class CharacterPage;
class OptionsPage;
class MinimapFrame;

class MainPanel : public ui::FrameWindow {
public:
    explicit MainPanel(ui::Window* parent);
    ~MainPanel() override;
    bool HitTest(ui::Point local) const override;

    ui::Gauge* gauges[3] = {};
    ui::Window* tabBar = nullptr;
    ui::Window* pages[kTabCount] = {};
    int32_t currentTab = kChatTab;
    ui::Picture* rightStrip = nullptr;
    ui::IconSlot* quickSlots[kQuickSlotCount] = {};
    MinimapFrame* minimap = nullptr;
    CharacterPage* characterPage = nullptr;
    OptionsPage* optionsPage = nullptr;
};

class MinimapFrame : public ui::Picture {
public:
    explicit MinimapFrame(ui::Window* parent);
    // The per-frame update: the ping or own marker, the pane's scroll, the map picture, the gauges.
    void Update(float seconds);

    ui::ScrollPane* pane = nullptr;
    ui::FadePicture* map = nullptr;
    ui::BlinkBox* ownMarker = nullptr;
    ui::BlinkBox* pingMarker = nullptr;
};

class CharacterPage : public ui::Window {
public:
    explicit CharacterPage(ui::Window* parent);
    void Draw() override;
    void Refresh();

    ui::Label* level = nullptr;
    ui::Label* experience = nullptr;
    ui::Label* nextLevel = nullptr;
    ui::Label* stats[6] = {};
    ui::Label* maximumHealth = nullptr;
    ui::Label* maximumMana = nullptr;
    ui::Label* maximumStamina = nullptr;
    ui::Label* valueF = nullptr;
    ui::Label* damage = nullptr;
    ui::Label* attackRate = nullptr;
    ui::Label* armour = nullptr;
};

class OptionsPage : public ui::Window {
public:
    explicit OptionsPage(ui::Window* parent);
    void Draw() override;
    // 129 while in a party, else 128.
    int32_t PictureNow() const;
    void Press(int32_t button);
};

// The panel that exists now, or nullptr.
MainPanel* CurrentPanel();
// Builds the panel on the desktop with its own pages (the character and options pages, and plain
// pictures for the pages whose families have not plugged in), the chat page shown.
MainPanel* OpenMainPanel(ui::Window* desktop);

// Puts a family's page into the page area for a tab (the page's parent must be the panel, its
// rectangle kPageArea); the page it replaces closes.
void SetPage(int32_t tab, ui::Window* page);
// Shows one page and hides the others, focuses it and gives the tab bar its picture. Out-of-range
// tabs do nothing.
void ShowPage(int32_t tab);
int32_t CurrentPage();
// Shows or hides the whole panel.
void TogglePanel();

// Rewrites the character page's labels; nothing without the page.
void RefreshCharacterPage();

// The exit window, at most one.
ui::FrameWindow* OpenExitWindow();
ui::FrameWindow* CurrentExitWindow();

// Shows a tutorial file of the program directory in a notice; a missing file shows nothing.
bool ShowTutorial(const std::string& fileName);

// The quick bar's slots, for the hotkeys (nullptr without a panel).
ui::IconSlot* QuickSlot(int32_t index);

}  // namespace panel
