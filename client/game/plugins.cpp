/*
 * Holds at most one loaded plug-in library and the entries bound from it. LoadPlugin checks the
 * name, loads the library from the program directory, binds its entries and calls init with
 * PluginService. After that, PluginFrame calls the data entry each frame, and the plug-in reads
 * the pointer and keys and blits through PluginService. PluginLetsKeyAct narrows the interface
 * keys while a plug-in is active, and UnloadPlugin frees the library and resets the state.
 */
#include "game/plugins.h"

#include <algorithm>
#include <cstdio>

#include "core/client_state.h"
#include "game/key_hooks.h"
#include "game/status_lines.h"
#include "platform/library.h"
#include "ui/input_pass.h"

namespace client {
namespace {

constexpr int32_t kScanF10 = 68;

struct PluginState {
    bool active = false;
    platform::Library* library = nullptr;
    PluginInitFn init = nullptr;
    PluginDataFn data = nullptr;
    PluginUninitFn uninit = nullptr;
};

PluginState plugin;

// The format takes the name first and the reason second; snprintf cuts any text that does not fit
// the 512-byte buffer.
void Refuse(const char* format, const std::string& name, const std::string& reason) {
    char text[512];
    std::snprintf(text, sizeof text, format, name.c_str(), reason.c_str());
    ui::ShowStatusLine(text);
}

}  // namespace

int32_t PluginService(int32_t operation, int32_t* values) {
    const ui::MouseState& mouse = ui::CurrentMouse();
    switch (operation) {
        // A blit reads ten values, so values must point at kServiceValueCount entries; a null
        // record or a missing display driver draws nothing and returns 0.
        case kServiceBlit:
            if (values != nullptr && g_client.drivers.display.blit != nullptr)
                g_client.drivers.display.blit(values[0], values[1], values[2], values[3], values[4], values[5],
                                              values[6], values[7], values[8], values[9]);
            return 0;
        case kServicePointerX:
            return mouse.x;
        case kServicePointerY:
            // A pointer at y 400 reports 319.
            return std::min(mouse.y, kServicePointerYLimit);
        case kServiceKey:
            return values != nullptr && g_client.drivers.input.keyboardEx != nullptr
                       ? g_client.drivers.input.keyboardEx(values[0])
                       : 0;
        case kServiceLeftButton:
            return mouse.left ? 1 : 0;
        case kServiceRightButton:
            return mouse.right ? 1 : 0;
        default:
            return 0;
    }
}

bool LoadPlugin(const std::string& fileName) {
    // A second load while one plug-in is active is refused without a status line.
    if (plugin.active) return false;
    // The name comes from the skill table: a path in it could reach a library outside the game
    // directory, so only a plain file name is loaded.
    if (fileName.empty() || fileName.find_first_of("/\\") != std::string::npos || fileName == "." || fileName == "..") {
        Refuse(kPluginLoadFailure, fileName, "only a file of the game directory can be a plug-in");
        return false;
    }
    platform::Library* library = platform::LoadLibrary(g_client.programDirectory + fileName);
    if (library == nullptr) {
        Refuse(kPluginLoadFailure, fileName, platform::LibraryError());
        return false;
    }
    const auto init = platform::BindEntryAs<PluginInitFn>(library, kPluginInitEntry);
    const auto data = platform::BindEntryAs<PluginDataFn>(library, kPluginDataEntry);
    // Without both required entries the library is freed at once and the state stays untouched, so
    // a later load can try again.
    if (init == nullptr || data == nullptr) {
        Refuse(kPluginEntryMissing, fileName, init == nullptr ? kPluginInitEntry : kPluginDataEntry);
        platform::FreeLibrary(library);
        return false;
    }
    plugin.library = library;
    plugin.init = init;
    plugin.data = data;
    // Looked up for completeness; the plug-in is never stopped while the client runs.
    plugin.uninit = platform::BindEntryAs<PluginUninitFn>(library, kPluginUninitEntry);
    plugin.active = true;
    plugin.init(PluginService);
    return true;
}

bool PluginFrame() {
    if (!plugin.active) return false;
    plugin.data();
    return true;
}

bool PluginActive() { return plugin.active; }

// With no plug-in every key acts; with one, only F2 and F10 pass.
bool PluginLetsKeyAct(int32_t scan) { return !plugin.active || scan == kScanF2 || scan == kScanF10; }

void UnloadPlugin() {
    if (plugin.library != nullptr) platform::FreeLibrary(plugin.library);
    // Resetting to the defaults makes PluginActive false and lets a new LoadPlugin run.
    plugin = PluginState();
}

}  // namespace client
