// The first screen of the main menu: account name and password, with the ways to a new account, to
// a forgotten password, into the account and out of the client.
#pragma once

#include "windows/login/login_window.h"

namespace login {

inline const Region kAccountLoginRectangle(220, 421, 182, 298);
inline const Region kAccountLoginNameField(81, 192, 8, 22);
inline const Region kAccountLoginPasswordField(81, 192, 28, 42);
inline const Region kAccountLoginNewAccountButton(11, 192, 52, 66);
inline const Region kAccountLoginLostPasswordButton(11, 192, 72, 86);
inline const Region kAccountLoginLogInButton(11, 99, 92, 106);
inline const Region kAccountLoginCancelButton(105, 192, 92, 106);

inline constexpr int32_t kAccountNameLength = 15;
inline constexpr int32_t kAccountPasswordLength = 15;

enum AccountLoginButton : int32_t {
    kNewAccountButton = 0,
    kLostPasswordButton = 1,
    kAccountLogInButton = 2,
    kCancelButton = 3,
};

class AccountLoginWindow : public LoginWindow {
public:
    AccountLoginWindow();

    LoginField* nameField = nullptr;
    LoginField* passwordField = nullptr;

protected:
    void OnButton(int32_t index) override;
};

}  // namespace login
