// The game pad: the first game controller SDL knows, its stick and buttons folded into the scan
// codes of the keys they stand for. Controllers may come and go while the game runs: a pad plugged
// in later is taken at the next poll, and one pulled out lets go of everything it held.
#include <SDL.h>

#include "input_state.h"

namespace input {
namespace {

// Stick thresholds on the stick's travel from 0 (left or up) to 1 (right or down).
constexpr float kLowThreshold = 0.1f;
constexpr float kHighThreshold = 0.9f;
constexpr float kAxisMinimum = -32768.0f;
constexpr float kAxisSpan = 65535.0f;

struct HeldButton {
    SDL_GameControllerButton button;
    uint8_t scanCode;
};

// The first four buttons stand for right Ctrl, right Shift, (Enter, below) and right Alt; the
// direction pad for the arrows, as the stick does.
constexpr HeldButton kHeldButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, kScanRightCtrl},   {SDL_CONTROLLER_BUTTON_B, kScanRightShift},
    {SDL_CONTROLLER_BUTTON_Y, kScanRightAlt},    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kScanLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kScanRight}, {SDL_CONTROLLER_BUTTON_DPAD_UP, kScanUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kScanDown},
};
// Enter is sent as one press and one release however long the button is held, so a held button
// does not repeat Enter in every frame.
constexpr SDL_GameControllerButton kEnterButton = SDL_CONTROLLER_BUTTON_X;

float Travel(Sint16 value) { return (static_cast<float>(value) - kAxisMinimum) / kAxisSpan; }

// A pad needs two buttons to be of use; a controller mapping without them is passed over.
bool Usable(SDL_GameController* controller) {
    return SDL_GameControllerHasButton(controller, SDL_CONTROLLER_BUTTON_A) == SDL_TRUE &&
           SDL_GameControllerHasButton(controller, SDL_CONTROLLER_BUTTON_B) == SDL_TRUE;
}

void ReleaseEnter(GamePad& pad) {
    if (!pad.enterHeld) return;
    pad.enterHeld = false;
    if (pad.keyUp != nullptr) pad.keyUp(kScanEnter);
}

void DropController(GamePad& pad) {
    if (pad.controller == nullptr) return;
    SDL_GameControllerClose(pad.controller);
    pad.controller = nullptr;
    pad.state.fill(0);
    ReleaseEnter(pad);
}

void FindController(GamePad& pad) {
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (SDL_IsGameController(index) != SDL_TRUE) continue;
        SDL_GameController* controller = SDL_GameControllerOpen(index);
        if (controller == nullptr) continue;
        if (Usable(controller)) {
            pad.controller = controller;
            return;
        }
        SDL_GameControllerClose(controller);
    }
}

}  // namespace

void StartGamePad(GamePad& pad, bool wanted) {
    pad.wanted = wanted;
    pad.state.fill(0);
    pad.enterHeld = false;
    if (!wanted || pad.subsystemStarted) return;
    pad.subsystemStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void StopGamePad(GamePad& pad) {
    if (pad.controller != nullptr) {
        SDL_GameControllerClose(pad.controller);
        pad.controller = nullptr;
    }
    if (pad.subsystemStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    pad.subsystemStarted = false;
    pad.state.fill(0);
    pad.enterHeld = false;
    pad.keyDown = pad.keyUp = nullptr;
}

void PollGamePad(GamePad& pad) {
    if (!pad.wanted || !pad.subsystemStarted) return;
    // Brings the controllers' state up to date; the events it makes stay in SDL's queue for the
    // platform's pump.
    SDL_GameControllerUpdate();
    if (pad.controller != nullptr && SDL_GameControllerGetAttached(pad.controller) != SDL_TRUE) DropController(pad);
    if (pad.controller == nullptr) FindController(pad);
    pad.state.fill(0);
    if (pad.controller == nullptr) return;

    const float x = Travel(SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTX));
    const float y = Travel(SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTY));
    if (x < kLowThreshold) pad.state[kScanLeft] = kDownBit;
    if (x > kHighThreshold) pad.state[kScanRight] = kDownBit;
    if (y < kLowThreshold) pad.state[kScanUp] = kDownBit;
    if (y > kHighThreshold) pad.state[kScanDown] = kDownBit;
    for (const HeldButton& held : kHeldButtons) {
        if (SDL_GameControllerGetButton(pad.controller, held.button) != 0) pad.state[held.scanCode] = kDownBit;
    }
    const bool enter = SDL_GameControllerGetButton(pad.controller, kEnterButton) != 0;
    if (enter && !pad.enterHeld) {
        pad.enterHeld = true;
        if (pad.keyDown != nullptr) pad.keyDown(kScanEnter);
    } else if (!enter) {
        ReleaseEnter(pad);
    }
}

}  // namespace input
