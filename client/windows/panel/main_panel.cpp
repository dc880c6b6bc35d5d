/*
 * Builds the single bottom panel: three vital gauges, a minimap frame, a tab bar with one page per
 * tab, and a right strip of quick slots. One file-scope pointer records the live panel. The free
 * functions such as ShowPage, SetPage, RefreshCharacterPage and QuickSlot act through it and
 * return without effect or with null when no panel exists. Each frame an invisible ticker calls
 * MinimapFrame::Update, which places the ping or own-position marker, scrolls the view to it,
 * swaps the map picture, copies the vitals' per-mille shares into the gauges, and runs down the
 * ping countdown. Game-specific behaviour comes through the PanelSlots hooks, and each call site
 * has a fallback for a hook left null.
 */
#include "windows/panel/main_panel.h"

#include <algorithm>

#include "core/client_state.h"
#include "formats/whole_file.h"
#include "protocol/channels.h"
#include "protocol/send_path.h"
#include "ui/desktop.h"
#include "ui/notice_window.h"
#include "windows/panel/character_record.h"
#include "windows/panel/upward_slots.h"

namespace panel {
namespace {

// Set by the MainPanel constructor and cleared by its destructor only if it still points at that
// panel; OpenMainPanel returns it rather than building a second panel.
MainPanel* currentPanel = nullptr;
// Registered by ExitWindow's constructor and cleared in its destructor, so OpenExitWindow reuses
// an open exit window instead of stacking another.
ui::FrameWindow* exitWindow = nullptr;

// About 22.2 units per second, so the ping's 333.3 units last roughly 15 seconds.
constexpr float kTimeUnitsPerSecond = 1000.0f / 45.0f;
constexpr uint32_t kLabelWhite = 0xFFFFFF;
constexpr int32_t kStatRowTop = 20, kStatRowBottom = 31;
// Row tops are truncated after stepping, so row 1 starts at 34 and row 3 at 63.
constexpr double kStatRowStep = 14.5;
constexpr int32_t kStatLabelLeft = 77, kStatLabelRight = 107;
constexpr int32_t kRaiseLeft = 110, kRaiseRight = 122;

// True only while the hook exists and reports the equipment window open and the panel shows the
// inventory tab; both hit tests widen or narrow the panel's mouse area by it.
bool EquipmentOverInventory() {
    const PanelSlots& slots = PanelSlotsFor();
    return slots.equipmentWindowOpen != nullptr && slots.equipmentWindowOpen() && currentPanel != nullptr &&
           currentPanel->currentTab == kInventoryTab;
}

// The options page chooses its picture from party state. Once SetPage has replaced that page,
// optionsPage is null and the table picture is used.
int32_t PagePicture(int32_t tab) {
    if (tab == kOptionsTab && currentPanel != nullptr && currentPanel->optionsPage != nullptr)
        return currentPanel->optionsPage->PictureNow();
    return kPagePictures[tab];
}

// A page whose family has not plugged in yet: its picture alone.
class PicturePage : public ui::Window {
public:
    PicturePage(ui::Window* parent, int32_t picture) : ui::Window(parent, kPageArea), picture(picture) {}
    void Draw() override {
        ui::Window::Draw();
        ui::DrawBlit(0, 0, Width(), Height(), 0, kPageSourceY, kPanelBank, picture, ui::kBlitOpaque, 0);
    }
    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override {
        if (!ui::Window::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
        // Marking a press inside the page as handled keeps clicks on the picture from reaching
        // windows beneath.
        if (code == ui::kMouseDown && HitTest(ui::Point(x, y))) ui::SetHandled(true);
        return true;
    }
    int32_t picture;
};

class TabButton : public ui::Button {
public:
    TabButton(ui::Window* parent, int32_t tab)
        : ui::Button(parent, ui::Region(kTabLefts[tab], kTabRights[tab], kTabTop, kTabBottom)), tab(tab) {}
    void OnClick() override { ShowPage(tab); }
    int32_t tab;
};

class TabBar : public ui::Window {
public:
    explicit TabBar(ui::Window* parent) : ui::Window(parent, kTabBarArea) {
        for (int32_t tab = 0; tab < kTabCount; ++tab) new TabButton(this, tab);
    }
    // While equipment covers the inventory, the bar's part right of kTabBarEquipmentRight stops
    // taking the mouse.
    bool HitTest(ui::Point local) const override {
        if (!ui::Window::HitTest(local)) return false;
        return !(EquipmentOverInventory() && local.x > kTabBarEquipmentRight);
    }
    void Draw() override {
        ui::Window::Draw();
        const int32_t tab = currentPanel != nullptr ? currentPanel->currentTab : kChatTab;
        // The whole bar is one picture chosen by the current tab, with chat drawn when no panel is
        // live.
        ui::DrawBlit(0, 0, Width(), Height(), 0, 0, kPanelBank, PagePicture(tab), ui::kBlitOpaque, 0);
    }
};

class RaiseButton : public ui::Button {
public:
    RaiseButton(ui::Window* parent, int32_t row) : ui::Button(parent, RaiseButtonArea(row)), row(row) {}
    // The row number is used directly as the Stat, because the character page builds its rows in
    // enum order.
    void OnClick() override { RequestRaise(static_cast<Stat>(row)); }
    int32_t row;
};

class OptionButton : public ui::Button {
public:
    OptionButton(OptionsPage* page, int32_t index) : ui::Button(page, kOptionButtons[index]), page(page), index(index) {}
    void OnClick() override { page->Press(index); }
    OptionsPage* page;
    int32_t index;
};

class ExitButton : public ui::Button {
public:
    ExitButton(ui::Window* parent, const ui::Region& area, bool quit) : ui::Button(parent, area), quit(quit) {}
    // The quit button sets the client's quit flag; the stay button closes the exit window that
    // owns it.
    void OnClick() override {
        if (quit)
            client::g_client.quit = true;
        else
            ui::Close(ParentWindow());
    }
    bool quit;
};

class ExitWindow : public ui::FrameWindow {
public:
    explicit ExitWindow(ui::Window* parent) : ui::FrameWindow(parent, kExitWindowRectangle, kPanelBank, kExitWindowPicture) {
        keepAboveBar = true;
        new ExitButton(this, kExitStayButton, false);
        new ExitButton(this, kExitQuitButton, true);
        exitWindow = this;
    }
    ~ExitWindow() override {
        if (exitWindow == this) exitWindow = nullptr;
    }
};

// The invisible window that runs the minimap's update every frame.
class MinimapTicker : public ui::Window {
public:
    // A 1×1 child that refuses every hit, so it takes no mouse input and exists only to receive
    // Tick.
    explicit MinimapTicker(MinimapFrame* frame) : ui::Window(frame, ui::Region(0, 1, 0, 1)), frame(frame) {}
    bool HitTest(ui::Point) const override { return false; }
    void Tick(float seconds) override { frame->Update(seconds); }
    MinimapFrame* frame;
};

// The minimap's pane shows no scroll bars: the marker moves the view, not the player.
class MinimapPane : public ui::ScrollPane {
public:
    using ui::ScrollPane::ScrollPane;
    void Layout(const ui::Region& clip, const ui::Point& origin) override {
        ui::ScrollPane::Layout(clip, origin);
        // Hidden after each base layout, whatever that layout decided about the bars.
        verticalBar->visible = false;
        horizontalBar->visible = false;
    }
};

ui::Label* WhiteLabel(ui::Window* parent, const ui::Region& area, const char* text) {
    ui::TextStyle style;
    style.colour = kLabelWhite;
    style.wordWrap = false;
    return new ui::Label(parent, area, text, style);
}

void Place(ui::Window* marker, MinimapPoint point) {
    // The marker is a 2×2 box whose top-left is one pixel up and left of the point.
    marker->SetRectangle(ui::Region(point.x - 1, point.x + 1, point.y - 1, point.y + 1));
}

}  // namespace

ui::Region QuickSlotArea(int32_t index) {
    // Even indexes go in the left column and odd ones in the right; index 5 lands in the second
    // column, third row.
    const int32_t left = kQuickSlotColumns[index & 1];
    const int32_t top = kQuickSlotTop + (index / 2) * kQuickSlotRowStep;
    return ui::Region(left, left + kQuickSlotSize, top, top + kQuickSlotSize);
}

ui::Region StatRowLabel(int32_t row) {
    return ui::Region(kStatLabelLeft, kStatLabelRight, static_cast<int32_t>(kStatRowTop + kStatRowStep * row),
                      static_cast<int32_t>(kStatRowBottom + kStatRowStep * row));
}

ui::Region RaiseButtonArea(int32_t row) {
    const ui::Region label = StatRowLabel(row);
    // The raise button shares its label's vertical span so the two line up row by row.
    return ui::Region(kRaiseLeft, kRaiseRight, label.top, label.bottom);
}

MainPanel::MainPanel(ui::Window* parent) : ui::FrameWindow(parent, kPanelRectangle) {
    movable = false;
    currentPanel = this;
    const ui::Region gaugeAreas[3] = {kHealthGaugeArea, kManaGaugeArea, kStaminaGaugeArea};
    for (int32_t i = 0; i < 3; ++i) {
        ui::Gauge* gauge = new ui::Gauge(this, gaugeAreas[i]);
        gauge->minimum = 0;
        gauge->maximum = kGaugeRange;
        gauge->value = kGaugeStart;
        gauge->fullBank = gauge->emptyBank = kPanelBank;
        gauge->fullPicture = kGaugeFullPicture;
        gauge->emptyPicture = kGaugeEmptyPicture;
        gauge->blendMode = kGaugeBlendMode;
        // Each gauge's cross offset is its own top, so the three gauges read different bands of
        // the same pictures.
        gauge->crossOffset = gaugeAreas[i].top;
        gauges[i] = gauge;
    }
    minimap = new MinimapFrame(this);
    tabBar = new TabBar(this);
    characterPage = new CharacterPage(this);
    optionsPage = new OptionsPage(this);
    for (int32_t tab = 0; tab < kTabCount; ++tab) {
        if (tab == kCharacterTab)
            pages[tab] = characterPage;
        else if (tab == kOptionsTab)
            pages[tab] = optionsPage;
        else
            pages[tab] = new PicturePage(this, kPagePictures[tab]);
        // Only the chat page starts visible, which matches the tab ShowPage selects when
        // OpenMainPanel builds the panel.
        pages[tab]->visible = tab == kChatTab;
    }
    rightStrip = new ui::Picture(this, kRightStripArea, kPanelBank, kRightStripPicture, ui::kBlitOpaque);
    // The slots are children of the right strip, so QuickSlotArea regions are laid out within it.
    for (int32_t i = 0; i < kQuickSlotCount; ++i) quickSlots[i] = new ui::IconSlot(rightStrip, QuickSlotArea(i));
}

MainPanel::~MainPanel() {
    // The quick bar is saved while its slots still hold their objects.
    if (PanelSlotsFor().quickBarDestroyed != nullptr) PanelSlotsFor().quickBarDestroyed();
    if (currentPanel == this) currentPanel = nullptr;
}

bool MainPanel::HitTest(ui::Point local) const {
    // The equipment area past kEquipmentLeft counts as the panel even outside the frame's own hit
    // test, except the notch where x and y are both past its corner.
    if (EquipmentOverInventory() && local.x > kEquipmentLeft && local.x <= Width() && local.y >= kEquipmentTop &&
        local.y <= kEquipmentBottom && (local.x < kEquipmentNotchLeft || local.y < kEquipmentNotchTop))
        return true;
    if (!ui::FrameWindow::HitTest(local)) return false;
    // Left of the gauge column's right edge only the part below its top is solid; elsewhere only
    // the strip or the area below the tab row is.
    if (local.x < kGaugeColumnRight) return local.y > kGaugeColumnTop;
    return local.x > kStripLeft || local.y > kTabRowTop;
}

MinimapFrame::MinimapFrame(ui::Window* parent)
    : ui::Picture(parent, kMinimapFrameArea, kPanelBank, kMinimapFramePicture, ui::kBlitOpaque) {
    new MinimapTicker(this);
    pane = new MinimapPane(this, kMinimapPaneArea);
    pingMarker = new ui::BlinkBox(pane, ui::Region(0, 2, 0, 2), kPingColourA, kPingColourB);
    pingMarker->visible = false;
    ownMarker = new ui::BlinkBox(pane, ui::Region(0, 2, 0, 2), kOwnMarkerColour, kOwnMarkerColour);
    map = new ui::FadePicture(pane, ui::Region(0, kMinimapWidth, 0, kMinimapHeight), kPanelBank, kMinimapPictureBase);
}

void MinimapFrame::Update(float seconds) {
    MinimapPing& ping = ThePing();
    // The pane's children stand where its current scroll put them; a marker is placed in content
    // coordinates and moved by that scroll.
    const ui::Point offset = pane->contentOffset;
    const auto placeInContent = [&offset](ui::Window* marker, MinimapPoint point) {
        Place(marker, point);
        marker->MoveBy(-offset.x, -offset.y);
    };
    MinimapPoint point;
    bool placed = false;
    // A live ping takes the marker slot and the scroll; the own position is placed only when no
    // ping shows and the hook reports a place.
    if (ping.countdown > 0.0f) {
        pingMarker->visible = true;
        point = MinimapPlace(ping.x, ping.y, ping.level);
        placeInContent(pingMarker, point);
        placed = true;
    } else {
        pingMarker->visible = false;
        OwnPlace own;
        const PanelSlots& slots = PanelSlotsFor();
        if (slots.ownPlace != nullptr && slots.ownPlace(&own)) {
            point = MinimapPlace(own.x, own.y, own.level);
            placeInContent(ownMarker, point);
            placed = true;
        }
    }
    // The view keeps the marker in its middle.
    if (placed) {
        // The scroll targets centre the point, so a marker at x 518 in a 200-wide pane aims the
        // view at 418.
        pane->horizontalBar->SetTarget(static_cast<float>(point.x - pane->Width() / 2));
        pane->verticalBar->SetTarget(static_cast<float>(point.y - pane->Height() / 2));
    }
    const PanelSlots& slots = PanelSlotsFor();
    const int32_t mapNumber = slots.currentMap != nullptr ? slots.currentMap() : 0;
    // The picture is reloaded only when the map number changes, and a missing hook shows map 0.
    if (map->picture != mapNumber + kMinimapPictureBase) map->SetPicture(kPanelBank, mapNumber + kMinimapPictureBase);
    if (currentPanel != nullptr) {
        const Vitals& vitals = TheVitals();
        currentPanel->gauges[0]->value = vitals.healthPerMille;
        currentPanel->gauges[1]->value = vitals.manaPerMille;
        currentPanel->gauges[2]->value = vitals.staminaPerMille;
    }
    // Clamped at 0 so a long frame never drives the countdown negative.
    ping.countdown = std::max(0.0f, ping.countdown - seconds * kTimeUnitsPerSecond);
}

CharacterPage::CharacterPage(ui::Window* parent) : ui::Window(parent, kPageArea) {
    level = WhiteLabel(this, kLevelLabel, "1");
    experience = WhiteLabel(this, kExperienceLabel, "0");
    nextLevel = WhiteLabel(this, kNextLevelLabel, "25");
    for (int32_t row = 0; row < kStatCount; ++row) {
        stats[row] = WhiteLabel(this, StatRowLabel(row), "10");
        new RaiseButton(this, row);
    }
    maximumHealth = WhiteLabel(this, kMaximumHealthLabel, "0");
    maximumMana = WhiteLabel(this, kMaximumManaLabel, "0");
    maximumStamina = WhiteLabel(this, kMaximumStaminaLabel, "0");
    valueF = WhiteLabel(this, kValueFLabel, "0");
    damage = WhiteLabel(this, kDamageLabel, "0");
    attackRate = WhiteLabel(this, kAttackRateLabel, "0");
    armour = WhiteLabel(this, kArmourLabel, "0");
}

void CharacterPage::Draw() {
    ui::Window::Draw();
    ui::DrawBlit(0, 0, Width(), Height(), 0, kPageSourceY, kPanelBank, kPagePictures[kCharacterTab], ui::kBlitOpaque, 0);
}

void CharacterPage::Refresh() {
    const CharacterRecord& record = TheCharacter();
    const Vitals& vitals = TheVitals();
    level->text = std::to_string(record.level);
    experience->text = std::to_string(record.experience);
    nextLevel->text = std::to_string(record.nextLevelExperience);
    // Labels follow enum order, so the row a raise button sends matches the value shown beside it.
    for (int32_t row = 0; row < kStatCount; ++row) stats[row]->text = std::to_string(record.stats[row]);
    maximumHealth->text = std::to_string(vitals.maximumHealth);
    maximumMana->text = std::to_string(vitals.maximumMana);
    maximumStamina->text = std::to_string(vitals.maximumStamina);
    valueF->text = std::to_string(record.statsValueF);
    damage->text = DamageText(record.damageA, record.damageB);
    const PanelSlots& slots = PanelSlotsFor();
    const int32_t rate = slots.ownAttackRate != nullptr ? slots.ownAttackRate() : 0;
    // Widening before negating keeps the smallest int32 from overflowing; a missing hook shows 0.
    attackRate->text = std::to_string(-static_cast<int64_t>(rate));
    armour->text = std::to_string(ArmourTotal());
}

OptionsPage::OptionsPage(ui::Window* parent) : ui::Window(parent, kPageArea) {
    for (int32_t i = 0; i < 7; ++i) new OptionButton(this, i);
}

int32_t OptionsPage::PictureNow() const {
    const PanelSlots& slots = PanelSlotsFor();
    // An open party window means the player is in a party, which switches the page picture.
    const bool inParty = slots.partyWindowExists != nullptr && slots.partyWindowExists();
    return inParty ? kOptionsInPartyPicture : kPagePictures[kOptionsTab];
}

void OptionsPage::Draw() {
    ui::Window::Draw();
    ui::DrawBlit(0, 0, Width(), Height(), 0, kPageSourceY, kPanelBank, PictureNow(), ui::kBlitOpaque, 0);
}

void OptionsPage::Press(int32_t button) {
    const PanelSlots& slots = PanelSlotsFor();
    switch (button) {
        case 0:
            if (slots.sendWho != nullptr) slots.sendWho();
            break;
        case 1:
            // Button 1 opens the join window out of a party and sends the leave code inside one,
            // judged by the same picture test the page draws with.
            if (PictureNow() == kPagePictures[kOptionsTab]) {
                if (slots.openJoinParty != nullptr) slots.openJoinParty();
            } else {
                const uint8_t leave = kLeavePartyCode;
                protocol::SendPacket(protocol::channel::kPartyRequest, 1, &leave);
            }
            break;
        case 2:
            RequestGuildList();
            break;
        case 3:
            client::g_client.quit = true;
            break;
        case 4:
        case 5:
        case 6:
            // Buttons 4 to 6 map onto tutorial files 0 to 2.
            ShowTutorial(kTutorialFiles[button - 4]);
            break;
        default:
            break;
    }
}

MainPanel* CurrentPanel() { return currentPanel; }

MainPanel* OpenMainPanel(ui::Window* desktop) {
    if (currentPanel != nullptr) return currentPanel;
    if (desktop == nullptr) return nullptr;
    MainPanel* made = new MainPanel(desktop);
    // The new panel shows chat and fills the character page from whatever the record already
    // holds.
    ShowPage(kChatTab);
    RefreshCharacterPage();
    return made;
}

void SetPage(int32_t tab, ui::Window* page) {
    if (currentPanel == nullptr || tab < 0 || tab >= kTabCount || page == nullptr) return;
    ui::Window* old = currentPanel->pages[tab];
    if (old == page) return;
    if (old != nullptr) {
        // Clearing the built-in page pointer first keeps RefreshCharacterPage and PagePicture off
        // a closed page.
        if (old == currentPanel->characterPage) currentPanel->characterPage = nullptr;
        if (old == currentPanel->optionsPage) currentPanel->optionsPage = nullptr;
        ui::Close(old);
    }
    currentPanel->pages[tab] = page;
    // A replacement shows at once only when its tab is the current one.
    page->visible = tab == currentPanel->currentTab;
}

void ShowPage(int32_t tab) {
    if (currentPanel == nullptr || tab < 0 || tab >= kTabCount) return;
    currentPanel->currentTab = tab;
    for (int32_t other = 0; other < kTabCount; ++other)
        if (currentPanel->pages[other] != nullptr) currentPanel->pages[other]->visible = other == tab;
    // The shown page is also activated, which brings it forward among the panel's children.
    if (currentPanel->pages[tab] != nullptr) ui::Activate(currentPanel->pages[tab]);
}

// -1 means no panel exists.
int32_t CurrentPage() { return currentPanel != nullptr ? currentPanel->currentTab : -1; }

void TogglePanel() {
    if (currentPanel != nullptr) ui::SetVisible(currentPanel, !currentPanel->visible);
}

void RefreshCharacterPage() {
    if (currentPanel != nullptr && currentPanel->characterPage != nullptr) currentPanel->characterPage->Refresh();
}

ui::FrameWindow* OpenExitWindow() {
    if (exitWindow != nullptr) return exitWindow;
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return nullptr;
    return new ExitWindow(desktop);
}

ui::FrameWindow* CurrentExitWindow() { return exitWindow; }

bool ShowTutorial(const std::string& fileName) {
    const std::optional<std::vector<uint8_t>> bytes = formats::ReadWholeFile(client::ProgramFilePath(fileName));
    if (!bytes) return false;
    // The file's bytes become the notice text as they are; a read failure or a notice that cannot
    // be made both give false.
    return ui::ShowNoticeAt(std::string(bytes->begin(), bytes->end()), false) != nullptr;
}

ui::IconSlot* QuickSlot(int32_t index) {
    if (currentPanel == nullptr || index < 0 || index >= kQuickSlotCount) return nullptr;
    return currentPanel->quickSlots[index];
}

PanelSlots& PanelSlotsFor() {
    // One hooks table lives for the whole process, and every hook in it stays null until the game
    // fills it.
    static PanelSlots slots;
    return slots;
}

}  // namespace panel
