/*
 * Gathers a new account's name, password, repeated password and e-mail address, then asks the
 * server to create the account. The constructor builds the fields and buttons through LoginWindow
 * and chains the fields so the last one leads to Create. OnButton checks the input locally, then
 * checks the connection, and only then makes the request. A created account opens the
 * account-login window with the new name already typed in.
 */
#include "windows/login/account_creation_window.h"

#include "ui/desktop.h"
#include "ui/notice_window.h"
#include "windows/login/account_login_window.h"
#include "protocol/connection_state.h"
#include "protocol/login_exchanges.h"

namespace login {

AccountCreationWindow::AccountCreationWindow() : LoginWindow(kAccountCreationRectangle, "New Account") {
    nameField = AddField(kAccountCreationNameField, kAccountNameLength, false, "Account");
    passwordField = AddField(kAccountCreationPasswordField, kAccountPasswordLength, true, "Password");
    againField = AddField(kAccountCreationAgainField, kAccountPasswordLength, true, "Again");
    emailField = AddField(kAccountCreationEmailField, kEmailLength, false, "E-mail");
    // Only Create is kept, because ChainFields needs it as the place the last field leads to.
    LoginButton* create = AddButton(kAccountCreateButton, kAccountCreationCreateButton, "Create");
    AddButton(kAccountBackButton, kAccountCreationBackButton, "Back");
    ChainFields({nameField, passwordField, againField, emailField}, create);
    Focus(nameField);
}

void AccountCreationWindow::OnButton(int32_t index) {
    switch (index) {
        case kAccountCreateButton: {
            const std::string name = nameField->GetText();
            const std::string password = passwordField->GetText();
            const std::string email = emailField->GetText();
            // Checks run in order: name, e-mail, password pair, connection. The first one that
            // fails stops the rest, so the server sees only input that passed all of them.
            if (name.empty()) {
                ui::ShowNotice(kCreationNeedAccountName);
                break;
            }
            // Only an '@' somewhere is required, so "a@" passes while "a.example" is refused.
            if (email.find('@') == std::string::npos) {
                ui::ShowNotice(kNeedValidEmail);
                break;
            }
            if (!NewPasswordConfirmed(password, againField->GetText())) break;
            if (ReportLostConnection()) break;
            int32_t result = 0;
            {
                // The waiting object lives only for the request call; the block ends it before the
                // answer is looked at.
                WaitingRequest waiting;
                result = protocol::CreateAccount(name, password, email);
            }
            // Nothing happens unless the account was created and StillOpen still reports this
            // window.
            if (result == protocol::kAccountCreated && StillOpen(this)) {
                // The player logs in to the new account next: its name is already there.
                auto* loginWindow = new AccountLoginWindow();
                loginWindow->nameField->SetText(name);
                Focus(loginWindow->passwordField);
            }
            break;
        }
        case kAccountBackButton:
            // Leaves the stored account answer at kAccountNoReply before the login screen opens.
            protocol::Connection().accountResult = protocol::kAccountNoReply;
            OpenAccountLogin();
            break;
        default: break;
    }
}

void OpenAccountCreation() {
    if (ui::GetDesktop() == nullptr) return;
    new AccountCreationWindow();
}

}  // namespace login
