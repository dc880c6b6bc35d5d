// The whole way from the account screen into the game against the test peer: a new account, an
// empty character list, a new character, the list again and the character login; and the
// refusals, each of which keeps its window as the player filled it in.
#include "login_fixture.h"

namespace {

using login::AccountCreationWindow;
using login::AccountLoginWindow;
using login::CharacterCreationWindow;
using login::CharacterSelectionWindow;
using login_test::LoginSession;

// Adds nothing to the session fixture. The tests below use its script steps, its test peer in
// peer_ and RunMenu, and take their suite name from it.
class LoginFlow : public LoginSession {};

// Where a line of a list is, on the screen (the recording display's lines are 13 pixels high).
ui::Point ListLine(const ui::Region& window, const ui::Region& list, int line) {
    return ui::Point(window.left + list.left + 20, window.top + list.top + line * interface_test::kLineHeight + 6);
}

TEST_F(LoginFlow, ANewAccountAndANewCharacterEnterTheGame) {
    // The calls before RunMenu only lay out a script that runs inside the menu loop. So the locals
    // that the Do steps fill are read only after RunMenu returns.
    Connected();
    UntilOpen<AccountLoginWindow>();
    Click(login::kAccountLoginRectangle, login::kAccountLoginNewAccountButton);
    UntilOpen<AccountCreationWindow>();
    // Enter moves from field to field; in the last it presses Create.
    TypeText("maren", true);
    TypeText("tide", true);
    TypeText("tide", true);
    TypeText("maren@example.org", true);
    UntilNotice("Your new Peasant account has been created.");
    UntilOpen<AccountLoginWindow>();
    // Read inside the script while the account login window is open again: the new account's name
    // should be carried over and the password left empty.
    bool nameCarried = false;
    Do([&] {
        nameCarried = Open<AccountLoginWindow>()->nameField->GetText() == "maren" &&
                      Open<AccountLoginWindow>()->passwordField->GetText().empty();
    });
    DismissAllNotices();
    TypeText("tide", true);  // the password field has the keyboard; Enter logs in
    UntilOpen<CharacterSelectionWindow>();
    // These start values fail the checks below, so a Do step that never ran shows as a failure: -1
    // is no count, and 0 is a valid selection rather than ui::kNoSelection.
    int emptyCount = -1, emptySelection = 0;
    Do([&] {
        emptyCount = Open<CharacterSelectionWindow>()->names->Count();
        emptySelection = Open<CharacterSelectionWindow>()->names->selected;
    });
    // With no characters listed, a password and Enter in the selection window are refused with
    // kCreateCharacterFirst.
    TypeText("quiet", true);
    UntilNotice(login::kCreateCharacterFirst);
    DismissAllNotices();
    Click(login::kCharacterSelectionRectangle, login::kCharacterSelectionNewButton);
    UntilOpen<CharacterCreationWindow>();
    TypeText("wendel", true);
    TypeText("quiet", true);
    Click(login::kCharacterCreationRectangle, login::kCharacterCreationSecondGender);
    ClickAt(ListLine(login::kCharacterCreationRectangle, login::kCharacterCreationHairList, 4));  // Green
    TypeText("quiet", true);  // the keyboard stayed in the third field; Enter creates
    UntilNotice("Your character has been created. Congratulations!");
    UntilOpen<CharacterSelectionWindow>();
    std::vector<std::string> listed;
    int selected = -1;
    Do([&] {
        const ui::TextList* names = Open<CharacterSelectionWindow>()->names;
        // The names are copied inside the script while the selection window still exists, because
        // once the game is entered no login window is open.
        for (int i = 0; i < names->Count(); ++i) listed.push_back(names->Entry(i).text);
        selected = names->selected;
    });
    DismissAllNotices();
    TypeText("QUIET", true);  // character passwords do not depend on letter case

    const int result = RunMenu();
    EXPECT_EQ(result, client::kMainMenuEnteredGame);
    EXPECT_FALSE(scriptFinished_) << "the menu ended before the script did";
    EXPECT_TRUE(nameCarried) << "the new account's name is filled in";
    EXPECT_EQ(emptyCount, 0);
    EXPECT_EQ(emptySelection, ui::kNoSelection);
    EXPECT_EQ(listed, std::vector<std::string>{"wendel"});
    EXPECT_EQ(selected, 0);
    EXPECT_TRUE(protocol::Connection().enterGame);
    // Entering the game closed the last login window.
    EXPECT_EQ(login::CurrentLoginWindow(), nullptr);

    std::vector<std::string> notes;
    // Only the account, character creation and character login channels are kept. The character
    // list is asked for twice: after the account login and again after the character is created.
    for (const auto& entry : testserver::PeerLog(peer_))
        if (entry.channel == protocol::kAccountChannel || entry.channel == protocol::kCharacterCreationChannel ||
            entry.channel == protocol::kCharacterLoginChannel)
            notes.push_back(entry.note);
    EXPECT_EQ(notes, (std::vector<std::string>{"account created: maren <maren@example.org>", "account login: maren",
                                               "character list", "character created: wendel gender 1 hair 4",
                                               "character list", "character login: wendel (datagrams)"}));
}

TEST_F(LoginFlow, RefusalsKeepTheWindowAndWhatWasTyped) {
    Connected();
    // The peer starts with account ayla holding the single character brannoc, whose password is
    // sword.
    testserver::AddAccount(peer_, "ayla", "secret");
    testserver::AddCharacter(peer_, "ayla", "brannoc", "sword", 300, 301, 4);
    UntilOpen<AccountLoginWindow>();
    TypeText("ayla", true);
    TypeText("wrong", true);
    UntilNotice("Either no account by that name exists or the password is incorrect.");
    bool accountKept = false;
    Do([&] {
        const AccountLoginWindow* window = Open<AccountLoginWindow>();
        accountKept = window != nullptr && window->nameField->GetText() == "ayla" &&
                      window->passwordField->GetText() == "wrong";
    });
    DismissAllNotices();
    // The click puts the keyboard back in the password field, and five backspaces erase the five
    // letters of "wrong" before the right password goes in.
    Click(login::kAccountLoginRectangle, login::kAccountLoginPasswordField);
    Do([] {
        for (int i = 0; i < 5; ++i) login_test::ScriptedInput().keys.push_back(login_test::kScanBackspace);
    });
    TypeText("secret", true);
    UntilOpen<CharacterSelectionWindow>();
    // brannoc is the list's first name and is selected, so only the password can be wrong here.
    TypeText("nope", true);
    UntilNotice("You typed the wrong password. Please try again.");
    bool selectionKept = false;
    Do([&] {
        const CharacterSelectionWindow* window = Open<CharacterSelectionWindow>();
        // The refused character login leaves both the typed password and the selection on brannoc.
        selectionKept = window != nullptr && window->passwordField->GetText() == "nope" && window->names->selected == 0;
    });
    DismissAllNotices();
    Click(login::kCharacterSelectionRectangle, login::kCharacterSelectionNewButton);
    UntilOpen<CharacterCreationWindow>();
    // brannoc already exists on the peer, so creating it again with matching passwords is refused
    // as taken.
    TypeText("brannoc", true);
    TypeText("pw", true);
    TypeText("pw", true);
    UntilNotice("That character name is already taken.");
    bool takenKept = false;
    Do([&] {
        const CharacterCreationWindow* window = Open<CharacterCreationWindow>();
        takenKept = window != nullptr && window->nameField->GetText() == "brannoc" &&
                    window->passwordField->GetText() == "pw" && window->againField->GetText() == "pw";
    });
    // Seven more characters make eight: the next one is refused.
    Do([this] {
        // They are added inside the script after the name refusal, so that refusal came while ayla
        // still had one character.
        for (int i = 0; i < 7; ++i)
            testserver::AddCharacter(peer_, "ayla", "extra" + std::to_string(i), "pw", 1, 1, 0);
    });
    DismissAllNotices();
    // Seven backspaces clear the seven letters of brannoc; both password fields keep pw.
    Click(login::kCharacterCreationRectangle, login::kCharacterCreationNameField);
    Do([] {
        for (int i = 0; i < 7; ++i) login_test::ScriptedInput().keys.push_back(login_test::kScanBackspace);
    });
    // No Enter here: the name field is not the last, so the Create button is clicked instead.
    TypeText("ninth");
    Click(login::kCharacterCreationRectangle, login::kCharacterCreationCreateButton);
    UntilNotice("You already have eight characters.");
    bool eightKept = false;
    Do([&] {
        const CharacterCreationWindow* window = Open<CharacterCreationWindow>();
        eightKept = window != nullptr && window->nameField->GetText() == "ninth" &&
                    window->passwordField->GetText() == "pw";
    });

    const int result = RunMenu();
    EXPECT_TRUE(scriptFinished_);
    EXPECT_EQ(result, client::kMainMenuCancelled) << "ended by the script's stop request";
    EXPECT_TRUE(accountKept);
    EXPECT_TRUE(selectionKept);
    EXPECT_TRUE(takenKept);
    EXPECT_TRUE(eightKept);
    // brannoc plus the seven added make eight; ninth was not created.
    EXPECT_EQ(testserver::CharactersOf(peer_, "ayla").size(), 8u);
    EXPECT_FALSE(protocol::Connection().enterGame);
}

TEST_F(LoginFlow, LostPasswordSendsTheNameAndTheAnswerArrivesAsANotice) {
    Connected();
    testserver::AddAccount(peer_, "ayla", "secret");
    UntilOpen<AccountLoginWindow>();
    // The name goes in without Enter, so the keyboard stays in the name field and only the button
    // sends the request.
    TypeText("ayla");
    Click(login::kAccountLoginRectangle, login::kAccountLoginLostPasswordButton);
    UntilNotice("Your account password has been scheduled for sending.");
    DismissAllNotices();
    // The second request is sent as well and refused by the peer, not by the window: both requests
    // appear on the lost-password channel below.
    Click(login::kAccountLoginRectangle, login::kAccountLoginLostPasswordButton);
    UntilNotice("You may only request a password once per session.");
    bool kept = false;
    // The refusal leaves the window open with the name still in it.
    Do([&] { kept = Open<AccountLoginWindow>() != nullptr && Open<AccountLoginWindow>()->nameField->GetText() == "ayla"; });
    Click(login::kAccountLoginRectangle, login::kAccountLoginCancelButton);

    EXPECT_EQ(RunMenu(), client::kMainMenuCancelled);
    EXPECT_FALSE(scriptFinished_) << "left through Cancel";
    EXPECT_TRUE(kept);
    auto sent = Sent(protocol::kLostPasswordChannel);
    ASSERT_EQ(sent.size(), 2u);
    // The payload is one leading byte followed by the account name's four letters, and nothing
    // else.
    EXPECT_EQ(sent[0].payload, (testserver::Bytes{72, 'a', 'y', 'l', 'a'}));
}

}  // namespace
