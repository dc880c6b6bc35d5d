// The religion page with recording drivers: the rank words from faith, level and devotion, the
// religion messages (with short and unknown forms), and the three requests with their refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guild_test_support.h"
#include "windows/guilds/guild_windows.h"
#include "windows/guilds/religion.h"
#include "windows/guilds/upward_slots.h"
#include "world/entities/entity_list.h"

namespace {

using guild_test::Bytes;
using guild_test::Deliver;
using guild_test::Frame;
using guild_test::NoticeTexts;
using guild_test::Packet;
using guild_test::SentSinceReset;

// Channel of the religion messages handed to Deliver, and the channel every request from the
// page's buttons is expected on.
constexpr uint8_t kReligion = 166, kReligionRequest = 170;
// Read by the level slot's lambda at each call; a lambda without captures can only reach it as a
// global, and SetUp puts it back to 1 so one test's level does not carry into the next.
int32_t level = 1;

class ReligionTest : public interface_test::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        // Cleared before the page opens, since the first message test expects the freshly built
        // page to show 0, Agnostic, - and 0.
        guilds::ResetGuildState();
        guilds::RegisterGuildChannels();
        level = 1;
        // Installed before the page opens because the rank words depend on the level.
        guilds::GuildSlotsFor().characterLevel = [] { return level; };
        world::ThePlayerNames().Clear();
        ui::Window* desktop = MakeDesktop();
        // Placed with its top at row 330; Press adds this 330 and the page's own 96 and 40 to a
        // button's region to find its screen point.
        panel_ = new ui::Window(desktop, ui::Region(0, 640, 330, 480));
        page_ = guilds::OpenReligionPage(panel_, ui::Region(96, 565, 40, 150));
        Frame();
    }
    void TearDown() override {
        ui::RemoveDesktop();
        // Back to default slots, so the level lambda does not stay installed for later tests.
        guilds::GuildSlotsFor() = guilds::GuildSlots();
        guilds::ResetGuildState();
        world::ThePlayerNames().Clear();
        protocol::ResetDispatchTable();
        InterfaceTest::TearDown();
    }
    std::vector<std::string> Labels() const {
        return {page_->devotion->text, page_->currentRank->text, page_->nextRank->text, page_->second->text};
    }
    // Example: a button whose region starts at left 10, top 20 is clicked at (108, 392), two
    // pixels inside its corner.
    void Press(const ui::Region& button) {
        Click(96 + button.left + 2, 330 + 40 + button.top + 2);
        Frame();
    }
    // Expected form of a tithe amount: the bits from 15 up, then the low 8 bits, then bits 8 to
    // 14. Example: 7000000 gives {213, 192, 79}; 1 gives {0, 1, 0}.
    static Bytes Packed23(uint32_t value) {
        return {static_cast<uint8_t>(value >> 15), static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0x7F)};
    }

    // Earlier refusals leave their notice windows open; closing them keeps NoticeTexts to the
    // current case's notice.
    static void CloseNotices() {
        for (ui::Window* child = ui::GetDesktop()->FirstChildWindow(); child != nullptr; child = child->NextSiblingWindow())
            if (dynamic_cast<ui::NoticeWindow*>(child) != nullptr) ui::Close(child);
        Frame();
    }

    ui::Window* panel_ = nullptr;
    guilds::ReligionPage* page_ = nullptr;
};

// Faith 2 needs both bounds: level 25 with devotion 1000 for Priest, level 50 with devotion 2500
// for High Priest; missing either one (24 with 5000, 49 with 2500) keeps the lower word. Faiths 0
// and 1 ignore level and devotion.
TEST_F(ReligionTest, TheRanksFollowFaithLevelAndDevotion) {
    struct Case {
        uint8_t faith;
        int32_t level;
        uint32_t devotion;
        const char* current;
        const char* next;
    };
    const Case cases[] = {
        {0, 99, 9999, "Agnostic", "-"},
        {1, 99, 9999, "Initiate", "Believer"},
        {2, 1, 0, "Believer", "Priest"},
        {2, 24, 5000, "Believer", "Priest"},
        {2, 25, 999, "Believer", "Priest"},
        {2, 25, 1000, "Priest", "High Priest"},
        {2, 50, 2499, "Priest", "High Priest"},
        {2, 49, 2500, "Priest", "High Priest"},
        {2, 50, 2500, "High Priest", "-"},
    };
    for (const Case& c : cases) {
        const guilds::RankWords words = guilds::ReligionRanks(c.faith, c.level, c.devotion);
        EXPECT_STREQ(words.current, c.current) << int(c.faith) << " " << c.level << " " << c.devotion;
        EXPECT_STREQ(words.next, c.next) << int(c.faith) << " " << c.level << " " << c.devotion;
    }
    // A faith beyond 2 yields a null current word rather than a string, so it is compared to
    // nullptr.
    EXPECT_EQ(guilds::ReligionRanks(3, 50, 2500).current, nullptr);
}

TEST_F(ReligionTest, TheMessagesSetTheStateAndThePageFollows) {
    EXPECT_EQ(Labels(), (std::vector<std::string>{"0", "Agnostic", "-", "0"})) << "filled when built";
    // With level 50, the devotion of 2500 delivered below lifts faith 2 to High Priest.
    level = 50;
    struct Step {
        Bytes message;
        std::vector<std::string> labels;
    };
    // The '=' message reads three bytes laid out as Packed23 writes them: {1, 0, 0} is 1 << 15 =
    // 32768. A message shorter than its kind needs, an empty one, or one of an unknown kind leaves
    // every label as it was.
    const Step steps[] = {
        {{']', 2}, {"0", "Believer", "Priest", "0"}},
        {Bytes{'-', 0, 0xC4, 0x09}, {"2500", "High Priest", "-", "0"}},  // 2500 = 0x09C4
        {Bytes{'=', 1, 0, 0}, {"2500", "High Priest", "-", "32768"}},
        {{'-', 1, 2}, {"2500", "High Priest", "-", "32768"}},  // short: ignored
        {{']'}, {"2500", "High Priest", "-", "32768"}},
        {{'?', 1}, {"2500", "High Priest", "-", "32768"}},
        {{}, {"2500", "High Priest", "-", "32768"}},
        {{']', 7}, {"2500", "High Priest", "-", "32768"}},  // an unknown state keeps the rank words
        {{']', 1}, {"2500", "Initiate", "Believer", "0"}},  // state 1 clears B
        {{']', 0}, {"0", "Agnostic", "-", "0"}},           // state 0 clears both
    };
    for (const Step& step : steps) {
        Deliver(kReligion, step.message);
        // The message's first byte names the failing step; -1 marks the empty message.
        EXPECT_EQ(Labels(), step.labels) << (step.message.empty() ? -1 : step.message[0]);
    }
}

TEST_F(ReligionTest, TheTitheKeepsItsBoundsAndTheBoxTakesDigitsOnly) {
    struct Case {
        std::string text;
        std::string notice;  // empty: sent
    };
    const Case cases[] = {
        {"", "Please enter an amount of gold."},
        {"0", "Amounts to tithe must be between 1 and 7,000,000."},
        {"1", ""},
        {"7000000", ""},
        {"7000001", "Amounts to tithe must be between 1 and 7,000,000."},
        {"999999999", "Amounts to tithe must be between 1 and 7,000,000."},
    };
    for (const Case& c : cases) {
        CloseNotices();
        // Only this press's packets are compared.
        interface_test::SentPackets().clear();
        page_->gold->SetText(c.text);
        Press(guilds::kTitheButton);
        if (c.notice.empty()) {
            // Request kind 2, then the amount; "7000000" expects {2, 213, 192, 79}.
            Bytes payload{2};
            const Bytes amount = Packed23(static_cast<uint32_t>(std::stoul(c.text)));
            payload.insert(payload.end(), amount.begin(), amount.end());
            EXPECT_EQ(SentSinceReset(), (std::vector<Packet>{Packet{kReligionRequest, payload}})) << c.text;
            EXPECT_TRUE(NoticeTexts().empty());
        } else {
            EXPECT_TRUE(SentSinceReset().empty()) << c.text;
            EXPECT_EQ(NoticeTexts(), std::vector<std::string>{c.notice}) << c.text;
        }
        EXPECT_EQ(page_->gold->GetText(), c.text) << "the box keeps its text";
    }
    // Typed characters other than digits do not reach the box.
    page_->gold->SetText("");
    ui::Activate(page_->gold);
    Frame();
    // The 'a', '-' and '.' are dropped as typed, leaving 7000.
    Type("7a0-0.0");
    EXPECT_EQ(page_->gold->GetText(), "7000");
}

TEST_F(ReligionTest, LeavingAndBlessingSendTheirRequests) {
    // Leaving is request kind 0 with no further bytes.
    Press(guilds::kLeaveButton);
    EXPECT_EQ(SentSinceReset(), (std::vector<Packet>{Packet{kReligionRequest, {0}}}));
    interface_test::SentPackets().clear();

    // No player number is known under this name yet.
    page_->playerName->SetText("Tom");
    Press(guilds::kBlessButton);
    EXPECT_TRUE(SentSinceReset().empty());
    EXPECT_EQ(NoticeTexts(), std::vector<std::string>{"That player is not online."});

    // Numbers 3 and 200 both carry the exact name; the request sends the number as a single byte
    // after kind 1.
    world::ThePlayerNames().Set(3, "Tom");
    world::ThePlayerNames().Set(200, "Tom");
    world::ThePlayerNames().Set(5, "tom");
    Press(guilds::kBlessButton);
    EXPECT_EQ(SentSinceReset(), (std::vector<Packet>{Packet{kReligionRequest, {1, 200}}})) << "the last match wins";
}

}  // namespace
