/*
 * Builds the new-character form: name, password twice, two gender boxes that act as a pair, and a
 * list of hair colours. Labels are placed from the gender boxes' own regions, so moving a box
 * moves its labels with it. OnButton checks the input locally and then checks the connection
 * before it makes the create request. After that request the stored character answer is reset
 * whatever came back. A refusal or no reply keeps the form open. Any other answer closes the form,
 * and a fresh character list is asked for unless the character was created. Cancel goes back to
 * the character list, or to the account screen when the connection is gone.
 */
#include "windows/login/character_creation_window.h"

#include <iterator>

#include "core/client_state.h"
#include "ui/desktop.h"
#include "ui/notice_window.h"
#include "windows/login/character_selection_window.h"
#include "protocol/connection_state.h"
#include "protocol/login_exchanges.h"

namespace login {
namespace {

// Labels stand 4 pixels clear of their box; each gender label is 60 wide.
constexpr int32_t kGenderLabelGap = 4;
constexpr int32_t kGenderLabelWidth = 60;
// The hair label's top lines up with the hair list's top (122) and is one field high, ending at
// 136.
constexpr int32_t kHairLabelTop = 122;
constexpr int32_t kHairLabelBottom = 136;

}  // namespace

bool GenderChoice::CanChange(bool newState) {
    // Clicking the chosen box again keeps it: one of the two is always chosen.
    if (!newState) return false;
    // Unticks the partner before the change is allowed, so at most one box shows as chosen at a
    // time.
    if (other != nullptr) other->ticked = 0;
    return true;
}

CharacterCreationWindow::CharacterCreationWindow() : LoginWindow(kCharacterCreationRectangle, "New Character") {
    nameField = AddField(kCharacterCreationNameField, kCharacterNameLength, false, "Name");
    passwordField = AddField(kCharacterCreationPasswordField, kCharacterPasswordLength, true, "Password");
    againField = AddField(kCharacterCreationAgainField, kCharacterPasswordLength, true, "Again");

    // The label spans from x 11 to 4 short of the first box (93 - 4 = 89). It is 2 pixels taller
    // than the box at each end: 98 to 112.
    AddLabel(Region(11, kCharacterCreationFirstGender.left - kGenderLabelGap, kCharacterCreationFirstGender.top - 2,
                    kCharacterCreationFirstGender.bottom + 2),
             "Gender");
    firstGender = new GenderChoice(this, kCharacterCreationFirstGender, true);
    // The "Male" label starts just right of the first box: 103 + 4 = 107, running to 167.
    AddLabel(Region(kCharacterCreationFirstGender.right + kGenderLabelGap,
                    kCharacterCreationFirstGender.right + kGenderLabelGap + kGenderLabelWidth,
                    kCharacterCreationFirstGender.top - 2, kCharacterCreationFirstGender.bottom + 2),
             "Male");
    secondGender = new GenderChoice(this, kCharacterCreationSecondGender, false);
    AddLabel(Region(kCharacterCreationSecondGender.right + kGenderLabelGap,
                    kCharacterCreationSecondGender.right + kGenderLabelGap + kGenderLabelWidth,
                    kCharacterCreationSecondGender.top - 2, kCharacterCreationSecondGender.bottom + 2),
             "Female");
    // The link is set both ways, so whichever box is chosen clears the other.
    firstGender->other = secondGender;
    secondGender->other = firstGender;

    AddLabel(Region(11, kCharacterCreationHairList.left - kGenderLabelGap, kHairLabelTop, kHairLabelBottom), "Hair");
    hairPane = new ui::ScrollPane(this, kCharacterCreationHairList);
    hairColours = new ui::TextList(
        hairPane, Region(0, kCharacterCreationHairList.right - kCharacterCreationHairList.left, 0, 0),
        client::g_client.fonts.normal);
    // Choosing a colour leaves the keyboard where the player was typing.
    hairColours->selectable = false;
    for (const char* colour : kHairColourNames) hairColours->AddLine(colour);
    // Black, the first entry, is chosen from the start, so a player who never touches the list
    // still sends a valid colour.
    hairColours->selected = 0;

    LoginButton* create = AddButton(kCreateCharacterButton, kCharacterCreationCreateButton, "Create");
    AddButton(kCreationCancelButton, kCharacterCreationCancelButton, "Cancel");
    ChainFields({nameField, passwordField, againField}, create);
    Focus(nameField);
}

void CharacterCreationWindow::OnButton(int32_t index) {
    switch (index) {
        case kCreateCharacterButton: {
            const std::string name = nameField->GetText();
            const std::string password = passwordField->GetText();
            if (name.empty()) {
                ui::ShowNotice(kNeedCharacterName);
                break;
            }
            if (!NewPasswordConfirmed(password, againField->GetText())) break;
            if (ReportLostConnection()) break;
            // Any value other than zero in the first box's ticked means the first gender;
            // otherwise the second gender is sent.
            const protocol::Gender gender = firstGender->ticked != 0 ? protocol::Gender::First : protocol::Gender::Second;
            int32_t hair = hairColours->selected;
            // An index outside the six names falls back to 0. A selection of -1 or 6 is sent as
            // Black.
            if (hair < 0 || hair >= static_cast<int32_t>(std::size(kHairColourNames))) hair = 0;
            int32_t result = 0;
            {
                WaitingRequest waiting;
                result = protocol::CreateCharacter(name, password, gender, static_cast<protocol::HairColour>(hair));
            }
            // The stored answer is cleared even on success, so the next request starts from
            // kCharacterNoReply.
            protocol::Connection().characterResult = protocol::kCharacterNoReply;
            // A refusal or a time-out keeps the window as the player filled it in.
            if (result == protocol::kCharacterNoReply || result == protocol::kCharacterRefused) break;
            // The form closes only for answers other than no reply or refused, and only if
            // StillOpen still reports this window.
            if (StillOpen(this)) CloseLoginWindow();
            // A created character already brought a fresh list on its way; any other answer asks for it.
            if (result != protocol::kCharacterCreated) protocol::RequestCharacterList();
            break;
        }
        case kCreationCancelButton:
            // Without a connection no list can bring the selection back: the player goes to the
            // account screen, whose Cancel leaves.
            if (ReportLostConnection()) {
                OpenAccountLogin();
                break;
            }
            CloseLoginWindow();
            // Closing happens before the request, so the list's answer opens the selection without
            // this form in the way.
            protocol::RequestCharacterList();
            break;
        default: break;
    }
}

void OpenCharacterCreation() {
    if (ui::GetDesktop() == nullptr) return;
    new CharacterCreationWindow();
}

}  // namespace login
