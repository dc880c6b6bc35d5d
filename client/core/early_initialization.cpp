/*
 * Runs the client's start-up in a fixed order: it sets the counter's millisecond scale and seeds
 * rand, loads the data files and then the message files, and reads the player, eye candy and
 * driver settings into g_client. It then binds the display, audio, input and sockets drivers. Each
 * step reports failure through Fail, and EarlyInitialize stops at the first false, so later steps
 * never run after a failed one.
 */
#include "core/early_initialization.h"

#include <cstdlib>
#include <string>

#include "core/client_state.h"
#include "core/config_file.h"
#include "core/data_file_loaders.h"
#include "core/driver_names.h"
#include "core/step_log.h"
#include "core/text_files.h"
#include "corvane/system.h"
#include "formats/whole_file.h"
#include "platform/clock.h"
#include "platform/dialog.h"

namespace client {
namespace {

// Returns false so that a caller can show the box and fail in one statement.
bool Fail(const std::string& text) {
    platform::ShowMessageBox(kErrorTitle, text, platform::BoxButtons::Ok);
    return false;
}

}  // namespace

void ShowDriverText(const char* text) {
    // The status lines take these once the chat area exists; the diagnostics log keeps them too.
    corvane::System::Notify(text);
}

bool LoadDataFiles() {
    LogStep("Loading data files...");
    // A game stopped while it saved its settings leaves the new copy beside them, never renamed.
    formats::RemoveLeftTemporaries(ProgramFilePath(kConfigFileName));
    // This loader runs only when ChatColoursLoader yields something callable, and its result is
    // ignored, so colours cannot stop the start.
    if (SettingsLoad loadColours = ChatColoursLoader()) loadColours();
    for (const DataFileLoader& row : DataFileLoaders()) {
        // A row with no load function fails just like a load that returns false. The box names the
        // file, as in "Couldn't load " plus fileName, and rows after it are never loaded.
        if (row.load == nullptr || !row.load()) return Fail(std::string(kCouldNotLoadPrefix) + row.fileName);
    }
    // The language name defaults to "english" when the key is absent. Opening the message files
    // returns nothing, so no failure is possible here.
    g_client.languageName = ReadConfigText(kDriversSection, "Language", "english");
    OpenMessageFiles(&g_client.messageFiles, g_client.languageName);
    return true;
}

void ReadPlayerSettings() {
    LogStep("Loading parental controls...");
    PlayerSettings& player = g_client.player;
    player.swordClinks = ReadConfigNumber("Audio", "SwordClinks", 0);
    player.swearFilter = ReadConfigNumber("Parents", "SwearFilter", 0);
    player.noGore = ReadConfigNumber("Parents", "NoGore", 0);
    player.noMagic = ReadConfigNumber("Parents", "NoMagic", 0);
    player.noAttack = ReadConfigNumber("Parents", "NoAttack", 0);
    player.noMonsters = ReadConfigNumber("Parents", "NoMonsters", 0);
    player.noPlayers = ReadConfigNumber("Parents", "NoPlayers", 0);
}

void ReadEyeCandySettings() {
    LogStep("Loading eye candy settings...");
    EyeCandySettings& eyeCandy = g_client.eyeCandy;
    eyeCandy.fastTips = ReadConfigNumber("Eye Candy", "FastTips", 0);
    eyeCandy.fading = ReadConfigNumber("Eye Candy", "Fading", 1);
    eyeCandy.scrolling = ReadConfigNumber("Eye Candy", "Scrolling", 1);
}

void ReadDriverInformation() {
    LogStep("Data files loaded, getting driver information.");
    g_client.driverNames = ReadDriverNames();
    g_client.debugUid = ReadConfigNumber(kVersionSection, "debug.uid", 0);
}

bool LoadDrivers() {
    LogStep("Driver info loaded.");
    DriverSet& set = g_client.drivers;
    const DriverNames& names = g_client.driverNames;

    LogStep("Loading display driver...");
    // Each driver returns on failure at once, so a missing display driver leaves audio, input and
    // sockets unbound.
    if (!BindDriver(drivers::kKindDisplay, names.display, &set, ShowDriverText)) return Fail(kDisplayDriverFailure);

    LogStep("Loading audio driver...");
    if (!BindDriver(drivers::kKindAudio, names.audio, &set, ShowDriverText)) return Fail(kAudioDriverFailure);

    LogStep("Loading input driver...");
    if (!BindDriver(drivers::kKindInput, names.input, &set, ShowDriverText)) return Fail(kInputDriverFailure);
    LogStep("Querying input driver...");
    // An input library that binds but reports a version below kMinimumInputVersion fails with the
    // same text as a missing one.
    if (set.input.queryVersion() < drivers::kMinimumInputVersion) return Fail(kInputDriverFailure);

    LogStep("Loading sockets driver...");
    if (!BindDriver(drivers::kKindCommunications, names.sockets, &set, ShowDriverText))
        return Fail(kSocketsDriverFailure);

    LogStep("Early initialization finished.");
    return true;
}

bool EarlyInitialize() {
    uint64_t frequency = platform::CounterFrequency();
    // A zero frequency leaves millisecondsPerCount unchanged rather than dividing by zero. A
    // frequency of 10,000,000 gives 0.0001 ms per count.
    if (frequency != 0) g_client.millisecondsPerCount = 1000.0 / static_cast<double>(frequency);
    // The seed is in whole seconds, so two starts within one second share the rand sequence.
    std::srand(static_cast<unsigned>(platform::UnixTime()));
    // The driver text callback is a plain procedure (ShowDriverText); nothing to prepare for it.

    if (!LoadDataFiles()) return false;
    ReadPlayerSettings();
    ReadEyeCandySettings();
    ReadDriverInformation();
    return LoadDrivers();
}

}  // namespace client
