#include "game/main_loops.h"
#include "game/magic_steps.h"

#include <cstring>

#include "core/client_state.h"
#include "core/config_file.h"
#include "core/frame_timing.h"
#include "core/frame_watch.h"
#include "game/game_screen.h"
#include "game/editor_steps.h"
#include "game/entity_steps.h"
#include "game/hotkeys.h"
#include "game/walking_steps.h"
#include "world/entities/entity_list.h"
#include "game/key_hooks.h"
#include "game/plugins.h"
#include "ui/dialog_layer.h"
#include "core/message_pump.h"
#include "game/player_position.h"
#include "core/profiling.h"
#include "core/startup.h"
#include "core/step_log.h"
#include "ui/desktop_frame.h"
#include "ui/input_pass.h"
#include "game/status_lines.h"
#include "game/world_steps.h"
#include "platform/dialog.h"
#include "platform/termination.h"
#include "platform/window.h"
#include "protocol/connection_state.h"
#include "protocol/login_exchanges.h"
#include "protocol/send_path.h"
#include "protocol/synchronisation.h"
#include "protocol/wait_clock.h"

namespace client {
namespace {

uint32_t Elapsed(uint32_t now, uint32_t since) {
    // Absolute difference: a tick counter that wrapped or stepped back still ends the interval.
    return now >= since ? now - since : since - now;
}

// While a plug-in is active it reads the keys itself; of the interface's keys only those it lets act
// go through.
void PluginKeyDown(int32_t scan) {
    if (PluginLetsKeyAct(scan)) ui::KeyDownCallback(scan);
}
void PluginKeyUp(int32_t scan) {
    if (PluginLetsKeyAct(scan)) ui::KeyUpCallback(scan);
}

// The keyboard and typed text of one frame go through the window system to the running loop's hook.
void KeyboardPass() {
    const InputSlots& input = g_client.drivers.input;
    if (PluginActive()) {
        if (input.keyboard != nullptr) input.keyboard(PluginKeyDown, PluginKeyUp);
        return;
    }
    if (input.keyboard != nullptr) input.keyboard(ui::KeyDownCallback, ui::KeyUpCallback);
    ui::TypedTextPass();
}

float FrameSeconds(float factor) { return static_cast<float>(factor * kFrameUnitMs / 1000.0); }

void FadeMusic(float factor) {
    const AudioSlots& audio = g_client.drivers.audio;
    if (audio.playAudioWave != nullptr) audio.playAudioWave(drivers::kEffectFadeSpeed, factor, 0.0f, 0.0f);
    if (audio.updateAudioView != nullptr) audio.updateAudioView();
}

void Present() {
    if (g_client.drivers.display.updateViewport != nullptr) g_client.drivers.display.updateViewport();
    NoteFramePresented();
}

void ClearView() {
    if (g_client.drivers.display.clearViewport != nullptr) g_client.drivers.display.clearViewport();
}

void DrawMenuPictures() {
    drivers::BlitFn blit = g_client.drivers.display.blit;
    if (blit == nullptr) return;
    blit(0, 0, kScreenWidth, kScreenHeight, 0, 0, kMenuPictureGroup, kMenuBackgroundPicture, drivers::kBlitOpaque, 0);
    blit(kMenuTitleX, kMenuTitleY, kMenuTitleWidth, kMenuTitleHeight, 0, 0, kMenuPictureGroup, kMenuTitlePicture,
         drivers::kBlitKeyed, 0);
}

// What ends the main menu besides the login screens: nothing is left to show, or the process was
// asked to stop. A lost connection does not end it: the menu stays with the notice that says so
// until the player leaves through Cancel.
void CheckMenuWaysOut() {
    if (MainMenuResult() != kMainMenuRunning) return;
    if (protocol::Connection().enterGame)
        MainMenuResult() = kMainMenuEnteredGame;
    else if (GameWindowClosed() || platform::TerminationRequested())
        MainMenuResult() = kMainMenuCancelled;
}

// The game says so in its status lines. The login screens show no status lines: kept until the game,
// the menu's notes would greet the player's first game frame.
void TakePendingScreenshot(bool announce) {
    FrameTiming& timing = Frames();
    if (timing.screenshotsPending <= 0) return;
    if (g_client.drivers.display.screenshot != nullptr) g_client.drivers.display.screenshot();
    if (announce) ui::ShowStatusLine(kScreenshotRecorded);
    --timing.screenshotsPending;
}

}  // namespace

int MainMenuLoop() {
    uint32_t lastAnnouncement = protocol::WaitNowMs();
    uint32_t lastKeepAlive = lastAnnouncement;
    MainMenuResult() = kMainMenuRunning;
    protocol::WaitSleepMs(kMenuStartPauseMs);
    protocol::AnnounceMainMenu();
    const bool udpDisabled = ReadConfigNumber(protocol::kSocketsSection, protocol::kDisableUdpKey, 0) == 1;

    LogStep("Enabling lightblending...");
    if (g_client.drivers.display.lbEnable != nullptr) g_client.drivers.display.lbEnable(kLightWidth, kLightHeight);

    LogStep("Initializing main menu...");
    if (LoopHookSlots().openLoginScreens != nullptr) LoopHookSlots().openLoginScreens();
    FrameTiming& timing = Frames();
    timing.factor = 1.0f;
    LogStep("Main menu looping.");

    while (MainMenuResult() == kMainMenuRunning) {
        const double frameStart = FrameNowMs();
        PumpMessages();
        protocol::WaitSleepMs(kMenuFramePauseMs);
        CheckMenuWaysOut();

        DrawMenuPictures();
        // The menu's key hook sees the keys of this frame only; the language-file editor, which it
        // may open, runs its own frames without it.
        ui::KeyHooks& keyHooks = ui::KeyHooksFor();
        keyHooks.gameKeyDown = LoopHookSlots().mainMenuKeyDown;
        KeyboardPass();
        keyHooks.gameKeyDown = nullptr;
        ui::PointerPass();
        ui::AnimationPass(FrameSeconds(timing.factor));
        if (MainMenuResult() != kMainMenuRunning) break;

        ui::DrawPass();
        if (MainMenuResult() != kMainMenuRunning) break;
        // The screenshot key works on the login screens too: the picture is the frame just drawn.
        TakePendingScreenshot(false);

        if (g_client.drivers.audio.playAudioMidi != nullptr) g_client.drivers.audio.playAudioMidi(kMainMenuMusic);
        FadeMusic(timing.factor);

        const protocol::ConnectionState& connection = protocol::Connection();
        uint32_t now = protocol::WaitNowMs();
        if (Elapsed(now, lastAnnouncement) > kDatagramAnnounceMs && !udpDisabled &&
            !connection.datagramPortAcknowledged) {
            protocol::SendPacket(protocol::kDatagramPortChannel, sizeof connection.datagramPort, connection.datagramPort);
            lastAnnouncement = now;
        }
        if (Elapsed(now, lastKeepAlive) > kKeepAliveMs) {
            protocol::SendKeepAlive();
            lastKeepAlive = now;
        }
        if (MainMenuResult() == kMainMenuRunning) Present();
        timing.factor = MenuFrameFactor(FrameNowMs() - frameStart);
    }

    if (g_client.drivers.audio.stopAudioMidi != nullptr) g_client.drivers.audio.stopAudioMidi();
    ClearView();
    Present();
    ClearView();
    if (g_client.drivers.display.eliminate != nullptr)
        g_client.drivers.display.eliminate(kMenuPictureGroup, kMenuBackgroundPicture);
    return MainMenuResult();
}

void GameLoop() {
    if (g_client.drivers.audio.playAudioWave != nullptr)
        g_client.drivers.audio.playAudioWave(kGameStartSound, 0.0f, 0.0f, 0.0f);
    ClearView();
    SetInGame(true);
    // Until the main panel exists the game screen hosts the chat page; what was said before shows now.
    game::OpenGameScreen();
    ui::KeyHooks& keyHooks = ui::KeyHooksFor();
    keyHooks.gameKeyDown = LoopHookSlots().gameKeyDown;
    keyHooks.gameKeyUp = LoopHookSlots().gameKeyUp;
    keyHooks.gameText = LoopHookSlots().gameText;
    // From here on packets leave together in the service pass of each pump.
    if (g_client.drivers.comm.commConfig != nullptr) g_client.drivers.comm.commConfig(drivers::kCommConfigHoldOn, 0);
    // The game's key hooks leave with the game loop, whichever way it ends.
    const auto removeGameKeyHooks = [&keyHooks] {
        keyHooks = ui::KeyHooks{keyHooks.dialogKeyDown, keyHooks.dialogKeyUp, keyHooks.dialogText};
        game::CloseGameScreen();
    };
    if (g_client.quit) {
        removeGameKeyHooks();
        return;
    }

    FrameTiming& timing = Frames();
    // Until the world takes over, the player stands where the character login placed them.
    PlacePlayerAtLoginStart();
    // The own character appears at that place on the first frame and carries the position on.
    game::BeginEntities();
    game::StartWorldScene();
    // A map file the editor left edited (the client stopped while it was open) gets its backup back
    // before the map is loaded.
    game::RecoverEditorBackup();
    uint32_t lastReports = protocol::WaitNowMs();
    bool firstFrame = true;
    while (g_client.connected) {
        timing.screenShake = CountDown(timing.screenShake, timing.factor);
        const double frameStart = FrameNowMs();
        const bool enteringFrame = firstFrame;
        if (firstFrame) game::EnterLoginMap();
        firstFrame = false;

        // Section 0: particles, weather and the interface's per-frame state.
        ProfileMark(0, frameStart);
        game::WorldSceneWeather();

        // Section 1: the pointer, keys and typed text through the window system, then its animations.
        ProfileMark(1);
        const bool overInterface = ui::PointerPass();
        // While the map editor is open the pointer paints and moves the view instead of walking.
        if (!game::EditorPointerFrame(overInterface)) game::RunPointerInWorld(overInterface);
        KeyboardPass();
        ui::AnimationPass(FrameSeconds(timing.factor));

        // Keys held for their action while the player has an entity; then the movement keys and running.
        if (world::TheEntities().Own() != nullptr)
            for (int32_t heldScan : kHeldActionScans)
                if (KeyHeld(heldScan)) HeldKeyAction(heldScan);
        // Section 2: the movement keys and running, the quick bar once its objects are there.
        ProfileMark(2);
        UpdateHeldKeys();
        game::RunMovement(timing.factor);
        LoadQuickBarOnce();
        // Section 3: the entities' frame pass; the player's position follows the own character.
        ProfileMark(3);
        game::RunEntities(timing.factor, enteringFrame);
        // Section 4: the world drawing, which starts with the view's zoom: F12 held shrinks the view,
        // with Shift grows it. An active plug-in draws this frame in its place.
        ProfileMark(4);
        if (!PluginFrame()) {
            timing.zoom = ZoomAfterFrame(timing.zoom, timing.factor, KeyHeld(kScanF12), ShiftHeld());
            game::DrawWorldScene();
        }
        game::RunHoverSelection();
        // A right click in the world casts, uses a skill or answers the target prompt.
        game::RunRightClickAction();
        // Section 5: particles, lights and the light blending, then the screen wave.
        ProfileMark(5);
        game::WorldSceneLights();

        // Section 6: the view's zoom, the desktop with its windows and pointer, the status lines.
        ProfileMark(6);
        if (g_client.drivers.display.eliminate != nullptr)
            g_client.drivers.display.eliminate(drivers::kZoomGroup, drivers::PackFloatBits(timing.zoom));
        // The dialog layer over the world, taking its own mouse input, then the desktop over both.
        ui::DialogFrame();
        ui::DrawPass();
        ui::DrawStatusLines();
        // Dialogs queued for closing go once the pointer is drawn.
        ui::CloseQueuedDialogs();
        game::RunTransferPump();

        // Section 7: screenshots, then presenting, audio, reports and the pump until the next frame.
        ProfileMark(7);
        TakePendingScreenshot(true);

        Present();
        FadeMusic(timing.factor);
        if (g_client.display.clearView == 1) ClearView();
        // The periodic reports; the ground report joins the position report once the map is loaded.
        const uint32_t reportNow = protocol::WaitNowMs();
        if (Elapsed(reportNow, lastReports) > kPeriodicReportMs) {
            SendPositionReport(ThePlayerPosition());
            game::SendGroundReport();
            lastReports = reportNow;
        }

        // The own character's freeze runs down after the weather's end-of-frame step.
        game::RunEntityTimers(timing.factor);
        PumpMessages();
        AdvancePulse(&timing);

        const double frameMs = FrameNowMs() - frameStart;
        CountFrame(&timing, frameMs);
        timing.factor = GameFrameFactor(frameMs, timing.factor, timing.speedMultiplier, timing.screenshotsPending > 0);
        timing.interfaceCountdown = CountDown(timing.interfaceCountdown, timing.factor);

        // Closing the game window or stopping the process is the player leaving, not a lost connection.
        if (GameWindowClosed() || platform::TerminationRequested()) g_client.quit = true;
        if (g_client.quit) break;
    }
    // Leaving the game puts the map file back as it was before the editor opened.
    game::CloseEditorAtQuit();
    removeGameKeyHooks();
}

// While a box or dialog waits for the player, the connection lives on: the comm driver is serviced,
// what arrives is handled, and keep-alives go out as the menu sends them (the game's position
// reports stop while the game loop waits).
void PumpWhileModal() {
    static uint32_t lastKeepAlive = 0;
    PumpMessages();
    if (!g_client.connected) return;
    const uint32_t now = protocol::WaitNowMs();
    if (Elapsed(now, lastKeepAlive) > kKeepAliveMs) {
        protocol::SendKeepAlive();
        if (g_client.drivers.comm.commConfig != nullptr) g_client.drivers.comm.commConfig(drivers::kCommConfigService, 0);
        lastKeepAlive = now;
    }
}

void InstallLoops() {
    platform::InstallTerminationHandlers();
    platform::SetModalPump(PumpWhileModal);
    SessionSteps& steps = SessionStepSlots();
    steps.mainMenuLoop = MainMenuLoop;
    steps.gameLoop = GameLoop;
}

}  // namespace client
