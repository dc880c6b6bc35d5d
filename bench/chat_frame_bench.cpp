// One game-screen frame with the chat page, headless, through the real display driver (Q_DDraw2
// bound from the game directory) on datakit's installation: the layout and draw passes over the
// desktop with the chat page and the status lines, and the presentation. Measured twice in one run,
// to be read as a ratio: a chat view holding 100 lines beside one holding the 5,000 it keeps at most.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "demo_installation.h"
#include "core/client_state.h"
#include "core/driver_setup.h"
#include "core/driver_slots.h"
#include "game/game_screen.h"
#include "game/interface_setup.h"
#include "game/status_lines.h"
#include "platform/process.h"
#include "ui/desktop_frame.h"
#include "windows/chat/chat_page.h"

namespace {

[[noreturn]] void Fail(const std::string& why) { bench_support::Fail("chat_frame_bench", why); }


void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    bench_support::SetUpDemoInstallation("chat-bench");
    client::CreateInterfaceFonts();
    ui::CreateRootWindow();
}

// A fresh chat page holding `lines` chat lines, the view following the newest.
void FillChat(int lines) {
    chat::ResetChatState();
    game::OpenGameScreen();
    if (chat::CurrentChatPage() == nullptr) Fail("the chat page did not open");
    for (int i = 0; i < lines; ++i)
        chat::AddChatLine("Brannoc: the north road is clear again, line " + std::to_string(i), i % 7);
    ui::ShowStatusLine("Your words carry across the village.");
    // Settles the scrolling at the end before measuring.
    for (int i = 0; i < 3; ++i) ui::DrawPass();
}

void GameScreenFrame() {
    ui::PointerPass();
    ui::AnimationPass(0.045f);
    ui::DrawPass();
    ui::DrawStatusLines();
    client::g_client.drivers.display.updateViewport();
}

void ChatFrame(benchmark::State& state) {
    SetUpOnce();
    FillChat(static_cast<int>(state.range(0)));
    if (chat::CurrentChatPage()->view->Count() != state.range(0)) Fail("the view does not hold the lines asked for");
    for (auto _ : state) GameScreenFrame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ChatFrame)->Arg(100)->Arg(5000)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace
