/*
 * Shows the account's characters in a scrolling list, with a password field and buttons for a new
 * character, logging in and going back. The constructor fills the list from the names it is given
 * and chooses the first one, or none when the list is empty. Log In checks the password, then the
 * selection, then the connection, and only then sends the chosen name with the password. An
 * accepted login closes the window and tells the main menu the game was entered. Any other answer
 * clears the stored character answer and leaves the window open.
 */
#include "windows/login/character_selection_window.h"

#include "core/client_state.h"
#include "core/upward_slots.h"
#include "core/startup.h"
#include "ui/desktop.h"
#include "ui/notice_window.h"
#include "protocol/connection_state.h"
#include "protocol/login_exchanges.h"

namespace login {

CharacterSelectionWindow::CharacterSelectionWindow(const std::vector<std::string>& characterNames)
    : LoginWindow(kCharacterSelectionRectangle, "Choose a Character") {
    listPane = new ui::ScrollPane(this, kCharacterSelectionList);
    names = new ui::TextList(listPane, Region(0, kCharacterSelectionList.right - kCharacterSelectionList.left, 0, 0),
                             client::g_client.fonts.normal);
    // Picking a name leaves the keyboard in the password field.
    names->selectable = false;
    for (const std::string& name : characterNames) names->AddLine(name);
    // An empty list starts with kNoSelection, which the range check in OnButton turns into the
    // "create a character first" notice.
    names->selected = names->Count() > 0 ? 0 : ui::kNoSelection;
    passwordField = AddField(kCharacterSelectionPasswordField, kCharacterPasswordLength, true, "Password");
    AddButton(kNewCharacterButton, kCharacterSelectionNewButton, "New Character");
    LoginButton* logIn = AddButton(kCharacterLogInButton, kCharacterSelectionLogInButton, "Log In");
    AddButton(kSelectionBackButton, kCharacterSelectionBackButton, "Back");
    ChainFields({passwordField}, logIn);
    // The password field gets the keyboard first, because the name is picked with the pointer.
    Focus(passwordField);
}

void CharacterSelectionWindow::OnButton(int32_t index) {
    switch (index) {
        case kNewCharacterButton: OpenCharacterCreation(); break;
        case kCharacterLogInButton: {
            const std::string password = passwordField->GetText();
            // The password is checked before the selection, so an empty account with no password
            // typed reports the password first.
            if (password.empty()) {
                ui::ShowNotice(kSelectionNeedPassword);
                break;
            }
            const int32_t selected = names->selected;
            // Both a negative selection and an index past the end (for example 3 in a list of 3)
            // count as no choice.
            if (selected < 0 || selected >= names->Count()) {
                ui::ShowNotice(kCreateCharacterFirst);
                break;
            }
            if (ReportLostConnection()) break;
            // The name is copied before the request, so the text sent does not depend on the list
            // while the window waits.
            const std::string name = names->Entry(selected).text;
            int32_t result = 0;
            {
                WaitingRequest waiting;
                result = protocol::CharacterLogin(name, password);
            }
            // A refusal or no reply resets the stored answer to kCharacterNoReply and keeps the
            // window as it is.
            if (result != protocol::kCharacterLoginAccepted) {
                protocol::Connection().characterResult = protocol::kCharacterNoReply;
                break;
            }
            if (StillOpen(this)) CloseLoginWindow();
            // Set even when the window is no longer open, because the login itself was accepted.
            client::MainMenuResult() = client::kMainMenuEnteredGame;
            break;
        }
        // The account-login window is opened over this one; this window is not closed here.
        case kSelectionBackButton: OpenAccountLogin(); break;
        default: break;
    }
}

void OpenCharacterSelection(const std::vector<std::string>& names) {
    // Without a desktop no window is made and the names are dropped.
    if (ui::GetDesktop() == nullptr) return;
    new CharacterSelectionWindow(names);
}

}  // namespace login
