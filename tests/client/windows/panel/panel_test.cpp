// The main panel with recording drivers: which points of its irregular shape it takes, page
// switching by tab click, the gauges and character page filled by the server's messages (with their
// malformed forms), the minimap's marker and ping, the options page and the exit window.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/client_state.h"
#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "temp_folder.h"
#include "ui/desktop.h"
#include "ui/input_pass.h"
#include "ui/notice_window.h"
#include "ui_fixture.h"
#include "windows/panel/character_record.h"
#include "windows/panel/main_panel.h"
#include "windows/panel/upward_slots.h"

namespace {

using Bytes = std::vector<uint8_t>;
using interface_test::SentPackets;

constexpr int32_t kPanelTop = 330;
Bytes P15(uint32_t value) {
    if (value < 128) return {static_cast<uint8_t>(0x80 | value)};
    return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)};
}
Bytes P31(uint32_t value) {
    uint8_t bytes[4];
    protocol::WritePacked31(value, bytes);
    return Bytes(bytes, bytes + 4);
}
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

bool equipmentOpen = false;
bool inParty = false;
panel::OwnPlace ownPlace{200, 100, 0};

class PanelTest : public interface_test::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        panel::ResetCharacterState();
        panel::PanelSlotsFor() = panel::PanelSlots();
        equipmentOpen = false;
        inParty = false;
        ownPlace = panel::OwnPlace{200, 100, 0};
        panel::PanelSlots& slots = panel::PanelSlotsFor();
        slots.equipmentWindowOpen = [] { return equipmentOpen; };
        slots.partyWindowExists = [] { return inParty; };
        slots.ownPlace = [](panel::OwnPlace* place) {
            *place = ownPlace;
            return true;
        };
        client::g_client.quit = false;
        panel::RegisterPanelChannels();
        main_ = panel::OpenMainPanel(MakeDesktop());
        ui::LayoutAll();
    }
    void TearDown() override {
        ui::RemoveDesktop();
        panel::PanelSlotsFor() = panel::PanelSlots();
        panel::ResetCharacterState();
        client::g_client.quit = false;
        client::g_client.programDirectory.clear();
        protocol::ResetDispatchTable();
        InterfaceTest::TearDown();
    }

    static void Deliver(uint8_t channel, Bytes payload) {
        protocol::DispatchPacket(channel, payload.data(), payload.size(), false, payload.size() + 2);
    }
    // The packet as the send path frames it: a one-byte packed15 length, the channel, the payload.
    static Bytes Framed(uint8_t channel, const Bytes& payload) {
        Bytes framed{static_cast<uint8_t>(0x80 | payload.size()), channel};
        framed.insert(framed.end(), payload.begin(), payload.end());
        return framed;
    }
    static void Frame() {
        ui::TickAll(0.045f);
        ui::LayoutAll();
    }
    static std::string Text(const ui::Label* label) { return label->text; }

    panel::MainPanel* main_ = nullptr;
};

TEST_F(PanelTest, ItsTopEdgeLetsClicksThroughAndTheEquipmentWindowWidensIt) {
    struct Case {
        int32_t x, y;
        bool equipment;
        int32_t tab;
        bool inside;
    };
    const Case cases[] = {
        {50, 3, false, panel::kChatTab, false},    // above the gauges' top rows
        {50, 5, false, panel::kChatTab, true},
        {97, 4, false, panel::kChatTab, false},
        {300, 10, false, panel::kChatTab, false},  // over the tab bar's top rows
        {300, 15, false, panel::kChatTab, true},
        {563, 10, false, panel::kChatTab, false},
        {564, 0, false, panel::kChatTab, true},    // the right strip, to its top
        {639, 149, false, panel::kChatTab, true},
        {640, 149, false, panel::kChatTab, false},
        {500, -100, false, panel::kInventoryTab, false},
        {500, -100, true, panel::kInventoryTab, true},  // the equipment window over the inventory page
        {500, -100, true, panel::kChatTab, false},
        {454, -100, true, panel::kInventoryTab, false},
        {600, 5, true, panel::kInventoryTab, true},
        {600, 11, true, panel::kInventoryTab, true},  // inside the panel itself anyway
        {600, -131, true, panel::kInventoryTab, false},
        {570, -50, true, panel::kInventoryTab, true},
        {640, -50, true, panel::kInventoryTab, true},
        {641, -50, true, panel::kInventoryTab, false},
    };
    for (const Case& c : cases) {
        equipmentOpen = c.equipment;
        panel::ShowPage(c.tab);
        EXPECT_EQ(main_->HitTest(ui::Point(c.x, c.y)), c.inside) << c.x << "," << c.y << " equipment " << c.equipment;
    }
    // Over the inventory page with the equipment window open, the tab bar leaves its right part.
    equipmentOpen = true;
    panel::ShowPage(panel::kInventoryTab);
    EXPECT_TRUE(main_->tabBar->HitTest(ui::Point(358, 20)));
    EXPECT_FALSE(main_->tabBar->HitTest(ui::Point(359, 20)));
    equipmentOpen = false;
    EXPECT_TRUE(main_->tabBar->HitTest(ui::Point(359, 20)));
}

TEST_F(PanelTest, EachTabShowsItsPageAloneAndTheBarTakesThePagePicture) {
    EXPECT_EQ(panel::CurrentPage(), panel::kChatTab);
    for (int32_t tab = panel::kTabCount - 1; tab >= 0; --tab) {
        const int32_t x = 96 + (panel::kTabLefts[tab] + panel::kTabRights[tab]) / 2;
        Click(x, kPanelTop + 27);
        Frame();
        ASSERT_EQ(panel::CurrentPage(), tab);
        for (int32_t other = 0; other < panel::kTabCount; ++other)
            EXPECT_EQ(main_->pages[other]->visible, other == tab) << "tab " << tab << " page " << other;
        interface_test::Calls().clear();
        ui::DrawAll();
        // The tab bar: the top 40 rows of the page's picture at the bar's place.
        bool barDrawn = false;
        for (const auto& call : interface_test::CallsOf("Blit"))
            if (call.values[0] == 96 && call.values[1] == kPanelTop && call.values[5] == 0 &&
                call.values[7] == panel::kPagePictures[tab])
                barDrawn = true;
        EXPECT_TRUE(barDrawn) << "tab " << tab;
    }
    // The options page shows its party form while the party window exists, and the bar follows.
    inParty = true;
    EXPECT_EQ(main_->optionsPage->PictureNow(), panel::kOptionsInPartyPicture);
    // Tabs out of range change nothing.
    panel::ShowPage(panel::kTabCount);
    panel::ShowPage(-1);
    EXPECT_EQ(panel::CurrentPage(), 0);
}

TEST_F(PanelTest, VitalsFillTheGaugesInThousandthsAndMalformedOnesAreIgnored) {
    struct Case {
        const char* what;
        Bytes payload;
        bool taken;
        int32_t health, mana, stamina;
    };
    // packed15: below 128 one byte with its top bit set; else two bytes, high byte first.
    const Case cases[] = {
        {"plain", Concat({P15(1000), P15(250), P15(3), P15(1), P15(10), P15(10)}), true, 250, 333, 1000},
        {"maximum 0 gives an empty gauge", Concat({P15(0), P15(0), P15(3), P15(1), P15(0), P15(5)}), true, 0, 333, 0},
        {"current above maximum is full", Concat({P15(10), P15(20), P15(0), P15(0), P15(0), P15(0)}), true, 1000, 0, 0},
        {"three bytes", Concat({P15(10), P15(5), P15(3)}), false, 0, 0, 0},
        {"five values", Concat({P15(10), P15(5), P15(10), P15(5), P15(10)}), false, 0, 0, 0},
        {"a value cut in half", Concat({P15(10), P15(5), P15(10), P15(5), P15(10), {0x01}}), false, 0, 0, 0},
    };
    for (uint8_t channel : {uint8_t{5}, uint8_t{72}}) {
        for (const Case& c : cases) {
            panel::ResetCharacterState();
            Bytes payload = c.payload;
            // Channel 72 arrives scrambled: byte i was xor-ed with i + 1.
            if (channel == 72)
                for (size_t i = 0; i < payload.size(); ++i) payload[i] ^= static_cast<uint8_t>(i + 1);
            Deliver(channel, payload);
            Frame();
            const panel::Vitals& vitals = panel::TheVitals();
            EXPECT_EQ(vitals.healthPerMille, c.health) << c.what << " on " << int(channel);
            EXPECT_EQ(vitals.manaPerMille, c.mana) << c.what;
            EXPECT_EQ(vitals.staminaPerMille, c.stamina) << c.what;
            if (!c.taken) continue;
            EXPECT_EQ(main_->gauges[0]->value, c.health) << c.what;
            EXPECT_EQ(main_->gauges[1]->value, c.mana) << c.what;
            EXPECT_EQ(main_->gauges[2]->value, c.stamina) << c.what;
        }
    }
    // Before the own character exists nothing is taken.
    panel::ResetCharacterState();
    panel::PanelSlotsFor().ownCharacterExists = [] { return false; };
    Deliver(5, Concat({P15(10), P15(5), P15(10), P15(5), P15(10), P15(5)}));
    EXPECT_EQ(panel::TheVitals().maximumHealth, 0);
}

TEST_F(PanelTest, TheCharacterPageShowsTheRecordTheMessagesBring) {
    panel::CharacterPage* page = main_->characterPage;
    EXPECT_EQ(Text(page->level), "1");
    EXPECT_EQ(Text(page->nextLevel), "25");
    EXPECT_EQ(Text(page->stats[0]), "10");

    // Stats: F, then Strength, Defense, Constitution, Intellect, Magic, Stamina; the page's rows put
    // Stamina before Magic.
    Deliver(13, {7, 0, 20, 0, 30, 0, 150, 0, 40, 0, 50, 0, 60, 0});
    EXPECT_EQ(Text(page->valueF), "7");
    const char* rows[] = {"20", "30", "150", "40", "60", "50"};
    for (int32_t row = 0; row < 6; ++row) EXPECT_EQ(Text(page->stats[row]), rows[row]) << row;
    // Armour: Constitution / 75 + Defense / 5 without equipment.
    EXPECT_EQ(Text(page->armour), "8");
    // Two bytes change F alone; a short record takes the stats it holds whole.
    Deliver(13, {9, 0});
    EXPECT_EQ(Text(page->valueF), "9");
    EXPECT_EQ(Text(page->stats[0]), "20");
    Deliver(13, {9, 0, 21, 0, 31});
    EXPECT_EQ(Text(page->stats[0]), "21");
    EXPECT_EQ(Text(page->stats[1]), "30");
    Deliver(13, {9});
    EXPECT_EQ(Text(page->valueF), "9");

    Deliver(33, Concat({{4, 0}, P31(12345678)}));
    EXPECT_EQ(Text(page->level), "4");
    EXPECT_EQ(Text(page->experience), "12345678");
    EXPECT_EQ(Text(page->nextLevel), "400");
    // The highest level a 16-bit field holds needs more than 32 bits for its next level.
    Deliver(33, {0xFF, 0xFF});
    EXPECT_EQ(Text(page->level), "65535");
    EXPECT_EQ(Text(page->nextLevel), "107370905625");
    Deliver(33, {4});
    EXPECT_EQ(Text(page->level), "65535");

    struct Damage {
        Bytes payload;
        const char* text;
    };
    const Damage damages[] = {{Concat({P15(7), P15(3)}), "3 to 7"},
                              {Concat({P15(5), P15(5)}), "5"},
                              {Concat({P15(200), P15(2)}), "2 to 200"},
                              {P15(9), "2 to 200"}};
    for (const Damage& d : damages) {
        Deliver(181, d.payload);
        EXPECT_EQ(Text(page->damage), d.text);
    }

    Deliver(5, Concat({P15(100), P15(90), P15(50), P15(40), P15(30), P15(20)}));
    EXPECT_EQ(Text(page->maximumHealth), "100");
    EXPECT_EQ(Text(page->maximumMana), "50");
    EXPECT_EQ(Text(page->maximumStamina), "30");

    // The attack rate from the equipment shows negated; worn armour adds its blocked damage.
    panel::PanelSlotsFor().ownAttackRate = [] { return 9; };
    panel::RefreshCharacterPage();
    EXPECT_EQ(Text(page->attackRate), "-9");
}

TEST_F(PanelTest, RaiseButtonsAskForTheirStat) {
    panel::ShowPage(panel::kCharacterTab);
    Frame();
    const char* codes[] = {"AA", "AB", "AC", "AD", "AF", "AE"};
    for (int32_t row = 0; row < 6; ++row) {
        SentPackets().clear();
        const ui::Region button = panel::RaiseButtonArea(row);
        Click(96 + button.left + 5, kPanelTop + 40 + button.top + 5);
        ASSERT_EQ(SentPackets().size(), 1u) << row;
        EXPECT_EQ(SentPackets()[0], Framed(12, Bytes(codes[row], codes[row] + 2))) << row;
    }
}

TEST_F(PanelTest, TheMinimapFollowsThePlayerUntilAPingAndKeepsMarkersOnThePicture) {
    const auto contentRect = [this](const ui::Window* marker) {
        const ui::Point offset = main_->minimap->pane->contentOffset;
        return ui::Region(marker->left + offset.x, marker->right + offset.x, marker->top + offset.y,
                          marker->bottom + offset.y);
    };
    Frame();
    Frame();
    // Own position (200, 100, level 0): px = 612, py = 150.
    EXPECT_EQ(contentRect(main_->minimap->ownMarker), ui::Region(611, 613, 149, 151));
    EXPECT_FALSE(main_->minimap->pingMarker->visible);

    struct Ping {
        Bytes payload;
        ui::Region marker;
    };
    const Ping pings[] = {
        {Concat({{2}, P15(100), P15(100)}), ui::Region(511, 513, 93, 95)},
        // Level in the low four bits only.
        {Concat({{0xF2}, P15(100), P15(100)}), ui::Region(511, 513, 93, 95)},
        // Beyond the map: the marker stays on the picture's edge.
        {Concat({{0}, P15(30000), P15(0)}), ui::Region(1022, 1024, 510, 512)},
        {Concat({{15}, P15(0), P15(0)}), ui::Region(511, 513, -1, 1)},
    };
    for (const Ping& ping : pings) {
        Deliver(151, ping.payload);
        Frame();
        Frame();
        EXPECT_TRUE(main_->minimap->pingMarker->visible);
        EXPECT_EQ(contentRect(main_->minimap->pingMarker), ping.marker);
        // The view keeps the marker in its middle, and at the picture's edge the marker in view.
        const ui::Window* marker = main_->minimap->pingMarker;
        const ui::Window* pane = main_->minimap->pane;
        EXPECT_TRUE(marker->left >= 0 && marker->right <= pane->Width() && marker->top >= -1 &&
                    marker->bottom <= pane->Height())
            << marker->left << "," << marker->top;
        if (ping.marker.left == 511 && ping.marker.top == 93) {
            EXPECT_EQ(marker->left + 1, pane->Width() / 2);
            EXPECT_EQ(marker->top + 1, pane->Height() / 2);
        }
    }
    // A short ping is ignored; the running one ends after about 15 seconds.
    Deliver(151, Concat({{2}, P15(100)}));
    EXPECT_EQ(panel::ThePing().x, 0);
    for (int i = 0; i < 340; ++i) ui::TickAll(0.045f);
    Frame();
    EXPECT_FALSE(main_->minimap->pingMarker->visible);
}

TEST_F(PanelTest, OptionsPageButtonsAndTheExitWindow) {
    testing_support::TempFolder folder;
    client::g_client.programDirectory = folder.String() + "/";
    std::ofstream(folder.Path() / "commands.tut") << "Type /who to see who is online.";
    panel::ShowPage(panel::kOptionsTab);
    Frame();
    const auto press = [](int32_t button) {
        const ui::Region area = panel::kOptionButtons[button];
        Click(96 + area.left + 4, kPanelTop + 40 + area.top + 4);
        ui::LayoutAll();
    };
    int joinWindows = 0, whos = 0;
    static int* joins = &joinWindows;
    static int* who = &whos;
    panel::PanelSlotsFor().openJoinParty = [] { ++*joins; };
    panel::PanelSlotsFor().sendWho = [] { ++*who; };
    press(0);
    EXPECT_EQ(whos, 1);
    press(1);
    EXPECT_EQ(joinWindows, 1);
    EXPECT_TRUE(SentPackets().empty());
    inParty = true;
    press(1);
    EXPECT_EQ(joinWindows, 1);
    ASSERT_EQ(SentPackets().size(), 1u);
    EXPECT_EQ(SentPackets()[0], Framed(21, {'L'}));
    press(2);
    ASSERT_EQ(SentPackets().size(), 2u);
    EXPECT_EQ(SentPackets()[1], Framed(69, {0}));

    // A missing tutorial shows nothing; a present one shows its text in a notice.
    EXPECT_FALSE(panel::ShowTutorial("menu.tut"));
    press(4);
    press(5);
    int notices = 0;
    for (ui::Window* w = ui::GetDesktop()->FirstChildWindow(); w != nullptr; w = w->NextSiblingWindow())
        if (auto* notice = dynamic_cast<ui::NoticeWindow*>(w)) {
            ++notices;
            ASSERT_GT(notice->textList->Count(), 0);
        }
    EXPECT_EQ(notices, 1);

    // The exit window opens once; its left button closes it, its right one quits.
    ui::FrameWindow* exitWindow = panel::OpenExitWindow();
    ASSERT_NE(exitWindow, nullptr);
    EXPECT_EQ(panel::OpenExitWindow(), exitWindow);
    EXPECT_TRUE(exitWindow->keepAboveBar);
    ui::LayoutAll();
    Click(235 + 10, 121 + 60);
    ui::LayoutAll();
    EXPECT_EQ(panel::CurrentExitWindow(), nullptr);
    EXPECT_FALSE(client::g_client.quit);
    panel::OpenExitWindow();
    ui::LayoutAll();
    Click(235 + 130, 121 + 60);
    EXPECT_TRUE(client::g_client.quit);
    client::g_client.quit = false;
    // The options page's quit button quits at once.
    press(3);
    EXPECT_TRUE(client::g_client.quit);
}

}  // namespace
