// The account's characters, as the server listed them: pick one, give its password and enter the
// game, or make a new one.
#pragma once

#include <string>
#include <vector>

#include "ui/scroll.h"
#include "ui/text_list.h"
#include "windows/login/login_window.h"

namespace login {

inline const Region kCharacterSelectionRectangle(220, 421, 127, 354);
inline const Region kCharacterSelectionList(12, 192, 31, 157);
inline const Region kCharacterSelectionPasswordField(81, 192, 163, 177);
inline const Region kCharacterSelectionNewButton(11, 192, 183, 197);
inline const Region kCharacterSelectionLogInButton(11, 100, 203, 217);
inline const Region kCharacterSelectionBackButton(105, 192, 203, 217);

inline constexpr int32_t kCharacterPasswordLength = 12;

enum CharacterSelectionButton : int32_t {
    kNewCharacterButton = 0,
    kCharacterLogInButton = 1,
    kSelectionBackButton = 2,
};

inline constexpr const char* kSelectionNeedPassword = "Please enter a password.";
inline constexpr const char* kCreateCharacterFirst =
    "Please click New Character and create a character before trying to login.";

class CharacterSelectionWindow : public LoginWindow {
public:
    explicit CharacterSelectionWindow(const std::vector<std::string>& names);

    // The list scrolls inside its box when the names need more room than it has.
    ui::ScrollPane* listPane = nullptr;
    ui::TextList* names = nullptr;
    LoginField* passwordField = nullptr;

protected:
    void OnButton(int32_t index) override;
};

}  // namespace login
