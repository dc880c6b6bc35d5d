// What the four login screens share: the frame every one of them is drawn in, its labelled fields
// and numbered buttons, the rule that only one of them is open at a time, the guard that keeps a
// second request from starting while one waits, and the way into them from the main menu and the
// server's character list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/edit_box.h"

namespace login {

using ui::Region;

// Messages the windows show when what the player typed cannot be sent.
inline constexpr const char* kNeedAccountName = "You must enter an account name.";
inline constexpr const char* kNeedPassword = "You must enter a password.";

// Field, label and button looks.
inline constexpr int32_t kFieldTextInset = 2;
inline constexpr uint32_t kFieldBackground = 0x101010;
inline constexpr uint32_t kLabelColour = 0xC0E0E0;   // 0x00BBGGRR: a pale parchment
inline constexpr uint32_t kCaptionColour = 0xFFFFFF;
inline constexpr uint32_t kTitleColour = 0x60D0FF;

class LoginWindow;

// A numbered button: a press hands its index to the window's button handler.
class LoginButton : public ui::Button {
public:
    LoginButton(LoginWindow* window, const Region& rectangle, int32_t index, std::string caption);
    void Draw() override;
    void OnClick() override;

    int32_t index = 0;
    std::string caption;
};

// A single-line field drawn as a sunken box; Enter moves on as every form field does. Text longer
// than the box scrolls so that the caret stays in view.
class LoginField : public ui::FormField {
public:
    LoginField(ui::Window* parent, const Region& rectangle, int32_t maximumLength, bool masked);
    void Draw() override;
    // The text as drawn in the box: DisplayText from the first character in view.
    std::string ShownText();

    size_t firstShown = 0;
};

// The frame of a login screen: fixed in place (the player finds it where the screen was designed to
// have it), drawn as a panel with a title line.
class LoginWindow : public ui::FrameWindow {
public:
    LoginWindow(const Region& rectangle, std::string title);
    ~LoginWindow() override;

    void Draw() override;

    // What a button calls. Ignored while a request waits for its answer and once the window is no
    // longer the open login window: a click that reaches it then must not start anything.
    void PressButton(int32_t index);

    // The window's buttons by index (null for an index it does not have).
    LoginButton* Button(int32_t index) const;

    std::string title;

protected:
    virtual void OnButton(int32_t index) = 0;

    LoginField* AddField(const Region& rectangle, int32_t maximumLength, bool masked, const char* label);
    LoginButton* AddButton(int32_t index, const Region& rectangle, const char* caption);
    ui::Label* AddLabel(const Region& rectangle, const char* text);
    // Enter in each field moves to the next one; Enter in the last presses the default button.
    static void ChainFields(const std::vector<LoginField*>& fields, LoginButton* defaultButton);
public:
    // Gives the keyboard to `window` inside this one, keeping any notice in front.
    static void Focus(ui::Window* window);

private:
    std::vector<LoginButton*> buttons_;
};

// The login window that is open now, or null.
LoginWindow* CurrentLoginWindow();
// True while `window` is the open login window and has not been asked to close. Safe to ask with a
// pointer to a window that is already gone: only the address is compared.
bool StillOpen(const LoginWindow* window);
// Closes the open login window, if any.
void CloseLoginWindow();

// True while a request waits for the server's answer.
bool RequestWaiting();
// Held around a request-and-wait: the waits pump messages, and nothing delivered during that pump
// may press a login button.
class WaitingRequest {
public:
    WaitingRequest();
    ~WaitingRequest();
    WaitingRequest(const WaitingRequest&) = delete;
    WaitingRequest& operator=(const WaitingRequest&) = delete;
};

// When the connection is gone nothing can be sent: the player is told again and true is returned.
bool ReportLostConnection();

// A new account's or character's password, typed twice: true when it is given and both agree;
// otherwise the player is told which is wrong.
inline constexpr const char* kCreationNeedPassword = "Please be sure to enter a password.";
inline constexpr const char* kPasswordsDiffer = "Your passwords do not match.";
bool NewPasswordConfirmed(const std::string& password, const std::string& again);

// Each opens its window on the desktop, closing the login window open before. Nothing without a
// desktop.
void OpenAccountLogin();
void OpenAccountCreation();
void OpenCharacterSelection(const std::vector<std::string>& names);
void OpenCharacterCreation();

// Puts the login screens into the main menu's slot and the character list's slot.
void InstallLoginScreens();

}  // namespace login
