/*
 * Turns the result of a connect-and-synchronise attempt into what the player sees and puts that
 * step into the start-up's session slot. A synchronised result passes straight through. Any other
 * outcome first tears the session down and then shows one message box chosen by the outcome.
 */
#include "game/server_reach.h"

#include <cstdio>

#include "core/client_state.h"
#include "core/startup.h"
#include "core/teardown.h"
#include "platform/dialog.h"
#include "platform/process.h"

namespace game {
namespace {

// The chat program works without the game server, so a player who cannot reach it may go there.
void OfferChatProgram(int32_t error) {
    // The question carries the numeric connection error. A Yes answer starts the chat program from
    // the program directory, using that directory as its working folder, and a negative result
    // from the start shows an error box.
    char text[256];
    std::snprintf(text, sizeof text, kConnectErrorFormat, static_cast<int>(error));
    int answer = platform::ShowMessageBox(kQuorinTitle, text, platform::BoxButtons::YesNo, platform::BoxIcon::Warning);
    if (answer != platform::kResultYes) return;
    const std::string& folder = client::g_client.programDirectory;
    if (platform::StartProgram(folder + kChatProgramName, {}, folder) < 0)
        platform::ShowMessageBox(kQuorinTitle, kChatStartFailure, platform::BoxButtons::Ok, platform::BoxIcon::Error);
}

}  // namespace

bool ReportReachOutcome(const protocol::ReachResult& result) {
    using protocol::ReachOutcome;
    if (result.outcome == ReachOutcome::kSynchronized) return true;
    // Teardown runs before any box, so each dialog appears with the session already closed.
    client::Teardown();
    switch (result.outcome) {
        case ReachOutcome::kConnectFailed: OfferChatProgram(result.connectError); break;
        case ReachOutcome::kStageOneTimeout:
            platform::ShowMessageBox(kErrorTitle, kStageOneFailure, platform::BoxButtons::Ok, platform::BoxIcon::Error);
            break;
        case ReachOutcome::kStageTwoTimeout:
            platform::ShowMessageBox(kErrorTitle, kStageTwoFailure, platform::BoxButtons::Ok, platform::BoxIcon::Error);
            break;
        case ReachOutcome::kServerFull:
            platform::ShowMessageBox(kSorryTitle, kServerFullMessage, platform::BoxButtons::Ok, platform::BoxIcon::Warning);
            break;
        // Listed so that the switch names every outcome; a synchronised result has already
        // returned true above.
        case ReachOutcome::kSynchronized: break;
    }
    return false;
}

bool ReachServer() { return ReportReachOutcome(protocol::ConnectAndSynchronize()); }

void InstallServerReach() { client::SessionStepSlots().connectAndSynchronize = ReachServer; }

}  // namespace game
