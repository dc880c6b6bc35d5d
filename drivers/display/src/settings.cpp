// The driver's keys in quorin.ini.
#include <cstdio>

#include "engine.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace display {
namespace {

constexpr char kSettingsFileName[] = "quorin.ini";
constexpr char kComputerSection[] = "Computer Information";

}  // namespace

// The file is resolved against the current directory on every call, so settings follow whatever
// folder the process is in at that moment.
std::string SettingsFilePath() {
    return platform::NativePathIn(platform::CurrentDirectory(), kSettingsFileName);
}

int32_t ReadSetting(const char* section, const char* key, int32_t defaultValue) {
    const std::string file = SettingsFilePath();
    const int32_t value = platform::ProfileGetInt(section, key, defaultValue, file);
    // Whenever the value read equals the default, the default is written back, so a missing key
    // appears in the file after its first read; a key that already holds the default is simply
    // rewritten.
    if (value == defaultValue) platform::ProfileWriteInt(section, key, defaultValue, file);
    return value;
}

void WriteComputerInformation(const PixelFormat& format) {
    const std::string file = SettingsFilePath();
    const auto write = [&](const char* key, uint32_t value) {
        char text[16];
        // Sixteen bytes hold the at most ten decimal digits of a uint32_t plus the terminator.
        std::snprintf(text, sizeof text, "%u", value);
        platform::ProfileWriteString(kComputerSection, key, text, file);
    };
    write("Video_RGBBitCount", format.bitCount);
    write("Video_RedBitMask", format.redMask);
    write("Video_GreenBitMask", format.greenMask);
    write("Video_BlueBitMask", format.blueMask);
    // Both depths repeat the bit count; tools that read the section have always seen it so.
    write("Video_AlphaBitDepth", format.bitCount);
    write("Video_ZBufferBitDepth", format.bitCount);
    write("Video_Flags", format.flags);
}

}  // namespace display
