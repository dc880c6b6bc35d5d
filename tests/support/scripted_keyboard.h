// A keyboard for the loops' tests, put straight into the client's input slots: the test scripts
// which keys go down or up at which keyboard poll (one poll per frame in either loop), and the key
// state query answers from what has been handed out so far, as the input driver's would.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "core/client_state.h"

namespace loops_test {

struct KeyEvent {
    int32_t scan = 0;
    bool down = true;
};

struct ScriptedKeyboard {
    std::map<int, std::vector<KeyEvent>> atPoll;  // poll number (from 1) -> events of that poll
    std::array<bool, 256> held{};
    int polls = 0;
};

inline ScriptedKeyboard& Keyboard() {
    static ScriptedKeyboard keyboard;
    return keyboard;
}

inline int32_t PollScriptedKeyboard(drivers::KeyHandler keyDown, drivers::KeyHandler keyUp) {
    ScriptedKeyboard& keyboard = Keyboard();
    const int poll = ++keyboard.polls;
    auto found = keyboard.atPoll.find(poll);
    if (found == keyboard.atPoll.end()) return 1;
    // Taken out first: a handler may run frames of its own that poll again.
    const std::vector<KeyEvent> events = found->second;
    keyboard.atPoll.erase(found);
    for (const KeyEvent& event : events) {
        keyboard.held[static_cast<uint8_t>(event.scan)] = event.down;
        if (event.down)
            keyDown(event.scan);
        else
            keyUp(event.scan);
    }
    return 1;
}

inline int32_t ScriptedKeyHeld(int32_t scan) {
    if (scan < 0 || scan > 255) return 0;
    return Keyboard().held[static_cast<size_t>(scan)] ? 1 : 0;
}

// Fresh script, and the two keyboard entries in the client's slots.
inline void UseScriptedKeyboard() {
    Keyboard() = ScriptedKeyboard();
    client::g_client.drivers.input.keyboard = PollScriptedKeyboard;
    client::g_client.drivers.input.keyboardEx = ScriptedKeyHeld;
}

// A press: the key goes down at `poll` and up at the next one.
inline void Press(int poll, int32_t scan) {
    Keyboard().atPoll[poll].push_back({scan, true});
    Keyboard().atPoll[poll + 1].push_back({scan, false});
}
inline void Hold(int poll, int32_t scan) { Keyboard().atPoll[poll].push_back({scan, true}); }
inline void Release(int poll, int32_t scan) { Keyboard().atPoll[poll].push_back({scan, false}); }

}  // namespace loops_test
