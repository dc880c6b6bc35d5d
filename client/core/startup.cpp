#include "core/startup.h"

#include "core/client_state.h"
#include "core/comm_callbacks.h"
#include "core/driver_setup.h"
#include "core/early_initialization.h"
#include "core/launch_token.h"
#include "core/step_log.h"
#include "core/teardown.h"
#include "core/text_files.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/paths.h"

namespace client {
namespace {

SessionSteps sessionSteps;

int EndAfterTeardown(const char* lastStep) {
    Teardown();
    if (lastStep != nullptr) LogStep(lastStep);
    return 0;
}

}  // namespace

SessionSteps& SessionStepSlots() { return sessionSteps; }

int RunClient(std::string_view commandLine) {
    // A fresh record: the fixed tables (server texts, byte counters, player names) start empty.
    ResetClientState();
    g_client.crashFileName = kCrashFileName;
    LogStep("Program startup.");
    g_client.programDirectory = ProgramDirectoryFor(platform::CurrentDirectory());
    g_client.commCallbacks.connect = OnCommConnect;
    g_client.commCallbacks.close = OnCommClose;
    g_client.commCallbacks.streamReceive = sessionSteps.streamReceive;
    g_client.commCallbacks.datagramReceive = sessionSteps.datagramReceive;

    LogStep("Beginning early game loop...");
    // The classic client reserved working-set memory here; this system grows a process's resident
    // memory on demand and offers no reservation, so only the alertable pause remains.
    platform::SleepFor(0, true);

    LogStep("Checking text files...");
    if (!RunLicenseStep() || !RunWhatsNewStep()) return EndAfterTeardown(nullptr);

    LogStep("Interpreting command line...");
    if (!InterpretCommandLine(commandLine)) return EndAfterTeardown(nullptr);

    LogStep("Performing early initialization...");
    if (!EarlyInitialize()) return EndAfterTeardown(nullptr);

    LogStep("Communicating with display driver...");
    SetUpDisplay();
    LogStep("Communicating with audio driver...");
    SetUpAudio();
    LogStep("Communicating with input driver...");
    SetUpInput();
    LogStep("Communicating with sockets driver...");
    SetUpComm();
    LogStep("Communicating with fonts driver...");
    CreateInterfaceFonts();
    LogStep("Font driver communicated with.");

    const SessionSteps& steps = sessionSteps;
    if (steps.connectAndSynchronize == nullptr || !steps.connectAndSynchronize())
        return EndAfterTeardown("Connection not established. Goodbye.");

    LogStep("Connection established, loading main menu...");
    if (steps.createRootWindow != nullptr) steps.createRootWindow();

    if (steps.mainMenuLoop == nullptr || steps.mainMenuLoop() != kMainMenuEnteredGame)
        return EndAfterTeardown("Login canceled. Goodbye.");

    LogStep("Beginning game loop...");
    if (steps.gameLoop != nullptr) steps.gameLoop();

    // Neither the player's own leaving nor a game that ended while still connected is a loss.
    bool reportLoss = !g_client.quit && !g_client.connected;

    LogStep("Unloading data...");
    Teardown();
    if (steps.destroyRootWindow != nullptr) steps.destroyRootWindow();
    LogStep("Goodbye.");

    if (reportLoss) platform::ShowMessageBox(kLostConnectionTitle, kLostConnectionText, platform::BoxButtons::Ok);
    return 0;
}

}  // namespace client
