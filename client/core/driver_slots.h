// The engine drivers as the client holds them: per kind the library and one slot per entry it
// binds. A slot is empty when the library does not export the name; callers test the slots of
// tested entries before each call, and binding refuses a library that lacks an entry callers use
// without a test (see drivers::EntryUse), because such a library would fault at its first use.
#pragma once

#include <string>

#include "drivers/driver_interface.h"
#include "platform/library.h"

namespace client {

struct DisplaySlots {
    drivers::InitGraphicsEngineFn initGraphicsEngine = nullptr;
    drivers::UnloadGraphicsEngineFn unloadGraphicsEngine = nullptr;
    drivers::WindowAuthFn windowAuth = nullptr;
    drivers::BlitFn blit = nullptr;
    drivers::BlitFGFn blitFG = nullptr;
    drivers::StretchBlitFn stretchBlit = nullptr;
    drivers::DrawPC2Fn drawPC2 = nullptr;
    drivers::GetPC2FrameReferenceFn getPC2FrameReference = nullptr;
    drivers::FilledBoxFn filledBox = nullptr;
    drivers::TextBlitterFn textBlitter = nullptr;
    drivers::TextBlitterUFn textBlitterU = nullptr;
    drivers::TextBatchFn textBatch = nullptr;
    drivers::GetUnicodeBufferFn getUnicodeBuffer = nullptr;
    drivers::FeCreateFontFn feCreateFont = nullptr;
    drivers::FeKillFontFn feKillFont = nullptr;
    drivers::FeDrawTextFn feDrawText = nullptr;
    drivers::FeQueryTextWidthFn feQueryTextWidth = nullptr;
    drivers::FeQueryTextHeightFn feQueryTextHeight = nullptr;
    drivers::FeQueryTextSizeUFn feQueryTextSizeU = nullptr;
    drivers::UpdateViewportFn updateViewport = nullptr;
    drivers::ClearViewportFn clearViewport = nullptr;
    drivers::PushClipRegionFn pushClipRegion = nullptr;
    drivers::PopClipRegionFn popClipRegion = nullptr;
    drivers::EliminateFn eliminate = nullptr;
    drivers::ScreenshotFn screenshot = nullptr;
    drivers::LbEnableFn lbEnable = nullptr;
    drivers::LbDisableFn lbDisable = nullptr;
    drivers::LbAdditiveFn lbAdditive = nullptr;
    drivers::LbProcessFn lbProcess = nullptr;
    drivers::LbAssignColorsFn lbAssignColors = nullptr;
    drivers::LbRetrieveGridSizeFn lbRetrieveGridSize = nullptr;
    drivers::LbRetrieveGridRCFn lbRetrieveGridRC = nullptr;
    drivers::LbParticleFn lbParticle = nullptr;
    drivers::MouseAPIForegroundDrawFn mouseAPIForegroundDraw = nullptr;
    drivers::SelectDecayRateFn selectDecayRate = nullptr;
    drivers::LbCleanFn lbClean = nullptr;
    drivers::LbSetTODFn lbSetTOD = nullptr;
};

struct AudioSlots {
    drivers::InitAudioEngineFn initAudioEngine = nullptr;
    drivers::UnloadAudioEngineFn unloadAudioEngine = nullptr;
    drivers::PlayAudioWaveFn playAudioWave = nullptr;
    drivers::PlayAudioMidiFn playAudioMidi = nullptr;
    drivers::StopAudioMidiFn stopAudioMidi = nullptr;
    drivers::UpdateAudioViewFn updateAudioView = nullptr;
};

struct InputSlots {
    drivers::InitInputEngineFn initInputEngine = nullptr;
    drivers::UnloadInputEngineFn unloadInputEngine = nullptr;
    drivers::QueryInputEngineHDDFn queryVersion = nullptr;
    drivers::QueryInputEngineKeyboardExFn keyboardEx = nullptr;
    drivers::QueryInputEngineKeyboardFn keyboard = nullptr;
    drivers::KeyScanToCharFn keyScanToChar = nullptr;
    drivers::QueryInputEngineMouseFn mouse = nullptr;
    drivers::QueryInputEngineMousePeekFn mousePeek = nullptr;
};

struct CommSlots {
    drivers::InitCommEngineExFn initCommEngineEx = nullptr;
    drivers::InitCommEngineFn initCommEngine = nullptr;
    drivers::ConnectCommEngineFn connect = nullptr;
    drivers::SendToCommEngineFn send = nullptr;
    drivers::SendToCommEngineUDPFn sendUDP = nullptr;
    drivers::CloseCommEngineFn close = nullptr;
    drivers::UnloadCommEngineFn unloadCommEngine = nullptr;
    drivers::CommConfigFn commConfig = nullptr;
};

struct DriverSet {
    platform::Library* displayLibrary = nullptr;
    platform::Library* audioLibrary = nullptr;
    platform::Library* inputLibrary = nullptr;
    platform::Library* commLibrary = nullptr;
    DisplaySlots display;
    AudioSlots audio;
    InputSlots input;
    CommSlots comm;
};

// Loads the library of `kind` by its configured file name, refuses it when it lacks an entry of the
// kind that callers use without a test, fills the kind's slots in `set` and hands a library with
// "_chat@4" (the display library also "chat") the text callback. False when the library cannot be
// loaded or is no driver of the kind; the reason goes to the diagnostics log and `set` keeps no
// trace of the library.
bool BindDriver(drivers::DriverKind kind, const std::string& fileName, DriverSet* set,
                drivers::DriverTextCallback textCallback);

// The first entry the kind's callers need without a test that the library lacks, or nullptr when
// it has them all.
const char* MissingRequiredEntry(platform::Library* library, drivers::DriverKind kind);

}  // namespace client
