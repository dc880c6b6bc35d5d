#include "core/teardown.h"

#include <exception>

#include "core/client_state.h"
#include "core/data_file_loaders.h"
#include "core/message_pump.h"
#include "corvane/system.h"
#include "platform/clock.h"

namespace client {
namespace {

// Time the comm driver gets to send its goodbye before it is unloaded.
constexpr uint32_t kCommCloseGraceMs = 100;
// The final wait lets the last window messages and completion callbacks run.
constexpr int kFinalPasses = 3;
constexpr uint32_t kFinalPassSleepMs = 10;

void Announce(const char* text) { corvane::System::Notify(text); }

// A driver's own unload code runs inside FreeLibrary (its static destructors); whatever it throws
// must not keep the other libraries loaded.
void FreeDriverLibrary(const char* announcement, platform::Library** library) {
    Announce(announcement);
    platform::Library* freed = *library;
    *library = nullptr;
    if (freed == nullptr) return;
    try {
        platform::FreeLibrary(freed);
    } catch (...) {
        corvane::System::Notify("A driver library raised an error while it was freed.\n");
    }
}

}  // namespace

void Teardown() {
    if (g_client.unloaded) return;
    DriverSet& set = g_client.drivers;

    // The chat buffers and the window system belong to the interface; they announce here so the
    // log shows the same steps whatever was running.
    Announce("Freeing chat buffers and memory allocations.\n");
    Announce("Calling desktop destructor.\n");

    Announce("Closing comm engine.\n");
    if (g_client.connected && set.comm.close != nullptr) {
        set.comm.close();
        platform::SleepFor(kCommCloseGraceMs, false);
    }

    Announce("Freeing map elements.\n");
    Announce("Freeing lighting, map, and sprite components.\n");

    Announce("Closing the map file and killing all fonts.\n");
    if (set.display.feKillFont != nullptr && g_client.fonts.created) {
        set.display.feKillFont(g_client.fonts.normal);
        set.display.feKillFont(g_client.fonts.bold);
        set.display.feKillFont(g_client.fonts.title);
    }
    g_client.fonts = InterfaceFonts{};

    Announce("Clearing data files.\n");
    for (const DataFileLoader& row : DataFileLoaders()) {
        if (row.clear != nullptr) row.clear();
    }
    if (set.display.lbDisable != nullptr) set.display.lbDisable();

    Announce("Removing Input Method Editor support.\n");
    // The platform keeps no input-method context per window, so there is none to give back.
    CloseMessageFiles(&g_client.messageFiles);

    Announce("Unloading engines.\n");
    if (set.comm.unloadCommEngine != nullptr) set.comm.unloadCommEngine();
    if (set.input.unloadInputEngine != nullptr) set.input.unloadInputEngine();
    if (set.audio.unloadAudioEngine != nullptr) set.audio.unloadAudioEngine();
    if (set.display.unloadGraphicsEngine != nullptr) set.display.unloadGraphicsEngine();

    Announce("Killing off particle system.\n");

    // Every slot points into a library about to go; none may be called afterwards.
    platform::Library* display = set.displayLibrary;
    platform::Library* audio = set.audioLibrary;
    platform::Library* input = set.inputLibrary;
    platform::Library* comm = set.commLibrary;
    set = DriverSet{};
    g_client.mainWindow = nullptr;
    FreeDriverLibrary("Freeing engine library: graphics.\n", &display);
    FreeDriverLibrary("Freeing engine library: audio.\n", &audio);
    FreeDriverLibrary("Freeing engine library: input.\n", &input);
    FreeDriverLibrary("Freeing engine library: communications.\n", &comm);

    g_client.unloaded = true;

    Announce("Freeing unique names and map.\n");
    Announce("Freeing players' names.\n");
    for (std::string& name : g_client.playerNames) std::string().swap(name);

    Announce("Finished. Sleeping 30 msec.\n");
    for (int pass = 0; pass < kFinalPasses; ++pass) {
        platform::SleepFor(kFinalPassSleepMs, true);
        PumpMessages();
    }
}

}  // namespace client
