// The notice window and the status lines, and the root window taking over the reports the
// connection kept before the window system existed.
#include "core/startup.h"
#include "game/interface_setup.h"
#include "ui/notice_window.h"
#include "game/status_lines.h"
#include "ui_fixture.h"

namespace {

using interface_test::CallsOf;
using interface_test::InterfaceTest;
using ui::Region;

TEST_F(InterfaceTest, ANoticeOpensItsOwnWindowWithTheTextAndClosesByItsButton) {
    // ShowNotice returns nullptr while there is no desktop, and for texts of zero or one
    // character.
    EXPECT_EQ(ui::ShowNotice("Refused."), nullptr) << "no desktop yet";
    MakeDesktop();
    EXPECT_EQ(ui::ShowNotice("x"), nullptr) << "one character is no notice";
    EXPECT_EQ(ui::ShowNotice(""), nullptr);
    ui::NoticeWindow* first = ui::ShowNotice("You cannot carry any more.");
    ASSERT_NE(first, nullptr);
    // The default notice spans 208..433 by 77..244 with picture 210. Its text is one entry, 198
    // wide.
    EXPECT_EQ(first->Rectangle(), Region(208, 433, 77, 244));
    EXPECT_EQ(first->backgroundPicture, 210);
    ASSERT_EQ(first->textList->Count(), 1);
    EXPECT_EQ(first->textList->Entry(0).text, "You cannot carry any more.");
    EXPECT_EQ(first->textList->Width(), 198);
    // Passing true places the window 80 rows lower (157 against 77) at the same horizontal
    // position. A one-character text is accepted through this call.
    ui::NoticeWindow* low = ui::ShowNoticeAt("!", true);
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->Rectangle(), Region(208, 433, 157, 324));
    ui::LayoutAll();
    EXPECT_EQ(ui::GetDesktop()->ChildCount(), 2);
    // The newest notice becomes the first child, which is the front window.
    EXPECT_EQ(ui::GetDesktop()->FirstChildWindow(), low) << "the newest notice is in front";

    // The click is 160 right and 150 down from the front notice's top-left corner. The close takes
    // effect at the following LayoutAll.
    Click(208 + 160, 157 + 150);  // the close button of the front notice
    ui::LayoutAll();
    EXPECT_EQ(ui::GetDesktop()->ChildCount(), 1);
    EXPECT_EQ(ui::GetDesktop()->FirstChildWindow(), first);

    // A long text wraps and scrolls in its pane.
    ui::NoticeWindow* longNotice = ui::ShowNotice(std::string(700, 'w'));
    ui::LayoutAll();
    EXPECT_GT(longNotice->textList->Height(), 133);
    EXPECT_TRUE(longNotice->pane->verticalBar->visible);
}

TEST_F(InterfaceTest, StatusLinesMoveUpAndAreClearedByTheFirstMessageAfterAQuietTime) {
    // The second argument is the time of the message. The newest line sits in slot 4 and older
    // ones move up.
    ui::ShowStatusLine("one", 1000);
    ui::ShowStatusLine("two", 2000);
    EXPECT_EQ(ui::StatusLines()[4], "two");
    EXPECT_EQ(ui::StatusLines()[3], "one");
    // Lines show through 11999 and stop at 12000, which is 10000 after the last line at 2000.
    EXPECT_TRUE(ui::StatusLinesShowing(11999));
    EXPECT_FALSE(ui::StatusLinesShowing(12000));
    ui::DrawStatusLines(5000);
    const auto drawn = CallsOf("feDrawText");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "one");
    // Values are x 5, y, width 635, height 18, then flags and colour 0xFFFFFF. Slot 3 sits at 268
    // + 13*3 = 307, and slot 4 at 320, one 13-row step lower.
    EXPECT_EQ(drawn[0].values, (std::vector<int64_t>{5, 268 + 13 * 3, 635, 18, 0, -1, -1, 0, 0xFFFFFF}));
    EXPECT_EQ(drawn[1].values[1], 320);
    interface_test::Calls().clear();
    ui::DrawStatusLines(12000);
    EXPECT_TRUE(interface_test::Calls().empty()) << "not drawn after the quiet time";

    for (int i = 0; i < 6; ++i) ui::ShowStatusLine("line " + std::to_string(i), 3000);
    EXPECT_EQ(ui::StatusLines()[0], "line 1");
    // 13000 is 10000 after the last line at 3000, so the quiet time has passed and the old lines
    // are cleared before this one is added.
    ui::ShowStatusLine("after a pause", 13000);
    EXPECT_EQ(ui::StatusLines()[3], "") << "older lines were cleared";
    EXPECT_EQ(ui::StatusLines()[4], "after a pause");
    // An overlong text is cut to kStatusLineBytes - 1 bytes.
    ui::ShowStatusLine(std::string(2000, 'z'), 13001);
    EXPECT_EQ(ui::StatusLines()[4].size(), ui::kStatusLineBytes - 1);
}

TEST_F(InterfaceTest, TheRootWindowShowsTheKeptReportsAndTakesOverUntilItGoes) {
    // With no root window yet, the protocol side keeps the notice and the status line.
    protocol::ShowNotice("Your account is banned.");
    protocol::AddStatusLine("Unrecognized packet received");
    // Creating the root window builds the desktop, shows both kept reports and empties both kept
    // lists.
    ui::CreateRootWindow();
    ASSERT_TRUE(ui::HasDesktop());
    EXPECT_TRUE(protocol::KeptNotices().empty());
    EXPECT_TRUE(protocol::KeptStatusLines().empty());
    ASSERT_EQ(ui::GetDesktop()->ChildCount(), 1);
    auto* notice = dynamic_cast<ui::NoticeWindow*>(ui::GetDesktop()->FirstChildWindow());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->textList->Entry(0).text, "Your account is banned.");
    EXPECT_EQ(ui::StatusLines()[4], "Unrecognized packet received");

    // While the desktop exists, a notice opens its window at once instead of being kept.
    protocol::ShowNotice("Now shown at once.");
    EXPECT_EQ(ui::GetDesktop()->ChildCount(), 2);
    EXPECT_TRUE(protocol::KeptNotices().empty());

    // Once the root window is gone, notices are kept again.
    ui::DestroyRootWindow();
    EXPECT_FALSE(ui::HasDesktop());
    protocol::ShowNotice("Kept again.");
    EXPECT_EQ(protocol::KeptNotices().size(), 1u);

    ui::InstallInterface();
    EXPECT_EQ(client::SessionStepSlots().createRootWindow, &ui::CreateRootWindow);
    EXPECT_EQ(client::SessionStepSlots().destroyRootWindow, &ui::DestroyRootWindow);
    // Cleared so that later tests do not create or destroy the root window through the session
    // slots.
    client::SessionStepSlots().createRootWindow = nullptr;
    client::SessionStepSlots().destroyRootWindow = nullptr;
}

}  // namespace
