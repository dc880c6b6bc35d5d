/*
 * Reads the four driver names from [Drivers]; each read writes its default back when the key is
 * absent. Retired or empty names are then replaced. The sockets replacement is held in memory only
 * and recorded under SocketsActual, while display and audio replacements are written back to their
 * own keys.
 */
#include "core/driver_names.h"

#include <algorithm>
#include <cctype>

#include "core/config_file.h"

namespace client {
namespace {

// Equal lengths, then byte-wise tolower, so "Q_DDRAW.DLL" matches "q_ddraw.dll" but
// "q_ddraw.dll.bak" does not.
bool SameNameIgnoringCase(const std::string& a, const char* b) {
    std::string_view other(b);
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

DriverNames ReadDriverNames() {
    DriverNames names;
    names.display = ReadConfigText(kDriversSection, kDisplayKey, kDefaultDisplayDriver);
    names.audio = ReadConfigText(kDriversSection, kAudioKey, kDefaultAudioDriver);
    names.input = ReadConfigText(kDriversSection, kInputKey, kDefaultInputDriver);
    names.sockets = ReadConfigText(kDriversSection, kSocketsKey, kDefaultSocketsDriver);

    // The default sockets name equals the retired one, so an untouched file always runs the
    // replacement.
    if (names.sockets.empty() || SameNameIgnoringCase(names.sockets, kRetiredSocketsDriver))
        names.sockets = kSocketsReplacement;
    // Written on every start, even when no substitution took place.
    WriteConfigText(kDriversSection, kSocketsActualKey, names.sockets.c_str());

    if (names.display.empty() || SameNameIgnoringCase(names.display, kRetiredDisplayDriver)) {
        names.display = kDefaultDisplayDriver;
        WriteConfigText(kDriversSection, kDisplayKey, names.display.c_str());
    }
    if (names.audio.empty() || SameNameIgnoringCase(names.audio, kRetiredAudioDriver)) {
        names.audio = kDefaultAudioDriver;
        WriteConfigText(kDriversSection, kAudioKey, names.audio.c_str());
    }
    return names;
}

}  // namespace client
