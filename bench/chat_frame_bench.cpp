// One game-screen frame with the chat page, headless, through the real display driver (Q_DDraw2
// bound from the game directory) on datakit's installation: the layout and draw passes over the
// desktop with the chat page and the status lines, and the presentation. Measured twice in one run,
// to be read as a ratio: a chat view holding 100 lines beside one holding the 5,000 it keeps at most.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "chat_frame_bench: %s\n", why.c_str());
    std::exit(1);
}

struct ScratchFolder {
    fs::path path;
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
};
ScratchFolder scratch;

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("QUORIN_HEADLESS", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path folder = fs::temp_directory_path() / ("quorin-chat-bench-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    scratch.path = folder;
    setenv("QUORIN_CONFIG_HOME", (folder / "config").c_str(), 1);
    const int datakit = platform::StartProgram(
        "/bin/sh", {"-c", "exec \"$0\" inst tree >datakit.txt 2>&1", QUORIN_DATAKIT_PROGRAM}, folder.string());
    if (datakit < 0 || platform::WaitProgram(datakit) != 0) Fail("datakit failed; see " + (folder / "datakit.txt").string());
    fs::current_path(folder / "inst");
    client::g_client.programDirectory = (folder / "inst").string();
    if (!client::BindDriver(drivers::kKindDisplay, QUORIN_DISPLAY_DRIVER, &client::g_client.drivers, nullptr))
        Fail(std::string("cannot bind the display driver ") + QUORIN_DISPLAY_DRIVER);
    client::SetUpDisplay();
    if (client::g_client.mainWindow == nullptr) Fail("the display driver did not start");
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
