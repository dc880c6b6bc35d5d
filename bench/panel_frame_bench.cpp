// One frame of the game screen's interface with the whole main panel, headless, through the real
// display driver (Q_DDraw2 bound from the game directory) on datakit's installation, beside the main
// menu's desktop with the account login measured the same way in the same run, to be read as a
// ratio. The panel frame has the gauges, the minimap with its markers, the tab bar, the page shown
// (chat, then the character page) and the quick bar's strip.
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
#include "game/main_loops.h"
#include "game/status_lines.h"
#include "platform/process.h"
#include "ui/desktop.h"
#include "ui/desktop_frame.h"
#include "windows/login/login_window.h"
#include "windows/panel/character_record.h"
#include "windows/panel/main_panel.h"
#include "windows/panel/upward_slots.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "panel_frame_bench: %s\n", why.c_str());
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
    const fs::path folder = fs::temp_directory_path() / ("quorin-panel-bench-" + std::to_string(getpid()));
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
}

void MenuDesktop() {
    SetUpOnce();
    ui::DestroyRootWindow();
    ui::CreateRootWindow();
    login::OpenAccountLogin();
    if (login::CurrentLoginWindow() == nullptr) Fail("the account login window did not open");
}

void GameDesktop(int32_t tab) {
    SetUpOnce();
    ui::DestroyRootWindow();
    ui::CreateRootWindow();
    game::OpenGameScreen();
    if (panel::CurrentPanel() == nullptr) Fail("the main panel did not open");
    panel::PanelSlotsFor().ownPlace = [](panel::OwnPlace* place) {
        *place = panel::OwnPlace{258, 258, 0};
        return true;
    };
    uint8_t vitals[] = {0x80 | 120, 0x80 | 90, 0x80 | 40, 0x80 | 30, 0x80 | 80, 0x80 | 80};
    panel::HandleVitals(vitals, sizeof vitals);
    panel::ShowPage(tab);
}

// The interface's part of a frame: the pointer, the animations (the minimap's update among them),
// the desktop drawn, the status lines, the presentation.
void InterfaceFrame() {
    ui::PointerPass();
    ui::AnimationPass(0.045f);
    ui::DrawPass();
    ui::DrawStatusLines();
    client::g_client.drivers.display.updateViewport();
}

void MenuDesktopFrame(benchmark::State& state) {
    MenuDesktop();
    for (int i = 0; i < 3; ++i) InterfaceFrame();
    for (auto _ : state) InterfaceFrame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MenuDesktopFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void PanelFrame(benchmark::State& state) {
    GameDesktop(static_cast<int32_t>(state.range(0)));
    for (int i = 0; i < 3; ++i) InterfaceFrame();
    for (auto _ : state) InterfaceFrame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PanelFrame)->Arg(panel::kChatTab)->Arg(panel::kCharacterTab)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace
