#include "windows/login/login_window.h"

#include "core/client_state.h"
#include "core/comm_callbacks.h"
#include "core/upward_slots.h"
#include "ui/desktop.h"
#include "ui/notice_window.h"
#include "protocol/login_exchanges.h"
#include "protocol/player_reports.h"

namespace login {
namespace {

LoginWindow* openWindow = nullptr;
int waitingRequests = 0;

constexpr int32_t kLabelLeft = 11;
constexpr int32_t kLabelGap = 4;
constexpr int32_t kTitleTop = 9;
constexpr int32_t kTitleBottom = 25;
constexpr int32_t kTitleInset = 11;

ui::TextStyle Style(uint32_t colour, int32_t horizontal, int32_t vertical) {
    ui::TextStyle style;
    style.font = client::g_client.fonts.normal;
    style.colour = colour;
    style.horizontalAlignment = horizontal;
    style.verticalAlignment = vertical;
    style.wordWrap = false;
    return style;
}

// Watches the connection while the login screens run, as an invisible member of the desktop that
// goes away with the main menu. When the connection drops, the player is told once; the menu stays
// up so that the notice can be read. Between two screens (after an accepted account login, a
// created character or a cancelled creation) no login window is open until the server's list
// arrives; after a drop that list never comes, so the account screen comes back, whose Cancel
// leaves.
class LoginKeeper : public ui::Window {
public:
    explicit LoginKeeper(ui::Window* parent) : ui::Window(parent, Region(0, 0, 0, 0)) {}
    // Always the desktop's last child: when the window in front closes, the one behind it must
    // take the keyboard, never this one.
    void Layout(const Region&, const ui::Point&) override {
        ui::Window* parent = ParentWindow();
        if (parent == nullptr || IsLast()) return;
        Detach();
        parent->Attach(this);
    }
    void Tick(float) override {
        if (client::InGame() || client::MainMenuResult() != client::kMainMenuRunning) {
            ui::Close(this);
            return;
        }
        if (client::g_client.connected || RequestWaiting()) return;
        if (openWindow == nullptr) OpenAccountLogin();
        // After the window, so the notice opens on top of it.
        if (!lossReported_) {
            lossReported_ = true;
            // Through the reports, so the diagnostics record has it too.
            protocol::ShowNotice(client::kConnectionLostNotice);
        }
    }

private:
    bool lossReported_ = false;
};

void OpenFromMainMenu() {
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return;
    new LoginKeeper(desktop);
    OpenAccountLogin();
}

void OnCharacterList(const std::vector<std::string>& names) {
    // A list that arrives once the menu is over (a late answer) has no screen to open.
    if (client::InGame() || client::MainMenuResult() != client::kMainMenuRunning) return;
    OpenCharacterSelection(names);
}

}  // namespace

LoginButton::LoginButton(LoginWindow* window, const Region& rectangle, int32_t buttonIndex, std::string text)
    : ui::Button(window, rectangle), index(buttonIndex), caption(std::move(text)) {}

void LoginButton::Draw() {
    ui::Window::Draw();
    const int32_t width = Width(), height = Height();
    ui::DrawBevel(0, 0, width, height);
    ui::DrawText(caption, Region(1, width - 1, 0, height), Style(kCaptionColour, ui::kTextAlignCentre, ui::kTextAlignCentre));
}

void LoginButton::OnClick() {
    if (auto* window = dynamic_cast<LoginWindow*>(ParentWindow())) window->PressButton(index);
}

LoginField::LoginField(ui::Window* parent, const Region& rectangle, int32_t maximum, bool masked)
    : ui::FormField(parent, rectangle, maximum, Style(kCaptionColour, ui::kTextAlignStart, ui::kTextAlignCentre)) {
    password = masked;
}

std::string LoginField::ShownText() {
    const std::string shown = DisplayText();
    const int32_t room = Width() - 2 * kFieldTextInset;
    const size_t caretEnd = static_cast<size_t>(caret) + 1;  // the caret mark is part of the shown text
    const auto fits = [&](size_t from, size_t to) {
        return ui::MeasureTextWidth(std::string_view(shown).substr(from, to - from), style.font) <= room;
    };
    if (firstShown > static_cast<size_t>(caret)) firstShown = static_cast<size_t>(caret);
    // The caret in view first; then as much of the text before it as still fits.
    while (firstShown < static_cast<size_t>(caret) && !fits(firstShown, caretEnd)) ++firstShown;
    while (firstShown > 0 && fits(firstShown - 1, shown.size())) --firstShown;
    return shown.substr(firstShown);
}

void LoginField::Draw() {
    ui::Window::Draw();
    const int32_t width = Width(), height = Height();
    ui::DrawBox(0, 0, width, height, kFieldBackground);
    ui::DrawBevel(0, 0, width, height);
    ui::DrawText(ShownText(), Region(kFieldTextInset, width - kFieldTextInset, 0, height), style);
}

LoginWindow::LoginWindow(const Region& rectangle, std::string windowTitle)
    : ui::FrameWindow(ui::GetDesktop(), rectangle), title(std::move(windowTitle)) {
    movable = false;
    CloseLoginWindow();
    openWindow = this;
    if (!title.empty())
        new ui::Label(this, Region(kTitleInset, Width() - kTitleInset, kTitleTop, kTitleBottom), title,
                      Style(kTitleColour, ui::kTextAlignCentre, ui::kTextAlignCentre));
}

LoginWindow::~LoginWindow() {
    if (openWindow == this) openWindow = nullptr;
}

void LoginWindow::Draw() {
    ui::Window::Draw();
    ui::DrawPanel(0, 0, Width(), Height());
}

void LoginWindow::PressButton(int32_t index) {
    if (RequestWaiting() || !StillOpen(this)) return;
    OnButton(index);
}

LoginButton* LoginWindow::Button(int32_t index) const {
    for (LoginButton* button : buttons_)
        if (button->index == index) return button;
    return nullptr;
}

LoginField* LoginWindow::AddField(const Region& rectangle, int32_t maximumLength, bool masked, const char* label) {
    AddLabel(Region(kLabelLeft, rectangle.left - kLabelGap, rectangle.top, rectangle.bottom), label);
    return new LoginField(this, rectangle, maximumLength, masked);
}

LoginButton* LoginWindow::AddButton(int32_t index, const Region& rectangle, const char* caption) {
    auto* button = new LoginButton(this, rectangle, index, caption);
    buttons_.push_back(button);
    return button;
}

ui::Label* LoginWindow::AddLabel(const Region& rectangle, const char* text) {
    return new ui::Label(this, rectangle, text, Style(kLabelColour, ui::kTextAlignStart, ui::kTextAlignCentre));
}

void LoginWindow::ChainFields(const std::vector<LoginField*>& fields, LoginButton* defaultButton) {
    for (size_t i = 0; i < fields.size(); ++i) {
        // A field moves on or presses, never both: Enter in the middle of the form must not send it.
        if (i + 1 < fields.size())
            fields[i]->nextField = fields[i + 1];
        else
            fields[i]->defaultButton = defaultButton;
    }
}

void LoginWindow::Focus(ui::Window* window) {
    ui::Activate(window);
    // A notice stays above the login screens: a screen that opens in answer to a request would
    // otherwise cover the notice that came with the answer, and its close button with it.
    if (ui::Window* desktop = ui::GetDesktop()) {
        int remaining = desktop->ChildCount();
        for (ui::Window* child = desktop->FirstChildWindow(); child != nullptr && remaining-- > 0;
             child = child->NextSiblingWindow()) {
            if (dynamic_cast<ui::NoticeWindow*>(child) != nullptr && !child->closePending) {
                ui::Activate(child);
                break;
            }
        }
    }
}

LoginWindow* CurrentLoginWindow() { return openWindow; }

bool StillOpen(const LoginWindow* window) {
    return window != nullptr && openWindow == window && !window->closePending;
}

void CloseLoginWindow() {
    if (openWindow == nullptr) return;
    ui::Close(openWindow);
    openWindow = nullptr;
}

bool RequestWaiting() { return waitingRequests > 0; }

WaitingRequest::WaitingRequest() { ++waitingRequests; }
WaitingRequest::~WaitingRequest() { --waitingRequests; }

bool ReportLostConnection() {
    if (client::g_client.connected) return false;
    ui::ShowNotice(client::kConnectionLostNotice);
    return true;
}

bool NewPasswordConfirmed(const std::string& password, const std::string& again) {
    if (password.empty()) {
        ui::ShowNotice(kCreationNeedPassword);
        return false;
    }
    if (password != again) {
        ui::ShowNotice(kPasswordsDiffer);
        return false;
    }
    return true;
}

void InstallLoginScreens() {
    client::LoopHookSlots().openLoginScreens = OpenFromMainMenu;
    protocol::CharacterListSlot() = OnCharacterList;
}

}  // namespace login
