// The mouse: buttons and wheel gathered between polls, the pointer's position on the game screen,
// and the loss of the mouse while another window has the input.
#include <algorithm>

#include "input_state.h"

namespace input {
namespace {

void WriteAll(const MouseOutputs& out, const int32_t (&buttons)[kMouseButtonCount], int32_t x, int32_t y, int32_t z) {
    for (int32_t i = 0; i < kMouseButtonCount; ++i) *out.button[i] = buttons[i];
    *out.x = x;
    *out.y = y;
    *out.z = z;
}

int32_t AsSigned(uint32_t value) { return static_cast<int32_t>(value); }

}  // namespace

void NoteMouseMotion(Mouse& mouse, int32_t gameX, int32_t gameY, int32_t windowX, int32_t windowY) {
    // The position is absolute, so no motion is ever lost to a full buffer.
    mouse.liveX = std::clamp(gameX, 0, kGameScreenWidth - 1);
    mouse.liveY = std::clamp(gameY, 0, kGameScreenHeight - 1);
    mouse.windowX = windowX;
    mouse.windowY = windowY;
}

void NoteMouseButton(Mouse& mouse, int32_t button, bool down) {
    if (button < 0 || button >= kMouseButtonCount) return;
    mouse.live[button] = down;
    if (mouse.buffered == mouse.buffer.size()) return;  // the newest are lost; the state stays right
    mouse.buffer[mouse.buffered++] = MouseEvent{MouseEventKind::Button, button, down, 0};
}

void NoteMouseWheel(Mouse& mouse, int32_t units) {
    if (mouse.buffered == mouse.buffer.size()) {
        // A turn is never lost: it joins the last buffered turn, or counts at once.
        MouseEvent& last = mouse.buffer[mouse.buffered - 1];
        if (last.kind == MouseEventKind::Wheel) {
            last.wheel = AsSigned(static_cast<uint32_t>(last.wheel) + static_cast<uint32_t>(units));
        } else {
            mouse.liveZ += static_cast<uint32_t>(units);
        }
        return;
    }
    mouse.buffer[mouse.buffered++] = MouseEvent{MouseEventKind::Wheel, 0, false, units};
}

void PollMouse(Driver& driver, const MouseOutputs& out, uint32_t now) {
    Mouse& mouse = driver.mouse;
    constexpr int32_t kNothing[kMouseButtonCount] = {};
    if (mouse.lostSince != 0) {
        // Whatever happened while the mouse was away is dropped.
        mouse.buffered = 0;
        WriteAll(out, kNothing, 0, 0, 0);
        if (now - mouse.lostSince > kMouseLossMilliseconds) {
            mouse.lostSince = 0;
            mouse.regained = true;
        }
        return;
    }
    if (!driver.focused) {
        WriteAll(out, kNothing, 0, 0, 0);
        mouse.lostSince = now != 0 ? now : 1;  // 0 means "not lost"
        mouse.buffered = 0;
        return;
    }
    int32_t buttons[kMouseButtonCount];
    for (int32_t i = 0; i < kMouseButtonCount; ++i) {
        mouse.buttons[i] = mouse.live[i] ? 1 : 0;
        buttons[i] = mouse.buttons[i];
    }
    // A press and release between two polls still counts as pressed for this poll.
    for (size_t i = 0; i < mouse.buffered; ++i) {
        const MouseEvent& event = mouse.buffer[i];
        if (event.kind == MouseEventKind::Button) {
            if (event.down) buttons[event.button] |= 1;
        } else {
            mouse.liveZ += static_cast<uint32_t>(event.wheel);
        }
    }
    mouse.buffered = 0;
    mouse.outX = mouse.liveX;
    mouse.outY = mouse.liveY;
    mouse.outZ = mouse.liveZ;
    if (mouse.regained) {
        buttons[3] |= drivers::kMouseRegainedFlag;
        mouse.regained = false;
    }
    WriteAll(out, buttons, mouse.outX, mouse.outY, AsSigned(mouse.outZ));
}

void PeekMouse(const Mouse& mouse, const MouseOutputs& out) {
    int32_t buttons[kMouseButtonCount];
    std::copy(mouse.buttons.begin(), mouse.buttons.end(), buttons);
    WriteAll(out, buttons, mouse.outX, mouse.outY, AsSigned(mouse.outZ));
}

}  // namespace input
