// The positional driver's settings dialog.
#pragma once

#include <cstdint>

namespace audio {

// Shows "Audio Settings"; OK stores the five keys. 1 after OK, 0 after Cancel.
int32_t RunAudioSettingsDialog();

}  // namespace audio
