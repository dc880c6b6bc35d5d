// What both audio drivers share besides decoding: settings with the write-back rule, paths of the
// installation's sound and music files, and the switch that makes a driver render into memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace audio {

// Settings live in the current folder's configuration file.
inline constexpr char kSettingsFile[] = "QUORIN.INI";
inline constexpr char kAudioSection[] = "Audio";

// Reads an integer key; when it reads as the default (also when missing) the default is written
// back, so the file lists every setting after the first run.
int32_t ReadSetting(const char* key, int32_t defaultValue);
// Reads an integer key and leaves the file alone (a dialog that may yet be cancelled).
int32_t PeekSetting(const char* key, int32_t defaultValue);
// Writes an integer key.
bool WriteSetting(const char* key, int32_t value);

// A file of the installation named Windows-style ("SFXDIR\\SND7.WAV") relative to the current folder.
std::string InstallationPath(std::string_view relative);

// QUORIN_AUDIO_RENDER=1: open no device; output is rendered only when the render entry asks for it.
inline constexpr char kRenderVariable[] = "QUORIN_AUDIO_RENDER";
bool RenderIntoMemoryRequested();

}  // namespace audio
