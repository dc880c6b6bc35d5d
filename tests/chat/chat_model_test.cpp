// The chat program's own records: chat area, friends, ignore list, private chats, log, texts.
#include "chat/chat_model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../support/temp_folder.h"
#include "chat/chat_text.h"

namespace {

TEST(ChatArea, KeepsTheNewestSixtyLinesAndLogsEach) {
    testing_support::TempFolder folder;
    chat::ChatModel model;
    ASSERT_TRUE(model.log.Open((folder.Path() / "QUORCHAT.LOG").string()));
    for (int i = 0; i < 100; ++i) chat::AddChatLine(&model, "line " + std::to_string(i) + "\r\n", chat::colours::kWhite, false);
    EXPECT_EQ(model.area.lines.front().text, "line 40");
    EXPECT_EQ(model.area.lines.back().text, "line 99");
    model.log.Close();
    std::stringstream log;
    log << std::ifstream(folder.Path() / "QUORCHAT.LOG").rdbuf();
    // The time fills ten characters before the text.
    const std::string text = log.str();
    ASSERT_GE(text.size(), 17u);
    EXPECT_EQ(text.substr(10, 7), "line 0\r");
    // The last two of the ten time characters are blanks that separate the time from the text.
    EXPECT_EQ(text.substr(8, 2), "  ");
}

// A speaker is found only when the line's last flag marks it as a chat line. A single character
// before the colon gives no speaker, and only the first colon counts, so "ann: a: b" gives "ann".
TEST(ChatArea, SpeakerIsTheTextBeforeTheFirstColon) {
    struct Case {
        chat::ChatLine line;
        std::string speaker;
    } cases[] = {
        {{"bob: hi", chat::colours::kWhite, true}, "bob"},
        {{"bob: hi", chat::colours::kWhite, false}, ""},
        {{"b: hi", chat::colours::kWhite, true}, ""},
        {{"no colon", chat::colours::kWhite, true}, ""},
        {{"ann: a: b", chat::colours::kWhite, true}, "ann"},
    };
    for (const Case& c : cases) EXPECT_EQ(chat::SpeakerOf(c.line), c.speaker) << c.line.text;
}

// " A1 " is trimmed and matches "a1" without regard to case, so it takes the existing slot 0 with
// the new spelling instead of using a new slot. Deleting "a2" leaves slot 1 empty. Two names
// remain and five are added, which makes seven, so the eighth is refused.
TEST(Friends, AddingMovesADuplicateAndSevenIsTheLimit) {
    chat::ChatModel model;
    for (const char* name : {"a1", "a2", "a3"}) ASSERT_TRUE(chat::AddFriend(&model, name));
    ASSERT_TRUE(chat::AddFriend(&model, " A1 "));
    EXPECT_EQ(model.friends[0].name, "A1");
    EXPECT_EQ(model.friends[1].name, "a2");
    chat::DeleteFriend(&model, "a2");
    EXPECT_TRUE(model.friends[1].name.empty());
    for (const char* name : {"b1", "b2", "b3", "b4", "b5"}) ASSERT_TRUE(chat::AddFriend(&model, name));
    EXPECT_FALSE(chat::AddFriend(&model, "one too many"));
}

// MarkFriendSeen matches "PAL" to "pal" without regard to case. The friend shows online for ticks
// 1 to 14 and offline from tick 15.
TEST(Friends, OnlineForFifteenTicksAfterAReplyThenOffline) {
    chat::ChatModel model;
    ASSERT_TRUE(chat::AddFriend(&model, "pal"));
    EXPECT_EQ(chat::FriendListEntries(model), std::vector<std::string>{"Offline: pal"});
    chat::MarkFriendSeen(&model, "PAL");
    int probes = 0;
    for (int tick = 1; tick <= 14; ++tick) {
        probes += chat::FriendsTick(&model) ? 1 : 0;
        EXPECT_EQ(chat::FriendListEntries(model), std::vector<std::string>{"Online: pal"}) << tick;
    }
    probes += chat::FriendsTick(&model) ? 1 : 0;
    EXPECT_EQ(chat::FriendListEntries(model), std::vector<std::string>{"Offline: pal"});
    // Of the fifteen ticks, ticks 4, 8 and 12 return true.
    EXPECT_EQ(probes, 3);  // every fourth tick
    EXPECT_EQ(model.friends[3].presence, chat::kPresenceUnseen);
}

// The entries are set directly in slots 3 and 7 with different cases. A lookup trims and ignores
// case, and one Unignore frees both slots, so sixteen new names fit afterwards and the seventeenth
// is refused.
TEST(IgnoreList, HoldsSixteenAndRemovalClearsEveryMatch) {
    chat::ChatModel model;
    model.ignored[3] = "troll";
    model.ignored[7] = "TROLL";
    EXPECT_TRUE(chat::IsIgnored(model, " Troll "));
    EXPECT_TRUE(chat::Unignore(&model, "troll"));
    EXPECT_FALSE(chat::IsIgnored(model, "troll"));
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(chat::Ignore(&model, "n" + std::to_string(i)));
    EXPECT_FALSE(chat::Ignore(&model, "n16"));
}

// Slots are handed out in order. Reopening "P3" returns the existing slot 3 without regard to
// case, and a seventeenth name gets -1. Hiding slot 5 lets a new name take it, and its old text is
// cleared.
TEST(PrivateChats, SlotsAreReusedWhenHiddenAndSixteenIsTheLimit) {
    chat::ChatModel model;
    for (int i = 0; i < 16; ++i) ASSERT_EQ(chat::OpenPrivateChat(&model, "p" + std::to_string(i)), i);
    EXPECT_EQ(chat::OpenPrivateChat(&model, "P3"), 3);
    EXPECT_EQ(chat::OpenPrivateChat(&model, "p16"), -1);
    model.privateChats[5].visible = false;
    model.privateChats[5].text = "old";
    EXPECT_EQ(chat::OpenPrivateChat(&model, "p16"), 5);
    EXPECT_TRUE(model.privateChats[5].text.empty());

    // The text is already longer than 32000 characters, so it is dropped before the new line and
    // its "\r\n" are appended.
    chat::PrivateChat chat{true, true, "x", std::string(32001, 'a')};
    chat::AppendPrivateText(&chat, "x: new");
    EXPECT_EQ(chat.text, "x: new\r\n");
}

TEST(ChatText, DurationsSocketErrorsAndWireText) {
    // 3725 seconds is 1 hour, 2 minutes and 5 seconds. "hours" stays plural for one. When hours
    // are shown, the minutes appear even at zero. Without hours there is no comma before "and",
    // and a single second is singular.
    EXPECT_EQ(chat::FormatDuration(3725), "1 hours, 2 minutes, and 5 seconds");
    EXPECT_EQ(chat::FormatDuration(3601), "1 hours, 0 minutes, and 1 second");
    EXPECT_EQ(chat::FormatDuration(121), "2 minutes and 1 second");
    EXPECT_EQ(chat::FormatDuration(130), "2 minutes and 10 seconds");
    EXPECT_EQ(chat::SocketErrorText(10061), "Connection refused.");
    EXPECT_EQ(chat::SocketErrorText(11004), "Valid name, no data record of requested type.");
    // Any code not in the table gets the fallback text.
    EXPECT_EQ(chat::SocketErrorText(12345), "Unknown socket error.");
    // Code page 1252 on the wire, UTF-8 accepted where a line is valid UTF-8.
    EXPECT_EQ(chat::FromWire("caf\xE9"), u"caf\u00E9");
    // A two-byte UTF-8 sequence for the same character decodes to one character, not two.
    EXPECT_EQ(chat::FromWire("caf\xC3\xA9"), u"caf\u00E9");
    EXPECT_EQ(chat::ToWire(u"caf\u00E9"), "caf\xE9");
    // Names compare trimmed and without regard to case.
    EXPECT_TRUE(chat::SameName(" Bob", "bOB "));
}

}  // namespace
