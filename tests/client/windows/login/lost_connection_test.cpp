// The peer drops the connection at each stage of the login: on each screen, during each wait for an
// answer, and between two screens while the character list is on its way. Every time the player
// sees the lost-connection notice (and no time-out), the menu stays up, and the screens still lead
// out through Cancel with the main menu's result 1.
#include "login_fixture.h"

namespace {

using login::AccountCreationWindow;
using login::AccountLoginWindow;
using login::CharacterCreationWindow;
using login::CharacterSelectionWindow;
using login_test::LoginSession;
using login_test::OpenNotices;
using login_test::ScriptedInput;
using login_test::ShowsNotice;

enum class Stage {
    AccountLoginScreen,
    AccountLoginWait,
    AccountCreationScreen,
    AccountCreationWait,
    SelectionScreen,
    CharacterLoginWait,
    CharacterCreationScreen,
    CharacterCreationWait,
    BetweenScreens,
};

struct StageCase {
    const char* name;
    Stage stage;
};

void PrintTo(const StageCase& c, std::ostream* out) { *out << c.name; }

testserver::TestPeer* dropPeer = nullptr;
bool dropInWait = false;
bool droppedInWait = false;

// The waits' pause: the peer session's, and the drop when a request is waiting for its answer.
void SleepAndDrop(uint32_t milliseconds) {
    protocol_test::VirtualSleep(milliseconds);
    if (dropInWait && login::RequestWaiting() && dropPeer != nullptr && !droppedInWait) {
        droppedInWait = true;
        testserver::DisconnectClients(dropPeer);
    }
}

class LostConnection : public LoginSession, public testing::WithParamInterface<StageCase> {
protected:
    void SetUp() override {
        LoginSession::SetUp();
        dropInWait = false;
        droppedInWait = false;
        protocol::WaitClockSlot() = {protocol_test::VirtualNow, SleepAndDrop};
    }
    void TearDown() override {
        dropPeer = nullptr;
        dropInWait = false;
        LoginSession::TearDown();
    }

    void Drop() {
        Do([this] { testserver::DisconnectClients(peer_); });
    }
    // From now on the next request waits for an answer that never comes, and the connection drops
    // during that wait.
    void DropDuringNextWait(bool account) {
        Do([this, account] {
            testserver::PeerOptions& options = testserver::PeerOptionsOf(peer_);
            (account ? options.forcedAccountCode : options.forcedCharacterCode) = 200;  // no answer
            dropInWait = true;
        });
    }

    // Closes the notices and presses whatever leads out of the open screen, until the menu ends.
    void LeaveThroughTheScreens() {
        Then([down = false]() mutable {
            if (down) {
                ScriptedInput().left = false;
                down = false;
                return false;
            }
            ui::Point target;
            if (!OpenNotices().empty()) {
                target = login_test::CentreOf(ui::kNoticeRectangle, ui::kNoticeCloseButton);
            } else if (login::LoginWindow* window = login::CurrentLoginWindow()) {
                int32_t leave = login::kCreationCancelButton;
                if (dynamic_cast<AccountLoginWindow*>(window) != nullptr) leave = login::kCancelButton;
                if (dynamic_cast<AccountCreationWindow*>(window) != nullptr) leave = login::kAccountBackButton;
                if (dynamic_cast<CharacterSelectionWindow*>(window) != nullptr) leave = login::kSelectionBackButton;
                const ui::Window* button = window->Button(leave);
                target = ui::Point(button->origin.x + button->Width() / 2, button->origin.y + button->Height() / 2);
            } else {
                return false;  // between screens: the account screen comes back
            }
            ScriptedInput().mouseX = target.x;
            ScriptedInput().mouseY = target.y;
            ScriptedInput().left = true;
            down = true;
            return false;
        });
    }

    void LogInToAccount() {
        UntilOpen<AccountLoginWindow>();
        TypeText("ayla", true);
        TypeText("secret", true);
    }
};

TEST_P(LostConnection, ShowsItsNoticeAndCancelStillLeaves) {
    const Stage stage = GetParam().stage;
    Connected();
    dropPeer = peer_;
    testserver::AddAccount(peer_, "ayla", "secret");
    testserver::AddCharacter(peer_, "ayla", "brannoc", "sword", 300, 301, 4);
    bool menuStayed = false;

    switch (stage) {
        case Stage::AccountLoginScreen:
            UntilOpen<AccountLoginWindow>();
            TypeText("ayla");
            Drop();
            break;
        case Stage::AccountLoginWait:
            UntilOpen<AccountLoginWindow>();
            DropDuringNextWait(true);
            TypeText("ayla", true);
            TypeText("secret", true);
            break;
        case Stage::AccountCreationScreen:
            UntilOpen<AccountLoginWindow>();
            Click(login::kAccountLoginRectangle, login::kAccountLoginNewAccountButton);
            UntilOpen<AccountCreationWindow>();
            Drop();
            break;
        case Stage::AccountCreationWait:
            UntilOpen<AccountLoginWindow>();
            Click(login::kAccountLoginRectangle, login::kAccountLoginNewAccountButton);
            UntilOpen<AccountCreationWindow>();
            DropDuringNextWait(true);
            TypeText("maren", true);
            TypeText("tide", true);
            TypeText("tide", true);
            TypeText("m@example.org", true);
            break;
        case Stage::SelectionScreen:
            LogInToAccount();
            UntilOpen<CharacterSelectionWindow>();
            Drop();
            break;
        case Stage::CharacterLoginWait:
            LogInToAccount();
            UntilOpen<CharacterSelectionWindow>();
            DropDuringNextWait(false);
            TypeText("sword", true);
            break;
        case Stage::CharacterCreationScreen:
            LogInToAccount();
            UntilOpen<CharacterSelectionWindow>();
            Click(login::kCharacterSelectionRectangle, login::kCharacterSelectionNewButton);
            UntilOpen<CharacterCreationWindow>();
            Drop();
            break;
        case Stage::CharacterCreationWait:
            LogInToAccount();
            UntilOpen<CharacterSelectionWindow>();
            Click(login::kCharacterSelectionRectangle, login::kCharacterSelectionNewButton);
            UntilOpen<CharacterCreationWindow>();
            DropDuringNextWait(false);
            TypeText("wendel", true);
            TypeText("pw", true);
            TypeText("pw", true);
            break;
        case Stage::BetweenScreens:
            // Every account request is answered with "accepted", the list request too: the list
            // never comes, and the account screen has closed.
            Do([this] { testserver::ReplyOn(peer_, protocol::kAccountChannel, 101, {5}, true); });
            LogInToAccount();
            Until([] { return login::CurrentLoginWindow() == nullptr; });
            Drop();
            break;
    }
    UntilNotice(client::kConnectionLostNotice);
    // Some frames later the menu is still there, with the notice.
    for (int i = 0; i < 20; ++i) Do([] {});
    std::string nameAfter, passwordAfter;
    Do([&] {
        menuStayed = ShowsNotice(client::kConnectionLostNotice);
        if (auto* window = Open<AccountLoginWindow>()) {
            nameAfter = window->nameField->GetText();
            passwordAfter = window->passwordField->GetText();
        }
    });
    LeaveThroughTheScreens();

    const int result = RunMenu();
    EXPECT_EQ(result, client::kMainMenuCancelled);
    EXPECT_FALSE(scriptFinished_) << "left through the screens, not by the script's stop";
    EXPECT_TRUE(menuStayed);
    EXPECT_FALSE(client::g_client.connected);
    if (stage == Stage::AccountLoginWait || stage == Stage::AccountCreationWait ||
        stage == Stage::CharacterLoginWait || stage == Stage::CharacterCreationWait) {
        EXPECT_TRUE(droppedInWait);
    }
    // The wait ended with the connection: no time-out was ever shown.
    for (const auto& call : interface_test::CallsOf("TextBlitter"))
        EXPECT_EQ(call.text.find("timed out"), std::string::npos) << call.text;
    // The player's typing survived the loss.
    if (stage == Stage::AccountLoginScreen || stage == Stage::AccountLoginWait) {
        EXPECT_EQ(nameAfter, "ayla");
        EXPECT_EQ(passwordAfter, stage == Stage::AccountLoginWait ? "secret" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, LostConnection,
                         testing::Values(StageCase{"AccountLoginScreen", Stage::AccountLoginScreen},
                                         StageCase{"AccountLoginWait", Stage::AccountLoginWait},
                                         StageCase{"AccountCreationScreen", Stage::AccountCreationScreen},
                                         StageCase{"AccountCreationWait", Stage::AccountCreationWait},
                                         StageCase{"SelectionScreen", Stage::SelectionScreen},
                                         StageCase{"CharacterLoginWait", Stage::CharacterLoginWait},
                                         StageCase{"CharacterCreationScreen", Stage::CharacterCreationScreen},
                                         StageCase{"CharacterCreationWait", Stage::CharacterCreationWait},
                                         StageCase{"BetweenScreens", Stage::BetweenScreens}),
                         [](const testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

}  // namespace
