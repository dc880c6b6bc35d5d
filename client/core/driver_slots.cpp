/*
 * Loads one driver library per kind and binds its exports into that kind's slot struct inside a
 * DriverSet. BindDriver maps the kind to its library field, loads the file and refuses it through
 * MissingRequiredEntry when a required entry is absent. It then stores the library, fills the
 * kind's slots and hands the text callback to the chat exports. Failures are reported through
 * corvane::System::Notify and leave the set unchanged. The Bind*Slots helpers assign every member
 * of their struct, so binding replaces all slots a previous library of that kind left.
 */
#include "core/driver_slots.h"

#include <string>

#include "corvane/system.h"
#include "drivers/export_binding.h"

namespace client {
namespace {

using drivers::BindExport;

void BindDisplaySlots(platform::Library* library, DisplaySlots* slots) {
    slots->initGraphicsEngine = BindExport(library, drivers::kInitGraphicsEngine);
    slots->unloadGraphicsEngine = BindExport(library, drivers::kUnloadGraphicsEngine);
    slots->windowAuth = BindExport(library, drivers::kWindowAuth);
    slots->blit = BindExport(library, drivers::kBlit);
    slots->blitFG = BindExport(library, drivers::kBlitFG);
    slots->stretchBlit = BindExport(library, drivers::kStretchBlit);
    slots->drawPC2 = BindExport(library, drivers::kDrawPC2);
    slots->getPC2FrameReference = BindExport(library, drivers::kGetPC2FrameReference);
    slots->filledBox = BindExport(library, drivers::kFilledBox);
    slots->textBlitter = BindExport(library, drivers::kTextBlitter);
    slots->textBlitterU = BindExport(library, drivers::kTextBlitterU);
    slots->textBatch = BindExport(library, drivers::kTextBatch);
    slots->getUnicodeBuffer = BindExport(library, drivers::kGetUnicodeBuffer);
    slots->feCreateFont = BindExport(library, drivers::kFeCreateFont);
    slots->feKillFont = BindExport(library, drivers::kFeKillFont);
    slots->feDrawText = BindExport(library, drivers::kFeDrawText);
    slots->feQueryTextWidth = BindExport(library, drivers::kFeQueryTextWidth);
    slots->feQueryTextHeight = BindExport(library, drivers::kFeQueryTextHeight);
    slots->feQueryTextSizeU = BindExport(library, drivers::kFeQueryTextSizeU);
    slots->updateViewport = BindExport(library, drivers::kUpdateViewport);
    slots->clearViewport = BindExport(library, drivers::kClearViewport);
    slots->pushClipRegion = BindExport(library, drivers::kPushClipRegion);
    slots->popClipRegion = BindExport(library, drivers::kPopClipRegion);
    slots->eliminate = BindExport(library, drivers::kEliminate);
    slots->screenshot = BindExport(library, drivers::kScreenshot);
    slots->lbEnable = BindExport(library, drivers::kLbEnable);
    slots->lbDisable = BindExport(library, drivers::kLbDisable);
    slots->lbAdditive = BindExport(library, drivers::kLbAdditive);
    slots->lbProcess = BindExport(library, drivers::kLbProcess);
    slots->lbAssignColors = BindExport(library, drivers::kLbAssignColors);
    slots->lbRetrieveGridSize = BindExport(library, drivers::kLbRetrieveGridSize);
    slots->lbRetrieveGridRC = BindExport(library, drivers::kLbRetrieveGridRC);
    slots->lbParticle = BindExport(library, drivers::kLbParticle);
    slots->mouseAPIForegroundDraw = BindExport(library, drivers::kMouseAPIForegroundDraw);
    slots->selectDecayRate = BindExport(library, drivers::kSelectDecayRate);
    slots->lbClean = BindExport(library, drivers::kLbClean);
    slots->lbSetTOD = BindExport(library, drivers::kLbSetTOD);
}

void BindAudioSlots(platform::Library* library, AudioSlots* slots) {
    slots->initAudioEngine = BindExport(library, drivers::kInitAudioEngine);
    slots->unloadAudioEngine = BindExport(library, drivers::kUnloadAudioEngine);
    slots->playAudioWave = BindExport(library, drivers::kPlayAudioWave);
    slots->playAudioMidi = BindExport(library, drivers::kPlayAudioMidi);
    slots->stopAudioMidi = BindExport(library, drivers::kStopAudioMidi);
    slots->updateAudioView = BindExport(library, drivers::kUpdateAudioView);
}

void BindInputSlots(platform::Library* library, InputSlots* slots) {
    slots->initInputEngine = BindExport(library, drivers::kInitInputEngine);
    slots->unloadInputEngine = BindExport(library, drivers::kUnloadInputEngine);
    // Several slot names differ from their export constants: queryVersion comes from
    // kQueryInputEngineHDD, and keyboard and mouse come from the QueryInputEngine exports.
    slots->queryVersion = BindExport(library, drivers::kQueryInputEngineHDD);
    slots->keyboardEx = BindExport(library, drivers::kQueryInputEngineKeyboardEx);
    slots->keyboard = BindExport(library, drivers::kQueryInputEngineKeyboard);
    slots->keyScanToChar = BindExport(library, drivers::kKeyScanToChar);
    slots->mouse = BindExport(library, drivers::kQueryInputEngineMouse);
    slots->mousePeek = BindExport(library, drivers::kQueryInputEngineMousePeek);
}

void BindCommSlots(platform::Library* library, CommSlots* slots) {
    // Both init forms are bound; SetUpComm calls only initCommEngineEx.
    slots->initCommEngineEx = BindExport(library, drivers::kInitCommEngineEx);
    slots->initCommEngine = BindExport(library, drivers::kInitCommEngine);
    slots->connect = BindExport(library, drivers::kConnectCommEngine);
    slots->send = BindExport(library, drivers::kSendToCommEngine);
    slots->sendUDP = BindExport(library, drivers::kSendToCommEngineUDP);
    slots->close = BindExport(library, drivers::kCloseCommEngine);
    slots->unloadCommEngine = BindExport(library, drivers::kUnloadCommEngine);
    slots->commConfig = BindExport(library, drivers::kCommConfig);
}

// Maps a kind to the DriverSet field that holds its library. Any other value yields nullptr, which
// BindDriver treats as failure before loading anything.
platform::Library** LibraryOf(drivers::DriverKind kind, DriverSet* set) {
    switch (kind) {
        case drivers::kKindDisplay: return &set->displayLibrary;
        case drivers::kKindAudio: return &set->audioLibrary;
        case drivers::kKindInput: return &set->inputLibrary;
        case drivers::kKindCommunications: return &set->commLibrary;
        default: return nullptr;
    }
}

void Report(const std::string& text) { corvane::System::Notify(text.c_str()); }

}  // namespace

// Walks BoundEntries in order and names the first required entry missing; optional entries are not
// checked. Each check binds by name without keeping the result.
const char* MissingRequiredEntry(platform::Library* library, drivers::DriverKind kind) {
    for (const drivers::DriverEntry& entry : drivers::BoundEntries(kind)) {
        if (drivers::IsRequired(entry.use) && platform::BindEntry(library, entry.name) == nullptr) return entry.name;
    }
    return nullptr;
}

bool BindDriver(drivers::DriverKind kind, const std::string& fileName, DriverSet* set,
                drivers::DriverTextCallback textCallback) {
    platform::Library** slot = LibraryOf(kind, set);
    // An unknown kind fails here, before a library exists that would need freeing.
    if (slot == nullptr) return false;
    const char* kindName = drivers::DriverKindName(kind);

    platform::Library* library = platform::LoadLibrary(fileName);
    if (library == nullptr) {
        Report("Cannot load the " + std::string(kindName) + " driver " + fileName + ": " + platform::LibraryError());
        return false;
    }
    if (const char* missing = MissingRequiredEntry(library, kind)) {
        // The refused library is freed before returning, and the set's library field has not been
        // written yet.
        Report(platform::LibraryPath(library) + " is no " + kindName + " driver: it lacks " + missing);
        platform::FreeLibrary(library);
        return false;
    }

    *slot = library;
    // The library is stored before the slots are bound, since the slots point into it.
    switch (kind) {
        case drivers::kKindDisplay: BindDisplaySlots(library, &set->display); break;
        case drivers::kKindAudio: BindAudioSlots(library, &set->audio); break;
        case drivers::kKindInput: BindInputSlots(library, &set->input); break;
        case drivers::kKindCommunications: BindCommSlots(library, &set->comm); break;
        default: break;
    }

    // Any library exporting kChat receives the callback. The display library is also offered
    // kDisplayChat, so one exporting both receives it twice.
    if (auto chat = drivers::BindExport(library, drivers::kChat)) chat(textCallback);
    if (kind == drivers::kKindDisplay) {
        if (auto chat = drivers::BindExport(library, drivers::kDisplayChat)) chat(textCallback);
    }
    // True only once the library is stored and its slots filled.
    return true;
}

}  // namespace client
