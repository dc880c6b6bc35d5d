/*
 * Holds the player's religion state, reads the religion channel into it and keeps the religion
 * page's labels in step with it. HandleReligionMessage updates the file-scope state and then calls
 * RefreshReligionPage, which rewrites the page if it exists, taking the rank words from the faith,
 * the devotion and the character level supplied through the guild slots. The page's three buttons
 * build the leave, bless and tithe requests and send them on the religion request channel. Bless
 * turns a typed name into a player slot first, and tithe checks the amount with CheckTithe first.
 * The religionPage pointer tracks the single page, and the page's destructor clears it.
 */
#include "windows/guilds/religion.h"

#include "protocol/channels.h"
#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "protocol/send_path.h"
#include "ui/draw_context.h"
#include "ui/notice_window.h"
#include "windows/guilds/upward_slots.h"
#include "world/entities/entity_list.h"

namespace guilds {
namespace {

namespace channel = protocol::channel;

// The one religion state. HandleReligionMessage fills it, and ResetReligion puts it back to its
// defaults.
ReligionState religion;
// The page built by OpenReligionPage, or nullptr. The destructor clears it, so a later open builds
// a fresh page.
ReligionPage* religionPage = nullptr;
constexpr uint32_t kLabelWhite = 0xFFFFFF;
constexpr int32_t kPriestLevel = 25, kHighPriestLevel = 50;
constexpr uint32_t kPriestDevotion = 1000, kHighPriestDevotion = 2500;

// Labels start as "-" and do not wrap, so each keeps its text on one line until
// RefreshReligionPage writes it.
ui::Label* WhiteLabel(ui::Window* parent, const ui::Region& area) {
    ui::TextStyle style;
    style.colour = kLabelWhite;
    style.wordWrap = false;
    return new ui::Label(parent, area, "-", style);
}

void SendReligion(const uint8_t* bytes, size_t count) { protocol::SendPacket(channel::kReligionRequest, count, bytes); }

// Adapts the channel's handler signature to HandleReligionMessage, which only reads the payload.
void ReligionChannel(uint8_t* payload, size_t length) { HandleReligionMessage(payload, length); }

}  // namespace

ReligionState& TheReligion() { return religion; }
void ResetReligion() { religion = ReligionState(); }

// Worked example for faith 2: level 30 with devotion 1200 gives Priest, next High Priest. Level 60
// with devotion 2000 is still Priest, because High Priest needs both thresholds. Faiths above 2
// get nullptr words.
RankWords ReligionRanks(uint8_t faith, int32_t level, uint32_t devotion) {
    switch (faith) {
        case 0: return {"Agnostic", "-"};
        case 1: return {"Initiate", "Believer"};
        case 2:
            if (level >= kHighPriestLevel && devotion >= kHighPriestDevotion) return {"High Priest", "-"};
            if (level >= kPriestLevel && devotion >= kPriestDevotion) return {"Priest", "High Priest"};
            return {"Believer", "Priest"};
        default: return {nullptr, nullptr};
    }
}

// The value is added up in 64 bits and the loop stops as soon as it passes kHighestTithe, so a
// long string cannot overflow it. "0" ends at 0 and is refused as below kLowestTithe. "7000001" is
// refused at its last digit. "250" sets the amount to 250 and returns empty.
std::string CheckTithe(const std::string& text, uint32_t* amount) {
    if (text.empty()) return kEnterAmount;
    uint64_t value = 0;
    for (char c : text) {
        // The box takes digits only; anything else (pasted or set) is not an amount.
        if (c < '0' || c > '9') return kTitheBounds;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > kHighestTithe) return kTitheBounds;
    }
    if (value < kLowestTithe) return kTitheBounds;
    *amount = static_cast<uint32_t>(value);
    return "";
}

ReligionPage::ReligionPage(ui::Window* panel, const ui::Region& area) : ui::Window(panel, area) {
    devotion = WhiteLabel(this, kDevotionLabel);
    currentRank = WhiteLabel(this, kCurrentRankLabel);
    nextRank = WhiteLabel(this, kNextRankLabel);
    second = WhiteLabel(this, kSecondLabelArea);
    playerName = new ui::EditBox(this, kPlayerNameBox, kPlayerNameLength);
    playerName->style.colour = kLabelWhite;
    gold = new ui::EditBox(this, kGoldBox, kGoldDigits);
    gold->style.colour = kLabelWhite;
    gold->numericMode = 2;  // digits only, no point
    // The buttons pass Press the numbers it switches on: 2 to leave, 0 to bless, 1 to tithe.
    new ui::ActionButton(this, kLeaveButton, [this] { Press(2); });
    new ui::ActionButton(this, kBlessButton, [this] { Press(0); });
    new ui::ActionButton(this, kTitheButton, [this] { Press(1); });
}

ReligionPage::~ReligionPage() {
    if (religionPage == this) religionPage = nullptr;
}

void ReligionPage::Draw() {
    ui::Window::Draw();
    ui::DrawBlit(0, 0, Width(), Height(), 0, kReligionSourceY, 0, kReligionPicture, ui::kBlitOpaque, 0);
}

void ReligionPage::Press(int32_t button) {
    switch (button) {
        case 2: {
            const uint8_t request = kReligionLeave;
            SendReligion(&request, 1);
            break;
        }
        case 0: {
            const std::string& name = playerName->GetText();
            // Every known name slot is scanned. A name no player holds leaves found at -1, which
            // shows the not-online notice and sends nothing.
            int32_t found = -1;
            const world::PlayerNames& names = world::ThePlayerNames();
            for (int32_t slot = 0; slot < world::kPlayerSlotCount; ++slot) {
                const auto& known = names.Name(slot);
                if (known.has_value() && *known == name) found = slot;  // the last match wins
            }
            if (found < 0) {
                ui::ShowNotice(kPlayerNotOnline);
                break;
            }
            // The request is the bless code followed by the matching slot number as one byte.
            const uint8_t request[2] = {kReligionBless, static_cast<uint8_t>(found)};
            SendReligion(request, sizeof request);
            break;
        }
        case 1: {
            uint32_t amount = 0;
            const std::string refusal = CheckTithe(gold->GetText(), &amount);
            if (!refusal.empty()) {
                ui::ShowNotice(refusal);
                break;
            }
            // The tithe request is its code followed by the amount in the form WritePacked23
            // writes. Nothing is sent when CheckTithe refuses the text.
            uint8_t request[1 + protocol::kPacked23Bytes] = {kReligionTithe};
            protocol::WritePacked23(amount, request + 1);
            SendReligion(request, sizeof request);
            break;
        }
        default: break;
    }
}

ReligionPage* OpenReligionPage(ui::Window* panel, const ui::Region& area) {
    // An existing page is returned as it is, whatever panel is passed. A null panel builds
    // nothing.
    if (religionPage != nullptr) return religionPage;
    if (panel == nullptr) return nullptr;
    religionPage = new ReligionPage(panel, area);
    // Filled at once, so the labels show the current state instead of "-".
    RefreshReligionPage();
    return religionPage;
}

ReligionPage* CurrentReligionPage() { return religionPage; }

void RefreshReligionPage() {
    if (religionPage == nullptr) return;
    religionPage->devotion->text = std::to_string(religion.devotion);
    religionPage->second->text = std::to_string(religion.second);
    const GuildSlots& slots = GuildSlotsFor();
    // Without a characterLevel slot the level counts as 0, so faith 2 shows Believer with next
    // Priest whatever the devotion.
    const int32_t level = slots.characterLevel != nullptr ? slots.characterLevel() : 0;
    const RankWords words = ReligionRanks(religion.faith, level, religion.devotion);
    // For a faith with no rank words the rank labels keep their previous text, while the devotion
    // and second labels above have already been rewritten.
    if (words.current == nullptr) return;
    religionPage->currentRank->text = words.current;
    religionPage->nextRank->text = words.next;
}

void HandleReligionMessage(const uint8_t* payload, size_t length) {
    if (length == 0) return;
    switch (payload[0]) {
        case kFaithCode:
            if (length < 2) return;
            // The numbers that no longer apply are cleared: faith 0 zeroes both, and faith 1
            // zeroes only second.
            religion.faith = payload[1];
            if (religion.faith == 0) religion.devotion = 0;
            if (religion.faith <= 1) religion.second = 0;
            break;
        case kDevotionCode:
        case kSecondCode:
            // Both numbers share one layout, the code byte followed by a packed value. A shorter
            // payload changes nothing.
            if (length < 1 + protocol::kPacked23Bytes) return;
            (payload[0] == kDevotionCode ? religion.devotion : religion.second) = protocol::ReadPacked23(payload + 1);
            break;
        default: return;
    }
    // Reached only after a recognised message that is long enough, so the page is refreshed only
    // when the state may have changed.
    RefreshReligionPage();
}

void RegisterReligionChannel() { protocol::RegisterChannelHandler(channel::kReligion, ReligionChannel); }

}  // namespace guilds
