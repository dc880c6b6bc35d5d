// Registered window classes, shared by class registration and window creation.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace platform {

struct WindowClassRecord {
    std::u16string name;
    bool wide = true;
    uint32_t style = 0;
    WindowProcedure procedure = nullptr;
    void* instance = nullptr;
    uint16_t atom = 0;
};

// A copy of the class registered under `name` (case-blind), or false.
bool FindWindowClass(const std::u16string& name, WindowClassRecord* record);

}  // namespace platform
