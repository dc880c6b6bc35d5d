// A new account: name, password twice and an e-mail address for a lost password.
#pragma once

#include "windows/login/login_window.h"

namespace login {

// Regions are given as left, right, top and bottom. The window is 201 by 138, and every field and
// button lies within 0 to 201 across, so they are positions inside the window.
inline const Region kAccountCreationRectangle(220, 421, 171, 309);
// The four fields share one column, each 14 high and 20 apart: 31, 51, 71 and 91 down.
inline const Region kAccountCreationNameField(81, 192, 31, 45);
inline const Region kAccountCreationPasswordField(81, 192, 51, 65);
inline const Region kAccountCreationAgainField(81, 192, 71, 85);
inline const Region kAccountCreationEmailField(81, 192, 91, 105);
inline const Region kAccountCreationCreateButton(11, 100, 114, 128);
inline const Region kAccountCreationBackButton(105, 192, 114, 128);

inline constexpr int32_t kEmailLength = 30;

// These are the indices AddButton is given and OnButton switches on; any other index is ignored.
enum AccountCreationButton : int32_t {
    kAccountBackButton = 1,
    kAccountCreateButton = 2,
};

inline constexpr const char* kCreationNeedAccountName = "Please enter an account name.";
inline constexpr const char* kNeedValidEmail =
    "Please enter a valid E-mail address.\n\nWithout one, you will not be able to retrieve your password in the "
    "event that you lose it.";

class AccountCreationWindow : public LoginWindow {
public:
    AccountCreationWindow();

    // Set by the constructor and read by OnButton.
    LoginField* nameField = nullptr;
    LoginField* passwordField = nullptr;
    LoginField* againField = nullptr;
    LoginField* emailField = nullptr;

protected:
    void OnButton(int32_t index) override;
};

}  // namespace login
