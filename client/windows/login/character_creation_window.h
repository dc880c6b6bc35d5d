// A new character: name, password twice, hair colour and one of two genders.
#pragma once

#include "ui/scroll.h"
#include "ui/text_list.h"
#include "windows/login/login_window.h"

namespace login {

// Regions are left, right, top and bottom. The window is 259 by 233, and the field, list, box and
// button regions all sit inside that span.
inline const Region kCharacterCreationRectangle(190, 449, 124, 357);
inline const Region kCharacterCreationNameField(102, 250, 31, 45);
inline const Region kCharacterCreationPasswordField(102, 250, 54, 68);
inline const Region kCharacterCreationAgainField(102, 250, 77, 91);
// The hair list is 80 high, from 122 to 202, in the same column as the fields (102 to 250).
inline const Region kCharacterCreationHairList(102, 250, 122, 202);
// The two gender boxes are each 10 by 10 on one row (100 to 110), at x 93 and 177.
inline const Region kCharacterCreationFirstGender(93, 103, 100, 110);
inline const Region kCharacterCreationSecondGender(177, 187, 100, 110);
inline const Region kCharacterCreationCreateButton(11, 101, 211, 225);
inline const Region kCharacterCreationCancelButton(163, 250, 211, 225);

inline constexpr int32_t kCharacterNameLength = 12;

// A colour's place in this array is the hair value sent to the server, and OnButton falls back to
// index 0 for anything outside its six entries.
inline constexpr const char* kHairColourNames[] = {"Black", "Blond", "Blue", "Brown", "Green", "Red"};

// These are the indices AddButton is given and OnButton switches on.
enum CharacterCreationButton : int32_t {
    kCreateCharacterButton = 0,
    kCreationCancelButton = 1,
};

inline constexpr const char* kNeedCharacterName = "Please enter a character name.";

// One of the two gender boxes: choosing it clears the other, and the chosen one stays chosen.
class GenderChoice : public ui::CheckButton {
public:
    using ui::CheckButton::CheckButton;
    // Refuses to untick, so clicking the chosen box again leaves it chosen. Allowing a tick first
    // clears the partner box.
    bool CanChange(bool newState) override;

    // The partner box, set both ways by the window's constructor. If it is null, ticking changes
    // no other box.
    GenderChoice* other = nullptr;
};

class CharacterCreationWindow : public LoginWindow {
public:
    CharacterCreationWindow();

    LoginField* nameField = nullptr;
    LoginField* passwordField = nullptr;
    LoginField* againField = nullptr;
    ui::ScrollPane* hairPane = nullptr;
    ui::TextList* hairColours = nullptr;
    GenderChoice* firstGender = nullptr;
    GenderChoice* secondGender = nullptr;

protected:
    void OnButton(int32_t index) override;
};

}  // namespace login
