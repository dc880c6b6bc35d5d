// QuestLens: a plug-in that replaces the game view with the menu backdrop and a lens under the
// pointer. Each frame it asks the client for the pointer and the left button through the service
// function and draws with the service's blit; the lens changes colour while the button is held.
#include <cstdint>

#include "platform/exports.h"

namespace {

using Service = int32_t (*)(int32_t operation, int32_t* values);

constexpr int32_t kBlit = 0;
constexpr int32_t kPointerX = 1;
constexpr int32_t kPointerY = 2;
constexpr int32_t kLeftButton = 4;

constexpr int32_t kBackdropBank = 0;
constexpr int32_t kBackdropPicture = 86;
constexpr int32_t kLensBank = 0;
constexpr int32_t kLensPicture = 237;
constexpr int32_t kLensSize = 32;
constexpr int32_t kLensPressedSourceX = 32;  // the second half of the lens picture
constexpr int32_t kKeyed = 1;

Service service = nullptr;
int32_t frames = 0;
int32_t presses = 0;
bool wasHeld = false;

void Blit(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t bank, int32_t picture,
          int32_t mode) {
    int32_t values[10] = {x, y, w, h, sx, sy, bank, picture, mode, 0};
    service(kBlit, values);
}

void Init(Service offered) {
    service = offered;
    frames = 0;
    presses = 0;
    wasHeld = false;
}

void Data() {
    if (service == nullptr) return;
    ++frames;
    const int32_t x = service(kPointerX, nullptr);
    const int32_t y = service(kPointerY, nullptr);
    const bool held = service(kLeftButton, nullptr) != 0;
    if (held && !wasHeld) ++presses;
    wasHeld = held;
    Blit(0, 0, 640, 352, 0, 0, kBackdropBank, kBackdropPicture, 0);
    Blit(x - kLensSize / 2, y - kLensSize / 2, kLensSize, kLensSize, held ? kLensPressedSourceX : 0, 0, kLensBank,
         kLensPicture, kKeyed);
}

void Uninit() { service = nullptr; }

}  // namespace

// What the tests read back: whether init got a service, the frames drawn and the presses seen.
extern "C" QUORIN_EXPORT_API int32_t QuestLensHasService() { return service != nullptr ? 1 : 0; }
extern "C" QUORIN_EXPORT_API int32_t QuestLensFrames() { return frames; }
extern "C" QUORIN_EXPORT_API int32_t QuestLensPresses() { return presses; }

QUORIN_EXPORT_TABLE({"_PluginInit@4", reinterpret_cast<void*>(&Init)},
                    {"_PluginData@0", reinterpret_cast<void*>(&Data)},
                    {"_PluginUninit@0", reinterpret_cast<void*>(&Uninit)},
                    {"QuestLensHasService", reinterpret_cast<void*>(&QuestLensHasService)},
                    {"QuestLensFrames", reinterpret_cast<void*>(&QuestLensFrames)},
                    {"QuestLensPresses", reinterpret_cast<void*>(&QuestLensPresses)})
