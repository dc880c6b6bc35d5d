// The keyboard: key events gathered between polls, handed to the client's handlers in order at
// each poll, and the key state as of that poll.
#include <algorithm>

#include "input_state.h"

namespace input {

void NoteKey(Keyboard& keyboard, uint8_t scanCode, bool down) {
    const bool wasDown = (keyboard.live[scanCode] & kDownBit) != 0;
    keyboard.live[scanCode] = down ? kDownBit : 0;
    if (down && !wasDown) {
        if (scanCode == kScanCapsLock) keyboard.capsLock = !keyboard.capsLock;
        if (scanCode == kScanNumLock) keyboard.numLock = !keyboard.numLock;
    }
    if (keyboard.buffered == keyboard.buffer.size()) {
        // The newest events are lost, as on a device buffer; the poll still sends the lost key-ups
        // from the state, so no key stays down for the client.
        keyboard.overflowed = true;
        return;
    }
    KeyEvent event{scanCode, down};
    if (down) {
        const auto held = [&](uint8_t a, uint8_t b) { return ((keyboard.live[a] | keyboard.live[b]) & kDownBit) != 0; };
        event.text.pressed = true;
        event.text.shift = held(kScanLeftShift, kScanRightShift);
        event.text.control = held(kScanLeftCtrl, kScanRightCtrl);
        event.text.alt = held(kScanLeftAlt, kScanRightAlt);
    }
    keyboard.buffer[keyboard.buffered++] = event;
}

void NoteKeyText(Keyboard& keyboard, std::u16string_view text) {
    if (text.empty() || keyboard.buffered == 0) return;
    KeyEvent& last = keyboard.buffer[keyboard.buffered - 1];
    if (!last.down || last.text.units != 0) return;
    last.text.first = text.front();
    last.text.units = static_cast<uint8_t>(std::min<size_t>(text.size(), 2));
}

void ForgetKeys(Keyboard& keyboard) {
    keyboard.live.fill(0);
    keyboard.polled.fill(0);
    keyboard.buffered = 0;
    keyboard.overflowed = false;
    keyboard.pressText.fill(TypedText{});
    keyboard.withheld.fill(false);
}

int32_t PollKeyboard(Driver& driver, drivers::KeyHandler keyDown, drivers::KeyHandler keyUp) {
    Keyboard& keyboard = driver.keyboard;
    driver.pad.keyDown = keyDown;
    driver.pad.keyUp = keyUp;
    if (!driver.focused) {
        // Another window has the keyboard: nothing may stay down while it is away.
        ForgetKeys(keyboard);
        driver.pad.state.fill(0);
        return 0;
    }
    keyboard.polled = keyboard.live;
    // Taken out first: a handler that pumps messages may add events while these are handed out.
    std::array<KeyEvent, kKeyboardBufferEvents> events = keyboard.buffer;
    const size_t count = keyboard.buffered;
    keyboard.buffered = 0;
    keyboard.overflowed = false;
    for (size_t i = 0; i < count; ++i) {
        const KeyEvent& event = events[i];
        keyboard.reported[event.scanCode] = event.down ? kDownBit : 0;
        keyboard.pressText[event.scanCode] = event.down ? event.text : TypedText{};
        if (event.down) {
            keyDown(event.scanCode);
        } else {
            keyUp(event.scanCode);
        }
    }
    // A key-up the client never heard of (lost to a full buffer, or while the keyboard was away)
    // is sent now.
    for (int scan = 0; scan < kScanCodeCount; ++scan) {
        if ((keyboard.reported[scan] & kDownBit) != 0 && (keyboard.polled[scan] & kDownBit) == 0) {
            keyboard.reported[scan] = 0;
            keyboard.pressText[scan] = TypedText{};
            keyUp(scan);
        }
    }
    PollGamePad(driver.pad);
    return 1;
}

int32_t KeyIsDown(const Driver& driver, int32_t scanCode) {
    if (scanCode < 0 || scanCode >= kScanCodeCount) return 0;
    const uint8_t state = driver.keyboard.polled[scanCode] | driver.pad.state[scanCode];
    return (state & kDownBit) != 0 ? 1 : 0;
}

}  // namespace input
