// Starting the bound drivers after early initialization: the display (which gives the main window),
// audio and input for that window, the comm callbacks, and the interface's three fonts. None of
// these can stop the start: a driver that fails to start reports it itself.
#pragma once

#include <cstdint>

namespace client {

inline constexpr const char* kWindowTitle = "Quorin";

inline constexpr const char* kDisplaySection = "Display";

inline constexpr const char* kLanguageListFile = "langlist.ini";
inline constexpr const char* kMainFaceSection = "Languages-Main";
inline constexpr const char* kTitleFaceSection = "Languages-Title";
inline constexpr const char* kDefaultMainFace = "Arial";
inline constexpr const char* kDefaultTitleFace = "Times New Roman";
inline constexpr int32_t kMainFontPoints = 10;
inline constexpr int32_t kTitleFontPoints = 14;

// Each step uses g_client: its driver slots, settings and main window.
void SetUpDisplay();
void SetUpAudio();
void SetUpInput();
void SetUpComm();
void CreateInterfaceFonts();

}  // namespace client
