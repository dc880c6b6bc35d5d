// The login screens in the client's own main menu loop, against the test peer over loopback with
// the real comm driver: the window system with its root window, a recording display (from the
// interface tests), and a scripted mouse and keyboard put into the input slots, so every click and
// key reaches the windows through the loop's own pointer and keyboard passes. Time runs on the
// peer session's clock; each frame of the loop lets the network settle.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/frame_timing.h"
#include "game/main_loops.h"
#include "core/startup.h"
#include "ui/desktop.h"
#include "game/interface_setup.h"
#include "ui/notice_window.h"
#include "ui_fixture.h"
#include "windows/login/account_creation_window.h"
#include "windows/login/account_login_window.h"
#include "windows/login/character_creation_window.h"
#include "windows/login/character_selection_window.h"
#include "windows/login/login_window.h"
#include "peer_session.h"
#include "platform/termination.h"
#include "protocol/login_exchanges.h"

namespace login_test {

// The scan codes the windows care about; every other key of this keyboard types one character,
// reported as scan code kTypingKey + the character.
inline constexpr int32_t kScanEnter = 28;
inline constexpr int32_t kScanBackspace = 14;
inline constexpr int32_t kTypingKey = 0x100;

struct Input {
    int32_t mouseX = 0, mouseY = 0;
    bool left = false;
    std::vector<int32_t> keys;  // handed out at the next keyboard poll
    int polls = 0;
};

inline Input& ScriptedInput() {
    static Input input;
    return input;
}

inline void PollMouse(int32_t* b0, int32_t* b1, int32_t* b2, int32_t* b3, int32_t* x, int32_t* y, int32_t* z) {
    *b0 = ScriptedInput().left ? 1 : 0;
    *b1 = *b2 = *b3 = 0;
    *x = ScriptedInput().mouseX;
    *y = ScriptedInput().mouseY;
    *z = 0;
}

inline int32_t PollKeyboard(drivers::KeyHandler keyDown, drivers::KeyHandler keyUp) {
    ++ScriptedInput().polls;
    // Taken out first: a key may start a request whose wait pumps, and nothing is handed out twice.
    const std::vector<int32_t> keys = std::move(ScriptedInput().keys);
    ScriptedInput().keys.clear();
    for (int32_t scan : keys) {
        keyDown(scan);
        keyUp(scan);
    }
    return 1;
}

inline int32_t ScanToChar(int32_t scan) {
    if (scan >= kTypingKey) return scan - kTypingKey;
    if (scan == kScanEnter) return 13;
    if (scan == kScanBackspace) return 8;
    return 0;
}

// What a notice window says.
inline std::string NoticeText(const ui::NoticeWindow* notice) {
    return notice->textList != nullptr && notice->textList->Count() > 0 ? notice->textList->Entry(0).text : "";
}

// The open notices, front-most first.
inline std::vector<ui::NoticeWindow*> OpenNotices() {
    std::vector<ui::NoticeWindow*> notices;
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return notices;
    int remaining = desktop->ChildCount();
    for (ui::Window* child = desktop->FirstChildWindow(); child != nullptr && remaining-- > 0;
         child = child->NextSiblingWindow())
        if (auto* notice = dynamic_cast<ui::NoticeWindow*>(child); notice != nullptr && !notice->closePending)
            notices.push_back(notice);
    return notices;
}

inline std::vector<std::string> NoticeTexts() {
    std::vector<std::string> texts;
    for (const ui::NoticeWindow* notice : OpenNotices()) texts.push_back(NoticeText(notice));
    return texts;
}

inline bool ShowsNotice(const std::string& text) {
    for (const std::string& shown : NoticeTexts())
        if (shown == text) return true;
    return false;
}

// The centre of a child rectangle of a window, in screen coordinates.
inline ui::Point CentreOf(const ui::Region& window, const ui::Region& child) {
    return ui::Point(window.left + (child.left + child.right) / 2, window.top + (child.top + child.bottom) / 2);
}

// The main menu loop with the login screens, driven by a script of steps: each frame, at its
// presentation, the front step runs; a step that returns false runs again next frame.
class LoginSession : public protocol_test::PeerSession {
protected:
    using Step = std::function<bool()>;

    void SetUp() override {
        PeerSession::SetUp();
        options_.challengeDelayMs = 0;
        interface_test::Calls().clear();
        client::ResetFrameTiming();
        platform::ClearTerminationRequest();
        ScriptedInput() = Input();
        ui::ResetMouse();
        login::InstallLoginScreens();
        protocol::RegisterLoginHandlers();
        script_.clear();
        self_ = this;
    }

    void TearDown() override {
        self_ = nullptr;
        ui::DestroyRootWindow();
        ui::ResetMouse();
        client::LoopHookSlots() = client::LoopHooks();
        protocol::CharacterListSlot() = nullptr;
        platform::ClearTerminationRequest();
        PeerSession::TearDown();
    }

    // Connects and synchronises, then puts the recording display, the scripted input and the root
    // window in place.
    void Connected() {
        StartPeerAndDriver();
        ASSERT_TRUE(Connect()) << boxes_;
        auto& display = client::g_client.drivers.display;
        display.blit = &interface_test::Blit;
        display.filledBox = &interface_test::FilledBox;
        display.textBatch = &interface_test::TextBatch;
        display.textBlitter = &interface_test::TextBlitter;
        display.textBlitterU = &interface_test::TextBlitterU;
        display.feDrawText = &interface_test::FeDrawText;
        display.updateViewport = &Present;
        auto& input = client::g_client.drivers.input;
        input.mouse = &PollMouse;
        input.keyboard = &PollKeyboard;
        input.keyScanToChar = &ScanToChar;
        ui::CreateRootWindow();
    }

    // Runs the main menu until it ends or the script has been stuck for kFrameLimit frames.
    int RunMenu() {
        frames_ = 0;
        stuck_ = 0;
        return client::MainMenuLoop();
    }

    // Steps.
    void Then(Step step) { script_.push_back(std::move(step)); }
    void Do(std::function<void()> action) {
        Then([action] {
            action();
            return true;
        });
    }
    // A click: the button goes down in one frame and up in the next, where the pointer is.
    void ClickAt(ui::Point point) {
        Do([point] {
            ScriptedInput().mouseX = point.x;
            ScriptedInput().mouseY = point.y;
            ScriptedInput().left = true;
        });
        Do([] { ScriptedInput().left = false; });
    }
    void Click(const ui::Region& window, const ui::Region& child) { ClickAt(CentreOf(window, child)); }
    // Characters typed into whatever has the keyboard, then optionally Enter.
    void TypeText(const std::string& text, bool enter = false) {
        Do([text, enter] {
            for (char c : text) ScriptedInput().keys.push_back(kTypingKey + static_cast<unsigned char>(c));
            if (enter) ScriptedInput().keys.push_back(kScanEnter);
        });
    }
    void PressEnter() {
        Do([] { ScriptedInput().keys.push_back(kScanEnter); });
    }
    // Waits until the condition holds.
    void Until(std::function<bool()> condition) { Then(std::move(condition)); }
    template <typename W>
    void UntilOpen() {
        Until([] { return dynamic_cast<W*>(login::CurrentLoginWindow()) != nullptr; });
    }
    void UntilNotice(const std::string& text) {
        Until([text] { return ShowsNotice(text); });
    }
    // Closes the front-most notice by its button.
    void DismissNotice() {
        const ui::Region& notice = ui::kNoticeRectangle;
        ClickAt(CentreOf(notice, ui::kNoticeCloseButton));
    }
    void DismissAllNotices() {
        Then([down = false]() mutable {
            if (down) {
                ScriptedInput().left = false;
                down = false;
                return false;
            }
            if (OpenNotices().empty()) return true;
            const ui::Point button = CentreOf(ui::kNoticeRectangle, ui::kNoticeCloseButton);
            ScriptedInput().mouseX = button.x;
            ScriptedInput().mouseY = button.y;
            ScriptedInput().left = true;
            down = true;
            return false;
        });
    }
    template <typename W>
    static W* Open() {
        return dynamic_cast<W*>(login::CurrentLoginWindow());
    }

    std::vector<testserver::PeerLogEntry> SentSince(uint8_t channel, size_t from) const {
        std::vector<testserver::PeerLogEntry> found;
        const auto& log = testserver::PeerLog(peer_);
        for (size_t i = from; i < log.size(); ++i)
            if (log[i].channel == channel && log[i].note != "connected") found.push_back(log[i]);
        return found;
    }
    size_t LogSize() const { return testserver::PeerLog(peer_).size(); }

    static constexpr int kFrameLimit = 4000;
    bool scriptFinished_ = false;
    int frames_ = 0;

private:
    static int32_t Present() {
        if (self_ != nullptr) self_->Frame();
        return 1;
    }

    void Frame() {
        ++frames_;
        if (client::MainMenuResult() != client::kMainMenuRunning) return;
        if (script_.empty()) {
            // Nothing more to do: the menu is left as a stop request leaves it.
            scriptFinished_ = true;
            platform::RequestTermination();
            return;
        }
        Step step = std::move(script_.front());
        script_.pop_front();
        if (step()) {
            stuck_ = 0;
            return;
        }
        script_.push_front(std::move(step));
        if (++stuck_ > kFrameLimit) {
            ADD_FAILURE() << "a step waited " << kFrameLimit << " frames; notices: " << testing::PrintToString(NoticeTexts());
            script_.clear();
            platform::RequestTermination();
        }
    }

    std::deque<Step> script_;
    int stuck_ = 0;
    static inline LoginSession* self_ = nullptr;
};

}  // namespace login_test
