// The four login screens on their own, with the interface tests' recording display and a recording
// send entry: where each window and each of its controls sits, the fields' limits, masks and focus,
// the lists and gender choices, every check of every button with its message (and that nothing was
// sent), and that nothing a pump delivers during a request's wait can press a button.
#include <functional>

#include "core/comm_callbacks.h"
#include "game/main_loops.h"
#include "ui/desktop.h"
#include "game/interface_setup.h"
#include "ui/notice_window.h"
#include "ui_fixture.h"
#include "windows/login/account_creation_window.h"
#include "windows/login/account_login_window.h"
#include "windows/login/character_creation_window.h"
#include "windows/login/character_selection_window.h"
#include "windows/login/login_window.h"
#include "protocol/connection_state.h"
#include "protocol/login_exchanges.h"
#include "protocol/wait_clock.h"

namespace {

using interface_test::SentPackets;
using ui::Region;

// The test's clock moves only when the waiting code sleeps, and by exactly the time asked for. So
// a request nobody answers reaches its timeout without real time passing.
uint32_t fakeNow = 0;
// A test sets this to stand for a pump during a request's wait. Each sleep runs it once, so it
// must guard itself if it should act only the first time.
std::function<void()> duringWait;

uint32_t FakeNow() { return fakeNow; }
void FakeSleep(uint32_t milliseconds) {
    fakeNow += milliseconds;
    if (duringWait) duringWait();
}

class LoginWindows : public interface_test::InterfaceTest {
protected:
    // Each test starts connected, with the menu running, a fresh connection state and the fake
    // clock in the wait slot. Clearing duringWait keeps a callback from an earlier test, which
    // captured that test's locals, from running.
    void SetUp() override {
        InterfaceTest::SetUp();
        client::g_client.connected = true;
        client::MainMenuResult() = client::kMainMenuRunning;
        protocol::ResetConnectionState();
        // Waits for a reply read the time and sleep through this slot, so they run on FakeNow and
        // FakeSleep.
        protocol::WaitClockSlot() = {FakeNow, FakeSleep};
        duringWait = nullptr;
        // The client's root window: it also takes over the notices of the connection.
        ui::CreateRootWindow();
    }
    // Undoes SetUp in reverse: the root window goes before the clock slot is emptied, and the base
    // fixture tears down last.
    void TearDown() override {
        duringWait = nullptr;
        ui::DestroyRootWindow();
        protocol::WaitClockSlot() = {};
        client::g_client.connected = false;
        client::MainMenuResult() = client::kMainMenuRunning;
        InterfaceTest::TearDown();
    }

    // Opens a window as the game would and lets the layout pass place it.
    template <typename W>
    W* OpenWindow(std::function<void()> open) {
        // Opens with the given call, lays out, and returns the current login window cast to W. The
        // result is null when the call opened another kind of window.
        open();
        ui::LayoutAll();
        return dynamic_cast<W*>(login::CurrentLoginWindow());
    }
    // Each opener below runs one login::Open call and lays out before casting, so the window is
    // placed before a test reads positions. A wrong window kind gives null, which tests check with
    // ASSERT_NE.
    static login::AccountLoginWindow* AccountLogin() {
        login::OpenAccountLogin();
        ui::LayoutAll();
        return dynamic_cast<login::AccountLoginWindow*>(login::CurrentLoginWindow());
    }
    static login::AccountCreationWindow* AccountCreation() {
        login::OpenAccountCreation();
        ui::LayoutAll();
        return dynamic_cast<login::AccountCreationWindow*>(login::CurrentLoginWindow());
    }
    static login::CharacterSelectionWindow* Selection(const std::vector<std::string>& names) {
        login::OpenCharacterSelection(names);
        ui::LayoutAll();
        return dynamic_cast<login::CharacterSelectionWindow*>(login::CurrentLoginWindow());
    }
    static login::CharacterCreationWindow* CharacterCreation() {
        login::OpenCharacterCreation();
        ui::LayoutAll();
        return dynamic_cast<login::CharacterCreationWindow*>(login::CurrentLoginWindow());
    }

    // A click on a control of the open window, at its centre on the screen.
    static void ClickOn(const ui::Window* control) {
        ui::LayoutAll();
        const int32_t x = control->origin.x + control->Width() / 2;
        const int32_t y = control->origin.y + control->Height() / 2;
        Click(x, y);
        ui::LayoutAll();
    }
    // Clicks into a field and types the text into it.
    static void Fill(const ui::Window* field, const std::string& text) {
        ClickOn(field);
        // The click has just given field the keyboard, so the typed text goes into it.
        Type(text);
        ui::LayoutAll();
    }

    // Reads the first line of each notice on the desktop, skipping notices already closed but not
    // yet removed by a layout pass. The countdown from ChildCount limits the walk to that many
    // siblings.
    static std::vector<std::string> Notices() {
        std::vector<std::string> texts;
        ui::Window* desktop = ui::GetDesktop();
        int remaining = desktop->ChildCount();
        for (ui::Window* child = desktop->FirstChildWindow(); child != nullptr && remaining-- > 0;
             child = child->NextSiblingWindow())
            if (auto* notice = dynamic_cast<ui::NoticeWindow*>(child); notice != nullptr && !notice->closePending)
                texts.push_back(notice->textList->Entry(0).text);
        return texts;
    }
    // Closes every notice; the layout pass afterwards takes them off the desktop before the next
    // case.
    static void CloseNotices() {
        ui::Window* desktop = ui::GetDesktop();
        int remaining = desktop->ChildCount();
        for (ui::Window* child = desktop->FirstChildWindow(); child != nullptr && remaining-- > 0;
             child = child->NextSiblingWindow())
            if (dynamic_cast<ui::NoticeWindow*>(child) != nullptr) ui::Close(child);
        ui::LayoutAll();
    }
};

// One expected place: a label for the failure trace, the window or control, and its expected left,
// right, top and bottom.
struct Placement {
    std::string what;
    const ui::Window* window;
    Region expected;
};

// SCOPED_TRACE names the entry in any failure. An ASSERT_NE on a null window returns from this
// helper only, leaving the rest of the list unchecked while the test goes on.
void ExpectPlacements(const std::vector<Placement>& placements) {
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.what);
        ASSERT_NE(p.window, nullptr);
        EXPECT_EQ(p.window->left, p.expected.left);
        EXPECT_EQ(p.window->right, p.expected.right);
        EXPECT_EQ(p.window->top, p.expected.top);
        EXPECT_EQ(p.window->bottom, p.expected.bottom);
    }
}

// The windows' numbers are places on the desktop, and their controls' numbers lie within the
// window: the login window spans 220 to 421, its fields 81 to 192.
TEST_F(LoginWindows, EachWindowAndItsControlsSitWhereTheScreensWereDesigned) {
    auto* login = AccountLogin();
    ASSERT_NE(login, nullptr);
    ExpectPlacements({
        {"account login window", login, Region(220, 421, 182, 298)},
        {"account name", login->nameField, Region(81, 192, 8, 22)},
        {"password", login->passwordField, Region(81, 192, 28, 42)},
        {"button 0 new account", login->Button(0), Region(11, 192, 52, 66)},
        {"button 1 lost password", login->Button(1), Region(11, 192, 72, 86)},
        {"button 2 log in", login->Button(2), Region(11, 99, 92, 106)},
        {"button 3 cancel", login->Button(3), Region(105, 192, 92, 106)},
    });

    auto* creation = AccountCreation();
    ASSERT_NE(creation, nullptr);
    ExpectPlacements({
        {"account creation window", creation, Region(220, 421, 171, 309)},
        {"e-mail", creation->emailField, Region(81, 192, 91, 105)},
        {"button 2 create", creation->Button(2), Region(11, 100, 114, 128)},
        {"button 1 back", creation->Button(1), Region(105, 192, 114, 128)},
    });
    // The three upper fields of account creation are checked only from left to right.
    for (const ui::Window* field : {creation->nameField, creation->passwordField, creation->againField}) {
        EXPECT_EQ(field->left, 81);
        EXPECT_EQ(field->right, 192);
    }
    // Account creation has no button 0; its Create is button 2 and its Back button 1.
    EXPECT_EQ(creation->Button(0), nullptr);

    auto* selection = Selection({"Brannoc"});
    ASSERT_NE(selection, nullptr);
    ExpectPlacements({
        {"character selection window", selection, Region(220, 421, 127, 354)},
        {"character list", selection->listPane, Region(12, 192, 31, 157)},
        {"password", selection->passwordField, Region(81, 192, 163, 177)},
        {"button 0 new character", selection->Button(0), Region(11, 192, 183, 197)},
        {"button 1 log in", selection->Button(1), Region(11, 100, 203, 217)},
        {"button 2 back", selection->Button(2), Region(105, 192, 203, 217)},
    });

    auto* character = CharacterCreation();
    ASSERT_NE(character, nullptr);
    ExpectPlacements({
        {"character creation window", character, Region(190, 449, 124, 357)},
        {"hair colours", character->hairPane, Region(102, 250, 122, 202)},
        {"gender 0", character->firstGender, Region(93, 103, 100, 110)},
        {"gender 1", character->secondGender, Region(177, 187, 100, 110)},
        {"button 0 create", character->Button(0), Region(11, 101, 211, 225)},
        {"button 1 cancel", character->Button(1), Region(163, 250, 211, 225)},
    });
    // Name, password and password again lie 23 pixels apart and are each 14 pixels high: 31 to 45,
    // 54 to 68, 77 to 91.
    const std::pair<const ui::Window*, std::pair<int, int>> rows[] = {
        {character->nameField, {31, 45}}, {character->passwordField, {54, 68}}, {character->againField, {77, 91}}};
    for (const auto& [field, row] : rows) {
        EXPECT_EQ(field->top, row.first);
        EXPECT_EQ(field->bottom, row.second);
    }
}

TEST_F(LoginWindows, OnlyOneLoginWindowIsOpenAtATime) {
    auto* first = AccountLogin();
    // New Account closes the account login window and opens account creation.
    ClickOn(first->Button(login::kNewAccountButton));
    EXPECT_NE(dynamic_cast<login::AccountCreationWindow*>(login::CurrentLoginWindow()), nullptr);
    // The layout pass after the click removed the first window: one login window on the desktop.
    int loginWindows = 0;
    ui::Window* desktop = ui::GetDesktop();
    int remaining = desktop->ChildCount();
    // Counting down from ChildCount bounds the walk to the number of desktop children counted
    // before it.
    for (ui::Window* child = desktop->FirstChildWindow(); child != nullptr && remaining-- > 0;
         child = child->NextSiblingWindow())
        loginWindows += dynamic_cast<login::LoginWindow*>(child) != nullptr;
    EXPECT_EQ(loginWindows, 1);
    // The server's list replaces whatever is open.
    login::OpenCharacterSelection({"A", "B"});
    ui::LayoutAll();
    EXPECT_NE(dynamic_cast<login::CharacterSelectionWindow*>(login::CurrentLoginWindow()), nullptr);
    // The desktop has one child: the selection window alone, with no notice beside it.
    EXPECT_EQ(desktop->ChildCount(), 1);
}

// A field to check: the lambda opens its window anew and returns the field, limit is how many
// characters it takes, and masked says whether it hides its text.
struct FieldCase {
    const char* what;
    std::function<login::LoginField*(LoginWindows*)> field;
    size_t limit;
    bool masked;
};

TEST_F(LoginWindows, FieldsRefuseCharactersBeyondTheirLimitAndMaskPasswords) {
    // 36 characters, more than any limit below, so every field fills up to its limit.
    const std::string longText = "abcdefghijklmnopqrstuvwxyz0123456789";
    const FieldCase cases[] = {
        {"account login: account name (16th refused)", [](LoginWindows*) { return AccountLogin()->nameField; }, 15, false},
        {"account login: password", [](LoginWindows*) { return AccountLogin()->passwordField; }, 15, true},
        {"account creation: account name", [](LoginWindows*) { return AccountCreation()->nameField; }, 15, false},
        {"account creation: password", [](LoginWindows*) { return AccountCreation()->passwordField; }, 15, true},
        {"account creation: password again", [](LoginWindows*) { return AccountCreation()->againField; }, 15, true},
        {"account creation: e-mail (31st refused)", [](LoginWindows*) { return AccountCreation()->emailField; }, 30, false},
        {"selection: character password (13th refused)", [](LoginWindows*) { return Selection({"A"})->passwordField; }, 12,
         true},
        {"character creation: name (13th refused)", [](LoginWindows*) { return CharacterCreation()->nameField; }, 12, false},
        {"character creation: password", [](LoginWindows*) { return CharacterCreation()->passwordField; }, 12, true},
        {"character creation: password again", [](LoginWindows*) { return CharacterCreation()->againField; }, 12, true},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens its own window, which takes the place of the one before.
        login::LoginField* field = c.field(this);
        ASSERT_NE(field, nullptr);
        Fill(field, longText);
        // For a limit of 15 the field holds "abcdefghijklmno"; each character after that was
        // refused.
        EXPECT_EQ(field->GetText(), longText.substr(0, c.limit));
        // Backspace frees a place: the next character goes in, and the one after is refused again.
        Key(14);
        Type("!?");
        // Traced for 15: the backspace leaves 14 letters, "!" makes 15 again and "?" is refused,
        // giving "abcdefghijklmn!".
        EXPECT_EQ(field->GetText(), longText.substr(0, c.limit - 1) + "!");
        EXPECT_EQ(field->password, c.masked);
        if (c.masked) {
            // The text starts with 'a', so a masked display must not contain it.
            EXPECT_EQ(field->DisplayText().find('a'), std::string::npos);
        }
    }
}

TEST_F(LoginWindows, EachWindowOpensWithTheKeyboardInItsFirstFieldAndEnterMovesOn) {
    struct FocusCase {
        const char* what;
        std::function<login::LoginWindow*()> open;
        std::function<std::vector<login::LoginField*>(login::LoginWindow*)> fields;
    };
    const FocusCase cases[] = {
        {"account login", [] { return static_cast<login::LoginWindow*>(AccountLogin()); },
         [](login::LoginWindow* w) {
             auto* window = static_cast<login::AccountLoginWindow*>(w);
             return std::vector<login::LoginField*>{window->nameField, window->passwordField};
         }},
        {"account creation", [] { return static_cast<login::LoginWindow*>(AccountCreation()); },
         [](login::LoginWindow* w) {
             auto* window = static_cast<login::AccountCreationWindow*>(w);
             return std::vector<login::LoginField*>{window->nameField, window->passwordField, window->againField,
                                                    window->emailField};
         }},
        {"character selection", [] { return static_cast<login::LoginWindow*>(Selection({})); },
         [](login::LoginWindow* w) {
             return std::vector<login::LoginField*>{static_cast<login::CharacterSelectionWindow*>(w)->passwordField};
         }},
        {"character creation", [] { return static_cast<login::LoginWindow*>(CharacterCreation()); },
         [](login::LoginWindow* w) {
             auto* window = static_cast<login::CharacterCreationWindow*>(w);
             return std::vector<login::LoginField*>{window->nameField, window->passwordField, window->againField};
         }},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.what);
        login::LoginWindow* window = c.open();
        const std::vector<login::LoginField*> fields = c.fields(window);
        for (size_t i = 0; i < fields.size(); ++i) {
            // The keyboard follows the field order: the first field after opening, then each next
            // field after an Enter.
            EXPECT_EQ(ui::DeepestActiveWindow(), fields[i]) << "field " << i;
            Type("x");
            EXPECT_EQ(fields[i]->GetText(), "x");
            // Enter moves on; in the last field it presses the default button, whose checks answer.
            if (i + 1 < fields.size()) {
                // No Enter is typed after the last field, since there it would press the default
                // button and its checks would answer with a notice.
                Type("\r");
                ui::LayoutAll();
            }
        }
        EXPECT_TRUE(Notices().empty()) << "nothing pressed before the last field";
        // Clears whatever a case left before the next case opens its window.
        CloseNotices();
    }
}

TEST_F(LoginWindows, TheCharacterListSelectsItsFirstNameAndTheCreationItsFirstChoices) {
    auto* empty = Selection({});
    EXPECT_EQ(empty->names->Count(), 0);
    // An empty list has no selection at all, not index 0.
    EXPECT_EQ(empty->names->selected, ui::kNoSelection);

    auto* selection = Selection({"Brannoc", "Wendel", "Ayla"});
    ASSERT_EQ(selection->names->Count(), 3);
    EXPECT_EQ(selection->names->selected, 0);
    // A click on the third name selects it and leaves the keyboard in the password field.
    ui::LayoutAll();
    // 10 pixels in and 3 pixels into the line at index 2: with 13-pixel lines that is 2 * 13 + 3 =
    // 29 pixels below the list's top, on Ayla.
    Click(selection->names->origin.x + 10, selection->names->origin.y + 2 * interface_test::kLineHeight + 3);
    ui::LayoutAll();
    EXPECT_EQ(selection->names->selected, 2);
    EXPECT_EQ(ui::DeepestActiveWindow(), selection->passwordField);

    auto* creation = CharacterCreation();
    ASSERT_EQ(creation->hairColours->Count(), 6);
    const char* colours[] = {"Black", "Blond", "Blue", "Brown", "Green", "Red"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(creation->hairColours->Entry(i).text, colours[i]);
    EXPECT_EQ(creation->hairColours->selected, 0);
    // ticked is a number, 1 for the chosen gender and 0 for the other; the first gender starts
    // chosen.
    EXPECT_EQ(creation->firstGender->ticked, 1);
    EXPECT_EQ(creation->secondGender->ticked, 0);

    // Choosing one gender clears the other; clicking the chosen one keeps it chosen.
    const struct {
        const ui::Window* clicked;
        int first, second;
    } clicks[] = {{creation->secondGender, 0, 1}, {creation->secondGender, 0, 1}, {creation->firstGender, 1, 0},
                  {creation->firstGender, 1, 0}, {creation->secondGender, 0, 1}};
    for (const auto& click : clicks) {
        ClickOn(click.clicked);
        EXPECT_EQ(creation->firstGender->ticked, click.first);
        EXPECT_EQ(creation->secondGender->ticked, click.second);
    }
    // Gender clicks do not take the keyboard; it stays in the name field where the window put it.
    EXPECT_EQ(ui::DeepestActiveWindow(), creation->nameField) << "the keyboard stays in the name field";
}

struct CheckCase {
    const char* what;
    // Opens the window, fills it through clicks and typing, and returns the button to press.
    std::function<const ui::Window*()> prepare;
    // The single notice the press must raise.
    const char* message;
};

TEST_F(LoginWindows, EveryButtonCheckShowsItsMessageSendsNothingAndKeepsTheInput) {
    const CheckCase cases[] = {
        {"lost password without a name",
         [] { return AccountLogin()->Button(login::kLostPasswordButton); }, login::kNeedAccountName},
        {"lost password with only a password",
         [] {
             auto* w = AccountLogin();
             Fill(w->passwordField, "secret");
             return w->Button(login::kLostPasswordButton);
         },
         login::kNeedAccountName},
        {"log in without a name",
         [] {
             auto* w = AccountLogin();
             // A password alone is not enough, because the name is checked first.
             Fill(w->passwordField, "secret");
             return w->Button(login::kAccountLogInButton);
         },
         login::kNeedAccountName},
        {"log in without a password",
         [] {
             auto* w = AccountLogin();
             Fill(w->nameField, "ayla");
             return w->Button(login::kAccountLogInButton);
         },
         login::kNeedPassword},
        {"create an account with nothing filled in",
         [] { return AccountCreation()->Button(login::kAccountCreateButton); }, login::kCreationNeedAccountName},
        {"create an account without a name but with everything else",
         [] {
             auto* w = AccountCreation();
             Fill(w->passwordField, "tide");
             Fill(w->againField, "tide");
             Fill(w->emailField, "m@example.org");
             return w->Button(login::kAccountCreateButton);
         },
         login::kCreationNeedAccountName},
        {"an e-mail address without @",
         [] {
             auto* w = AccountCreation();
             Fill(w->nameField, "maren");
             Fill(w->passwordField, "tide");
             Fill(w->againField, "tide");
             Fill(w->emailField, "maren.example.org");
             return w->Button(login::kAccountCreateButton);
         },
         login::kNeedValidEmail},
        {"the e-mail check comes before the password check",
         [] {
             auto* w = AccountCreation();
             Fill(w->nameField, "maren");
             // With only a name filled in, the missing e-mail is reported rather than the missing
             // password, so the address is checked before the passwords.
             return w->Button(login::kAccountCreateButton);
         },
         login::kNeedValidEmail},
        {"an account without a password",
         [] {
             auto* w = AccountCreation();
             Fill(w->nameField, "maren");
             // "@" alone passes the address check, so the empty password is what gets reported.
             Fill(w->emailField, "@");
             return w->Button(login::kAccountCreateButton);
         },
         login::kCreationNeedPassword},
        {"account passwords that differ",
         [] {
             auto* w = AccountCreation();
             Fill(w->nameField, "maren");
             Fill(w->passwordField, "tide");
             // The two passwords differ only in letter case, and that is enough to refuse them
             // here.
             Fill(w->againField, "tidE");
             Fill(w->emailField, "m@x");
             return w->Button(login::kAccountCreateButton);
         },
         login::kPasswordsDiffer},
        {"character log in without a password",
         [] { return Selection({"Brannoc"})->Button(login::kCharacterLogInButton); }, login::kSelectionNeedPassword},
        {"character log in without a password and without characters",
         [] { return Selection({})->Button(login::kCharacterLogInButton); }, login::kSelectionNeedPassword},
        {"character log in with a password but without characters",
         [] {
             auto* w = Selection({});
             // With a password but an empty list the refusal becomes kCreateCharacterFirst;
             // without a password, the password check answered first.
             Fill(w->passwordField, "sword");
             return w->Button(login::kCharacterLogInButton);
         },
         login::kCreateCharacterFirst},
        {"a character without a name",
         [] {
             auto* w = CharacterCreation();
             Fill(w->passwordField, "pw");
             Fill(w->againField, "pw");
             return w->Button(login::kCreateCharacterButton);
         },
         login::kNeedCharacterName},
        {"a character without a password",
         [] {
             auto* w = CharacterCreation();
             Fill(w->nameField, "wendel");
             return w->Button(login::kCreateCharacterButton);
         },
         login::kCreationNeedPassword},
        {"character passwords that differ",
         [] {
             auto* w = CharacterCreation();
             Fill(w->nameField, "wendel");
             Fill(w->passwordField, "pw");
             Fill(w->againField, "px");
             return w->Button(login::kCreateCharacterButton);
         },
         login::kPasswordsDiffer},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Notices are cleared first, so the one read afterwards comes from this press.
        CloseNotices();
        const ui::Window* button = c.prepare();
        ASSERT_NE(button, nullptr);
        // The window is taken before the press so the checks can show that the same window stays
        // current.
        login::LoginWindow* window = login::CurrentLoginWindow();
        // What the player typed, field by field, before the press.
        std::vector<std::string> typed;
        // Field texts in child order, read again after the press and compared as a list.
        int remaining = window->ChildCount();
        for (ui::Window* child = window->FirstChildWindow(); child != nullptr && remaining-- > 0;
             child = child->NextSiblingWindow())
            if (auto* field = dynamic_cast<login::LoginField*>(child)) typed.push_back(field->GetText());
        SentPackets().clear();
        ClickOn(button);
        // Exactly one notice, with this case's message.
        EXPECT_EQ(Notices(), std::vector<std::string>{c.message});
        EXPECT_TRUE(SentPackets().empty());
        EXPECT_EQ(login::CurrentLoginWindow(), window) << "the window stays";
        std::vector<std::string> after;
        remaining = window->ChildCount();
        for (ui::Window* child = window->FirstChildWindow(); child != nullptr && remaining-- > 0;
             child = child->NextSiblingWindow())
            if (auto* field = dynamic_cast<login::LoginField*>(child)) after.push_back(field->GetText());
        EXPECT_EQ(after, typed) << "nothing typed is lost";
        // None of these refusals ends the menu.
        EXPECT_EQ(client::MainMenuResult(), client::kMainMenuRunning);
    }
}

TEST_F(LoginWindows, AnEmailAddressWithAnAtSignAnywherePasses) {
    // An @ alone, at the start, at the end or in the middle: each passes the address check.
    for (const char* email : {"@", "@example.org", "maren@", "m@e"}) {
        SCOPED_TRACE(email);
        CloseNotices();
        auto* w = AccountCreation();
        Fill(w->nameField, "maren");
        Fill(w->passwordField, "tide");
        Fill(w->againField, "tide");
        Fill(w->emailField, email);
        SentPackets().clear();
        ClickOn(w->Button(login::kAccountCreateButton));
        // Sent, and (with nobody answering) timed out with the window and its contents kept.
        ASSERT_EQ(SentPackets().size(), 1u);
        const std::vector<uint8_t>& packet = SentPackets()[0];
        // The packet starts with the length byte and the channel byte, then the payload.
        ASSERT_GE(packet.size(), 2u + protocol::kAccountCreationPayload);
        EXPECT_EQ(packet[1], protocol::kAccountChannel);
        // The last 31 bytes of the packet hold the e-mail field, and they begin with the address
        // as typed.
        EXPECT_EQ(std::string(packet.end() - 31, packet.end()).substr(0, std::string(email).size()), email);
        EXPECT_EQ(Notices(), std::vector<std::string>{protocol::kAccountCreationTimedOut});
        EXPECT_EQ(login::CurrentLoginWindow(), w);
        // The timeout keeps the window and its e-mail field as they were.
        EXPECT_EQ(w->emailField->GetText(), email);
    }
}

TEST_F(LoginWindows, NothingDeliveredDuringARequestsWaitPressesAButton) {
    auto* w = AccountLogin();
    Fill(w->nameField, "ayla");
    Fill(w->passwordField, "secret");
    const ui::Window* logIn = w->Button(login::kAccountLogInButton);
    const ui::Window* cancel = w->Button(login::kCancelButton);
    const ui::Window* lost = w->Button(login::kLostPasswordButton);
    const ui::Window* newAccount = w->Button(login::kNewAccountButton);
    // Counts the sleeps during the wait; at least one shows the injected input was delivered while
    // the request waited.
    int deliveries = 0;
    // Clicks and Enter that arrive while the first login waits, as a pump could deliver them.
    duringWait = [&] {
        // Only the first sleep injects input; later sleeps just count, so the input arrives once.
        if (deliveries++ > 0) return;
        for (const ui::Window* button : {logIn, cancel, lost, newAccount}) {
            Click(button->origin.x + 5, button->origin.y + 5);
        }
        // With the keyboard in the password field, Enter would press Log In a second time.
        Type("\r");
    };
    SentPackets().clear();
    ClickOn(logIn);
    // Cleared before the next click, so later waits inject nothing.
    duringWait = nullptr;
    EXPECT_GT(deliveries, 0);
    // The clicks and Enter delivered during the wait added no packet to the first login's.
    ASSERT_EQ(SentPackets().size(), 1u) << "one login, nothing else";
    EXPECT_EQ(client::MainMenuResult(), client::kMainMenuRunning) << "Cancel did not act";
    EXPECT_EQ(login::CurrentLoginWindow(), w) << "New Account did not act";
    // The login's own timeout is the only notice.
    EXPECT_EQ(Notices(), std::vector<std::string>{protocol::kAccountLoginTimedOut});
    // Once the wait is over the buttons work again.
    ClickOn(cancel);
    EXPECT_EQ(client::MainMenuResult(), client::kMainMenuCancelled);
}

TEST_F(LoginWindows, WithoutAConnectionNothingIsSentAndThePlayerIsToldSo) {
    // Everything below runs without a connection; SetUp connects again for the next test.
    client::g_client.connected = false;
    auto* w = AccountLogin();
    Fill(w->nameField, "ayla");
    Fill(w->passwordField, "secret");
    // The two buttons that would send something.
    for (int button : {login::kAccountLogInButton, login::kLostPasswordButton}) {
        CloseNotices();
        SentPackets().clear();
        ClickOn(w->Button(button));
        EXPECT_TRUE(SentPackets().empty());
        // Each gets the connection-lost notice instead of a packet.
        EXPECT_EQ(Notices(), std::vector<std::string>{client::kConnectionLostNotice});
    }
    // Cancel still leaves.
    ClickOn(w->Button(login::kCancelButton));
    EXPECT_EQ(client::MainMenuResult(), client::kMainMenuCancelled);
}

TEST_F(LoginWindows, TheWaysBetweenTheScreens) {
    auto* w = AccountLogin();
    ClickOn(w->Button(login::kNewAccountButton));
    auto* creation = dynamic_cast<login::AccountCreationWindow*>(login::CurrentLoginWindow());
    ASSERT_NE(creation, nullptr);
    // A result left over from an earlier exchange, so that Back can be seen to clear it.
    protocol::Connection().accountResult = protocol::kAccountRefused;
    ClickOn(creation->Button(login::kAccountBackButton));
    EXPECT_EQ(protocol::Connection().accountResult, protocol::kAccountNoReply) << "Back clears the account result";
    ASSERT_NE(dynamic_cast<login::AccountLoginWindow*>(login::CurrentLoginWindow()), nullptr);

    auto* selection = Selection({"Brannoc"});
    ClickOn(selection->Button(login::kNewCharacterButton));
    auto* character = dynamic_cast<login::CharacterCreationWindow*>(login::CurrentLoginWindow());
    ASSERT_NE(character, nullptr);
    SentPackets().clear();
    // Cancel asks for the character list and closes the window; nothing reopens it here, because
    // no server answers.
    ClickOn(character->Button(login::kCreationCancelButton));
    EXPECT_EQ(login::CurrentLoginWindow(), nullptr) << "the server's list brings the selection back";
    ASSERT_EQ(SentPackets().size(), 1u);
    // One byte of payload (its length as packed15), channel 99, code 3.
    EXPECT_EQ(SentPackets()[0], (std::vector<uint8_t>{0x81, protocol::kAccountChannel, protocol::kCharacterListCode}));

    // Cancel left no login window open, so the selection is opened again to try Back.
    selection = Selection({"Brannoc"});
    ClickOn(selection->Button(login::kSelectionBackButton));
    EXPECT_NE(dynamic_cast<login::AccountLoginWindow*>(login::CurrentLoginWindow()), nullptr);
    // Back returns to the account login without ending the menu.
    EXPECT_EQ(client::MainMenuResult(), client::kMainMenuRunning);
}

}  // namespace
