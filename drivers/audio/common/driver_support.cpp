/*
 * Integer settings of the audio section, read and written in the settings file of the current
 * folder, plus the render-into-memory switch. Each call resolves the file through InstallationPath
 * anew, so a later change of current folder changes which file is used.
 */
#include "driver_support.h"

#include <cstdlib>
#include <cstring>

#include "platform/paths.h"
#include "platform/profile.h"

namespace audio {

int32_t ReadSetting(const char* key, int32_t defaultValue) {
    const std::string file = InstallationPath(kSettingsFile);
    const int32_t value = platform::ProfileGetInt(kAudioSection, key, defaultValue, file);
    if (value == defaultValue) platform::ProfileWriteInt(kAudioSection, key, defaultValue, file);
    return value;
}

int32_t PeekSetting(const char* key, int32_t defaultValue) {
    return platform::ProfileGetInt(kAudioSection, key, defaultValue, InstallationPath(kSettingsFile));
}

bool WriteSetting(const char* key, int32_t value) {
    return platform::ProfileWriteInt(kAudioSection, key, value, InstallationPath(kSettingsFile));
}

std::string InstallationPath(std::string_view relative) {
    return platform::NativePathIn(platform::CurrentDirectory(), relative);
}

bool RenderIntoMemoryRequested() {
    const char* value = std::getenv(kRenderVariable);
    // Only exactly "1" switches rendering on; values such as "true" or "01" leave it off.
    return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace audio
