// Input scripts are text files anyone can write for a demo or a test run. The reader must never
// read out of bounds, and every event it accepts must be within the ranges the player pushes, and
// must read back the same after the recorder's formatting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "input_script.h"
#include "platform/keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const input::InputScript script = input::ParseInputScript(text);
    for (const input::ScriptEvent& event : script.events) {
        using Kind = input::ScriptEventKind;
        if (event.time > input::kMaximumScriptTime) std::abort();
        if ((event.kind == Kind::KeyDown || event.kind == Kind::KeyUp) && platform::KeyFromScanCode(event.scanCode) == nullptr)
            std::abort();
        if (event.kind == Kind::Move && (event.x < 0 || event.x >= input::kGameScreenWidth || event.y < 0 ||
                                         event.y >= input::kGameScreenHeight))
            std::abort();
        if ((event.kind == Kind::ButtonDown || event.kind == Kind::ButtonUp) &&
            (event.button < 0 || event.button >= input::kMouseButtonCount))
            std::abort();
        if (event.kind == Kind::Text && (event.text.empty() || !input::IsCleanUtf8(event.text))) std::abort();
        const input::InputScript again = input::ParseInputScript(input::FormatScriptLine(event));
        if (again.events.size() != 1 || input::FormatScriptLine(again.events[0]) != input::FormatScriptLine(event))
            std::abort();
    }
    return 0;
}
