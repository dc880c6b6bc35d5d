#include "core/driver_setup.h"

#include "core/client_state.h"
#include "core/config_file.h"

namespace client {

void SetUpDisplay() {
    DisplaySettings& settings = g_client.display;
    settings.windowed = ReadConfigNumber(kDisplaySection, "Windowed", 0);
    settings.systemMemory = ReadConfigNumber(kDisplaySection, "SystemMemory", 0);
    settings.clearView = ReadConfigNumber(kDisplaySection, "ClearView", 0);
    settings.width = ReadConfigNumber(kDisplaySection, "Width", 640);
    settings.height = ReadConfigNumber(kDisplaySection, "Height", 480);
    settings.motionBlur = ReadConfigNumber(kDisplaySection, "MotionBlur", 0);

    const DisplaySlots& display = g_client.drivers.display;
    if (display.windowAuth != nullptr) display.windowAuth(kWindowTitle, 0);
    if (display.initGraphicsEngine == nullptr) return;
    // The driver takes the mode as 0 (full screen) or -1 (windowed), the setting's negation.
    int32_t mode = -settings.windowed;
    platform::WindowHandle window =
        display.initGraphicsEngine(&mode, &settings.width, &settings.height, settings.systemMemory, kWindowTitle);
    // A driver that could not start answers with an invalid handle after telling the player; no
    // later step may take that for a window.
    g_client.mainWindow = drivers::IsGraphicsStartFailure(window) ? nullptr : window;
    // Text input needs no input-method context to be taken from the window here: the platform
    // turns text input on and off per window for the text fields that have the focus.
}

void SetUpAudio() {
    const AudioSlots& audio = g_client.drivers.audio;
    if (audio.initAudioEngine != nullptr) audio.initAudioEngine(g_client.mainWindow, drivers::kAudioInitValue);
}

void SetUpInput() {
    const InputSlots& input = g_client.drivers.input;
    if (input.initInputEngine == nullptr) return;
    input.initInputEngine(g_client.mainWindow);
    // In a window the driver learns where the pointer is from a first poll; its outputs are not
    // wanted yet.
    if (g_client.display.windowed != 0 && input.mouse != nullptr)
        input.mouse(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void SetUpComm() {
    const CommSlots& comm = g_client.drivers.comm;
    const CommCallbacks& callbacks = g_client.commCallbacks;
    if (comm.initCommEngineEx != nullptr)
        comm.initCommEngineEx(callbacks.connect, callbacks.streamReceive, callbacks.close, callbacks.datagramReceive);
}

void CreateInterfaceFonts() {
    const DisplaySlots& display = g_client.drivers.display;
    if (display.feCreateFont == nullptr) return;
    const char* language = g_client.languageName.c_str();
    std::string mainFace = ReadFileText(kLanguageListFile, kMainFaceSection, language, kDefaultMainFace);
    std::string titleFace = ReadFileText(kLanguageListFile, kTitleFaceSection, language, kDefaultTitleFace);
    InterfaceFonts& fonts = g_client.fonts;
    fonts.normal = display.feCreateFont(mainFace.c_str(), kMainFontPoints, 0, 0);
    fonts.bold = display.feCreateFont(mainFace.c_str(), kMainFontPoints, 1, 0);
    fonts.title = display.feCreateFont(titleFace.c_str(), kTitleFontPoints, 1, 0);
    fonts.created = true;
}

}  // namespace client
