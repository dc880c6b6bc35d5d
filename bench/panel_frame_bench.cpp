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

#include "demo_installation.h"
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

[[noreturn]] void Fail(const std::string& why) { bench_support::Fail("panel_frame_bench", why); }


void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    bench_support::SetUpDemoInstallation("panel-bench");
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
