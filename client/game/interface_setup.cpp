/*
 * Installs the game's desktop as the root window and hands the player reports to it.
 * InstallInterface puts CreateRootWindow and DestroyRootWindow into the session-step slots.
 * Creating sets the desktop over the screen, points the report slots at the notice and status-line
 * sinks, then shows what was kept until now.
 */
#include "game/interface_setup.h"

#include <string>
#include <vector>

#include "core/startup.h"
#include "game/game_desktop.h"
#include "ui/input_pass.h"
#include "ui/notice_window.h"
#include "game/status_lines.h"
#include "protocol/player_reports.h"

namespace ui {
namespace {

void NoticeSink(const std::string& text) { ShowNotice(text); }
void StatusLineSink(const std::string& text) { ShowStatusLine(text); }

}  // namespace

void InstallInterface() {
    client::SessionSteps& steps = client::SessionStepSlots();
    steps.createRootWindow = &CreateRootWindow;
    steps.destroyRootWindow = &DestroyRootWindow;
}

void CreateRootWindow() {
    SetDesktop(Region(0, kScreenWidth, 0, kScreenHeight), new GameDesktop());
    ResetMouse();
    protocol::PlayerReportSlots& reports = protocol::PlayerReportSlotsFor();
    reports.showNotice = &NoticeSink;
    reports.addStatusLine = &StatusLineSink;
    // Copies first: showing them must not change the lists being walked.
    const std::vector<std::string> notices = protocol::KeptNotices();
    const std::vector<std::string> statusLines = protocol::KeptStatusLines();
    protocol::ClearKeptReports();
    for (const std::string& line : statusLines) ShowStatusLine(line);
    for (const std::string& notice : notices) ShowNotice(notice);
}

void DestroyRootWindow() {
    protocol::PlayerReportSlots& reports = protocol::PlayerReportSlotsFor();
    // With both slots null the reports are kept again, so the next CreateRootWindow can show them;
    // the slots are cleared before the desktop goes.
    reports.showNotice = nullptr;
    reports.addStatusLine = nullptr;
    RemoveDesktop();
}

}  // namespace ui
