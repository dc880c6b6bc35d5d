#include "windows/language_editor/language_editor.h"

#include <algorithm>

#include "core/client_state.h"
#include "core/upward_slots.h"
#include "core/message_pump.h"
#include "ui/desktop.h"
#include "ui/desktop_frame.h"
#include "ui/input_pass.h"
#include "windows/language_editor/editor_window.h"
#include "platform/termination.h"
#include "protocol/login_exchanges.h"
#include "protocol/wait_clock.h"

namespace language_editor {
namespace {

uint32_t Elapsed(uint32_t now, uint32_t since) {
    // Absolute difference: a tick counter that wrapped or stepped back still ends the interval.
    return now >= since ? now - since : since - now;
}

void KeyboardPass() {
    const client::InputSlots& input = client::g_client.drivers.input;
    if (input.keyboard != nullptr) input.keyboard(ui::KeyDownCallback, ui::KeyUpCallback);
    ui::TypedTextPass();
}

// Leaving the whole client ends the editor too, so a closed window or a stop request is never held
// up by an editor nobody sees.
bool PlayerLeft() { return client::GameWindowClosed() || platform::TerminationRequested(); }

}  // namespace

void RunLanguageEditor() {
    bool ownDesktop = false;
    if (ui::GetDesktop() == nullptr) {
        ui::SetDesktop(ui::Region(0, ui::kScreenWidth, 0, ui::kScreenHeight), nullptr);
        ownDesktop = true;
    }
    auto* editor = new EditorWindow(ui::GetDesktop());
    ui::Activate(editor);
    ui::Activate(editor->fileField);

    uint32_t lastKeepAlive = protocol::WaitNowMs();
    uint32_t lastFrame = lastKeepAlive;
    while (!editor->exitRequested && !PlayerLeft()) {
        protocol::WaitSleepMs(kEditorFramePauseMs);
        client::PumpMessages();
        ui::PointerPass();
        KeyboardPass();
        const uint32_t now = protocol::WaitNowMs();
        ui::AnimationPass(std::min(static_cast<float>(Elapsed(now, lastFrame)) / 1000.0f, kEditorLongestTick));
        lastFrame = now;
        if (editor->exitRequested) break;
        ui::DrawPass();
        if (client::g_client.drivers.display.updateViewport != nullptr) client::g_client.drivers.display.updateViewport();
        if (Elapsed(protocol::WaitNowMs(), lastKeepAlive) > kEditorKeepAliveMs) {
            protocol::SendKeepAlive();
            lastKeepAlive = protocol::WaitNowMs();
        }
    }
    delete editor;
    if (ownDesktop) ui::RemoveDesktop();
}

}  // namespace language_editor
