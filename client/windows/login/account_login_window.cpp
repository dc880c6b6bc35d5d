/*
 * Runs the account-login window: account name, password and buttons for a new account, a lost
 * password, logging in and cancelling. OnButton reads the name once, before it picks the action,
 * so every branch sees the same text. A lost-password request is sent without waiting. A login
 * waits for the server's answer and closes the window only when the login is accepted. Cancel does
 * not talk to the server; it only sets the main menu's result.
 */
#include "windows/login/account_login_window.h"

#include "core/upward_slots.h"
#include "ui/desktop.h"
#include "ui/notice_window.h"
#include "protocol/connection_state.h"
#include "protocol/login_exchanges.h"

namespace login {

AccountLoginWindow::AccountLoginWindow() : LoginWindow(kAccountLoginRectangle, "") {
    nameField = AddField(kAccountLoginNameField, kAccountNameLength, false, "Account");
    passwordField = AddField(kAccountLoginPasswordField, kAccountPasswordLength, true, "Password");
    AddButton(kNewAccountButton, kAccountLoginNewAccountButton, "New Account");
    AddButton(kLostPasswordButton, kAccountLoginLostPasswordButton, "Lost Password");
    // Only Log In is kept, because ChainFields needs it as the place the password field leads to.
    LoginButton* logIn = AddButton(kAccountLogInButton, kAccountLoginLogInButton, "Log In");
    AddButton(kCancelButton, kAccountLoginCancelButton, "Cancel");
    ChainFields({nameField, passwordField}, logIn);
    Focus(nameField);
}

void AccountLoginWindow::OnButton(int32_t index) {
    const std::string name = nameField->GetText();
    switch (index) {
        // The creation window is opened over this one without closing it.
        case kNewAccountButton: OpenAccountCreation(); break;
        case kLostPasswordButton:
            // Needs only a name: the password field is not read for this request.
            if (name.empty()) {
                ui::ShowNotice(kNeedAccountName);
                break;
            }
            if (ReportLostConnection()) break;
            // The answer comes later as a notice of its own; nothing waits for it.
            protocol::RequestLostPassword(name);
            break;
        case kAccountLogInButton: {
            // The name is checked before the password, so with both empty the player is only told
            // about the name.
            if (name.empty()) {
                ui::ShowNotice(kNeedAccountName);
                break;
            }
            if (passwordField->GetText().empty()) {
                ui::ShowNotice(kNeedPassword);
                break;
            }
            if (ReportLostConnection()) break;
            int32_t result = 0;
            {
                // The waiting object lasts just for the request call; the result is acted on after
                // the block ends.
                WaitingRequest waiting;
                // An accepted login asks for the character list itself; the list opens the next screen.
                result = protocol::AccountLogin(name, passwordField->GetText());
            }
            // A refused login, or one whose window is gone, leaves everything as it is.
            if (result == protocol::kAccountLoginAccepted && StillOpen(this)) CloseLoginWindow();
            break;
        }
        // Nothing is sent; the result is left for the main menu to act on.
        case kCancelButton: client::MainMenuResult() = client::kMainMenuCancelled; break;
        default: break;
    }
}

void OpenAccountLogin() {
    if (ui::GetDesktop() == nullptr) return;
    new AccountLoginWindow();
}

}  // namespace login
