// Which library files the client loads as its drivers: [Drivers] Display, Audio, Input and Sockets,
// with the old names of retired drivers mapped to their successors.
#pragma once

#include "core/client_state.h"

namespace client {

inline constexpr const char* kDriversSection = "Drivers";
inline constexpr const char* kDisplayKey = "Display";
inline constexpr const char* kAudioKey = "Audio";
inline constexpr const char* kInputKey = "Input";
inline constexpr const char* kSocketsKey = "Sockets";
inline constexpr const char* kSocketsActualKey = "SocketsActual";

inline constexpr const char* kDefaultDisplayDriver = "q_ddraw2.dll";
inline constexpr const char* kDefaultAudioDriver = "q_ds3d2.dll";
inline constexpr const char* kDefaultInputDriver = "q_input.dll";
inline constexpr const char* kDefaultSocketsDriver = "q_dplay8.dll";

// Retired drivers and their successors. The DirectPlay comm driver is swapped for the TCP/IP one
// in memory only (the file keeps the player's choice; SocketsActual says what ran); the old display
// and audio names are replaced in the file too.
inline constexpr const char* kRetiredSocketsDriver = "q_dplay8.dll";
inline constexpr const char* kSocketsReplacement = "q_socks2.dll";
inline constexpr const char* kRetiredDisplayDriver = "q_ddraw.dll";
inline constexpr const char* kRetiredAudioDriver = "q_ds3d.dll";

// Reads the four names, applies the substitutions and writes [Drivers] SocketsActual.
DriverNames ReadDriverNames();

}  // namespace client
