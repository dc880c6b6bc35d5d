// What the layers above the widget toolkit plug into it: the keys no window took go to the top
// dialog's focused control and then to the running loop's own handlers (game).
#pragma once

#include <cstdint>

namespace ui {

// Offered in turn after the desktop: the top dialog's focused control (true when it took the input)
// and the game's own handlers (the key hook of the running loop).
struct KeyHooks {
    bool (*dialogKeyDown)(int32_t scan) = nullptr;
    bool (*dialogKeyUp)(int32_t scan) = nullptr;
    bool (*dialogText)(const char16_t* characters, int32_t count) = nullptr;
    void (*gameKeyDown)(int32_t scan) = nullptr;
    void (*gameKeyUp)(int32_t scan) = nullptr;
    void (*gameText)(char16_t character) = nullptr;
};
KeyHooks& KeyHooksFor();

}  // namespace ui
