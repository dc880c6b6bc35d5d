// The frame benchmarks' common start: datakit's demo installation written into a scratch folder
// (removed when the program ends), the program moved into it as the client runs in its game
// directory, and the game's real display driver bound headless. Each benchmark then builds what it
// draws. Needs QUORIN_DATAKIT_PROGRAM and QUORIN_DISPLAY_DRIVER from bench/CMakeLists.txt.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/client_state.h"
#include "core/driver_setup.h"
#include "core/driver_slots.h"
#include "game/interface_setup.h"
#include "platform/process.h"

namespace bench_support {

[[noreturn]] inline void Fail(const std::string& program, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
    std::exit(1);
}

// Installs the demo into a fresh folder named after `program` and binds the display driver; the
// installation's folder, or the program ends with the reason.
inline std::filesystem::path SetUpDemoInstallation(const std::string& program) {
    namespace fs = std::filesystem;
    struct ScratchFolder {
        fs::path path;
        ~ScratchFolder() {
            std::error_code ignored;
            if (!path.empty()) fs::remove_all(path, ignored);
        }
    };
    static ScratchFolder scratch;
    setenv("QUORIN_HEADLESS", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path folder = fs::temp_directory_path() / ("quorin-" + program + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    scratch.path = folder;
    setenv("QUORIN_CONFIG_HOME", (folder / "config").c_str(), 1);
    const int datakit = platform::StartProgram(
        "/bin/sh", {"-c", "exec \"$0\" inst tree >datakit.txt 2>&1", QUORIN_DATAKIT_PROGRAM}, folder.string());
    if (datakit < 0 || platform::WaitProgram(datakit) != 0)
        Fail(program, "datakit failed; see " + (folder / "datakit.txt").string());
    // The driver finds pictures in the current folder, as the client runs in its game directory.
    fs::current_path(folder / "inst");
    client::g_client.programDirectory = (folder / "inst").string();
    if (!client::BindDriver(drivers::kKindDisplay, QUORIN_DISPLAY_DRIVER, &client::g_client.drivers, nullptr))
        Fail(program, std::string("cannot bind the display driver ") + QUORIN_DISPLAY_DRIVER);
    client::SetUpDisplay();
    if (client::g_client.mainWindow == nullptr) Fail(program, "the display driver did not start");
    return folder;
}

}  // namespace bench_support
