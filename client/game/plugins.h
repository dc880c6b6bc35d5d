// Plug-ins: a skill may name a library that takes over the game view. Once loaded it draws every
// frame in place of the world and reads the pointer and keys through the service function; the
// interface's own keys stay off except the screenshot key and F10. It stays until the client ends.
#pragma once

#include <cstdint>
#include <string>

namespace client {

// The entries a plug-in library exports, by their exact names.
inline constexpr const char* kPluginInitEntry = "_PluginInit@4";
inline constexpr const char* kPluginDataEntry = "_PluginData@0";
inline constexpr const char* kPluginUninitEntry = "_PluginUninit@0";

// The service function handed to the plug-in: an operation and a record of ten values.
using PluginServiceFn = int32_t (*)(int32_t operation, int32_t* values);
using PluginInitFn = void (*)(PluginServiceFn service);
using PluginDataFn = void (*)();
using PluginUninitFn = void (*)();

inline constexpr int32_t kServiceBlit = 0;          // the ten values are a blit's arguments
inline constexpr int32_t kServicePointerX = 1;
inline constexpr int32_t kServicePointerY = 2;      // at most kServicePointerYLimit
inline constexpr int32_t kServiceKey = 3;           // values[0]: a scan code; whether it is held
inline constexpr int32_t kServiceLeftButton = 4;
inline constexpr int32_t kServiceRightButton = 5;
inline constexpr int32_t kServicePointerYLimit = 319;
inline constexpr int32_t kServiceValueCount = 10;

// Loads the plug-in from the game directory ("Name.dll" finds "name.so" there, letters of any case)
// and starts it. Nothing happens while one is active. A library that does not load or lacks its init
// or data entry is not started: a status line names it and says why, and the keys stay live.
// Returns true when the plug-in was started.
bool LoadPlugin(const std::string& fileName);
// At the start of the world drawing: true when an active plug-in drew this frame instead.
bool PluginFrame();
bool PluginActive();
// While a plug-in is active only these keys act for the interface.
bool PluginLetsKeyAct(int32_t scan);
int32_t PluginService(int32_t operation, int32_t* values);

// The status line texts.
inline constexpr const char* kPluginLoadFailure = "The plug-in %s could not be loaded: %s";
inline constexpr const char* kPluginEntryMissing = "The plug-in %s lacks its entry %s.";

// Unloads the active plug-in (end of the client, tests).
void UnloadPlugin();

}  // namespace client
