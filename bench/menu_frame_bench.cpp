// One frame of the main menu as the client draws it, headless, through the real display driver
// (Q_DDraw2 bound from the game directory) on datakit's installation: the background and title
// pictures, the window system's pointer and draw passes over the desktop, and the presentation.
// Measured three ways in one run, to be read as ratios:
// - the menu pictures alone, and with the presentation (the floor every menu frame pays);
// - with the account login window open, as the player first sees it;
// - with 50 more frame windows open on the desktop beside it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_installation.h"
#include "core/client_state.h"
#include "core/driver_setup.h"
#include "core/driver_slots.h"
#include "game/main_loops.h"
#include "ui/controls.h"
#include "ui/desktop.h"
#include "ui/desktop_frame.h"
#include "game/interface_setup.h"
#include "ui/notice_window.h"
#include "windows/login/login_window.h"
#include "platform/process.h"

namespace {

constexpr int kFrameWindows = 50;

[[noreturn]] void Fail(const std::string& why) { bench_support::Fail("menu_frame_bench", why); }

// The installation, the bound display driver, its fonts and the desktop, made once per run.
void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    bench_support::SetUpDemoInstallation("menu-bench");
    client::CreateInterfaceFonts();
    ui::CreateRootWindow();
    login::OpenAccountLogin();
    if (login::CurrentLoginWindow() == nullptr) Fail("the account login window did not open");
    // Loads the pictures once, as the menu's first frame would.
    ui::DrawPass();
}

void MenuPictures() {
    const client::DisplaySlots& display = client::g_client.drivers.display;
    display.blit(0, 0, client::kScreenWidth, client::kScreenHeight, 0, 0, client::kMenuPictureGroup,
                 client::kMenuBackgroundPicture, drivers::kBlitOpaque, 0);
    display.blit(client::kMenuTitleX, client::kMenuTitleY, client::kMenuTitleWidth, client::kMenuTitleHeight, 0, 0,
                 client::kMenuPictureGroup, client::kMenuTitlePicture, drivers::kBlitKeyed, 0);
}

// The drawing steps of one main-menu frame (the loop's pause and the network are not drawing).
void MenuFrame(bool withDesktop) {
    MenuPictures();
    if (withDesktop) {
        ui::PointerPass();
        ui::AnimationPass(0.045f);
        ui::DrawPass();
    }
    client::g_client.drivers.display.updateViewport();
}

void MenuPicturesOnly(benchmark::State& state) {
    SetUpOnce();
    for (auto _ : state) MenuPictures();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MenuPicturesOnly)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void MenuPicturesAndPresentation(benchmark::State& state) {
    SetUpOnce();
    for (auto _ : state) MenuFrame(false);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MenuPicturesAndPresentation)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void MenuFrameWithAccountLogin(benchmark::State& state) {
    SetUpOnce();
    for (auto _ : state) MenuFrame(true);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MenuFrameWithAccountLogin)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void MenuFrameWithFiftyFrameWindows(benchmark::State& state) {
    SetUpOnce();
    // Notice-sized windows with the notice background, spread over the screen so that they overlap
    // as a crowded desktop does; the login window stays open among them.
    std::vector<ui::FrameWindow*> windows;
    const int32_t width = ui::kNoticeRectangle.right - ui::kNoticeRectangle.left;
    const int32_t height = ui::kNoticeRectangle.bottom - ui::kNoticeRectangle.top;
    for (int i = 0; i < kFrameWindows; ++i) {
        const int32_t left = (i * 37) % (client::kScreenWidth - width), top = (i * 23) % (client::kScreenHeight - height);
        windows.push_back(new ui::FrameWindow(ui::GetDesktop(), ui::Region(left, left + width, top, top + height),
                                              ui::kNoticeBank, ui::kNoticePicture));
    }
    ui::DrawPass();
    for (auto _ : state) MenuFrame(true);
    state.SetItemsProcessed(state.iterations());
    for (ui::FrameWindow* window : windows) ui::Close(window);
    ui::DrawPass();
}
BENCHMARK(MenuFrameWithFiftyFrameWindows)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace
